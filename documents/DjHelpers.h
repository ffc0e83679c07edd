#pragma once
// Small pieces every document form family uses: the state tests of its
// datasets, field-name matching, a new header's date, and finding a form's
// configuration row by its class.

#include "data/DataSet.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace jxc::documents {

inline bool isEditing(const data::DataSet *ds)
{
    return ds && (ds->state() == data::DataSetState::Edit || ds->state() == data::DataSetState::Insert);
}

// The field is the one of that name (case-blind); never for an empty name.
inline bool named(const data::Field *field, const QString &name)
{
    return field && !name.isEmpty() && field->fieldName().compare(name, Qt::CaseInsensitive) == 0;
}

// Today as a calendar day, without a time of day.
inline QDateTime calendarToday()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC);
}

// The row of rows whose form class (row.dj.formClass) is formClass, nullptr when none.
template <typename Row>
const Row *rowOfForm(const std::vector<Row> &rows, const QString &formClass)
{
    for (const Row &row : rows)
        if (row.dj.formClass == formClass)
            return &row;
    return nullptr;
}

} // namespace jxc::documents
