#pragma once
// TDataBb, the report data module: one dataset per report on the report
// server object, with its data source "s" + name, provider "p" + name
// (HpCwb and ZlFxt share others'), packets of 50 rows and no command text of
// its own: the report forms set it before each open. Its fields are described
// after each open from reports/ReportFields; the chart labels cMC, cPM, cYWY are calculated
// copies (CalcFields_MC, CalcFields_PM, CalcFields_YWY) from schema/Datasets.
//
// Made once per data module, on first use, and living as long as it.

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QHash>
#include <QObject>

namespace jxc::data {
class TData;
}

namespace jxc::reports {

class TDataBb : public QObject {
    Q_OBJECT
public:
    // The report module of that data module, made on first use.
    static TDataBb &of(data::TData &data);

    const QList<data::DataSet *> &dataSets() const { return m_dataSets; }
    data::DataSet &dataSet(const QString &name) const;    // throws DataError for an unknown name
    data::DataSource &dataSource(const QString &name) const; // "sKhXsHz" or "KhXsHz"
    data::TData &mainData() const { return m_data; }

    // Gives the fields of an open report dataset their declared label, tag,
    // width and format; throws DataError naming a declared field the result lacks.
    static void describeFields(data::DataSet &dataSet);

private:
    explicit TDataBb(data::TData &data);
    data::TData &m_data;
    QList<data::DataSet *> m_dataSets;
    QHash<QString, data::DataSet *> m_byName;
    QHash<QString, data::DataSource *> m_sources;
};

// The salesperson, or "其他" for documents without one.
QString YWYGetText(const data::Field &field, bool displayText);

} // namespace jxc::reports
