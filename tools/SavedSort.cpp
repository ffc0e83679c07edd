/*
 * Keeps one sort per user and key in the AppSort table and restores it onto a grid's dataset.
 * RestoreSavedSort builds the key from the form name and the grid's object name, applies the
 * record through AddIndexDef only when the dataset has every listed field, and shows the result in
 * the optional label. Any exception goes to the error handler, and the label then shows the
 * no-sort caption.
 */
#include "tools/SavedSort.h"

#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "tools/ToolEnvironment.h"
#include "tools/ToolHost.h"
#include "widgets/BusyCursor.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"

#include <QLabel>

namespace jxc::tools {

namespace {

QString whereKey(const QString &key)
{
    // The key is quoted as a literal; the user id is inserted as a number.
    return QStringLiteral(" where uID = %1 and FormCaption = %2").arg(userId()).arg(data::QuotedStr(key));
}

bool hasEveryField(const data::DataSet &dataSet, const QString &fields)
{
    // Fields are separated by semicolons and empty pieces are skipped, so an empty list passes.
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts))
        if (!dataSet.findField(name))
            return false;
    return true;
}

} // namespace

std::optional<SortRecord> readSortRecord(const QString &key)
{
    data::ScratchUse tmp(dataModule().AcquireScratchDataSet());
    tmp->setCommandText(QStringLiteral("select * from AppSort") + whereKey(key));
    tmp->open();
    if (tmp->isEmpty())
        return std::nullopt;
    return SortRecord{tmp->fieldByName(QStringLiteral("iFields")).asString(),
                      tmp->fieldByName(QStringLiteral("iDescFields")).asString(),
                      tmp->fieldByName(QStringLiteral("iCaption")).asString()};
}

void storeSortRecord(const QString &key, const SortRecord &r)
{
    using data::QuotedStr;
    data::TData &data = dataModule();
    // Existence is tested by reading the record back; a new row is added by an insert that selects
    // the literal values.
    if (!readSortRecord(key))
        data.ExecSql(QStringLiteral("Insert into AppSort (uID, FormCaption, iFields, iDescFields, iCaption) select %1, "
                                    "%2, %3, %4, %5")
                         .arg(userId())
                         .arg(QuotedStr(key), QuotedStr(r.iFields), QuotedStr(r.iDescFields), QuotedStr(r.iCaption)));
    else
        data.ExecSql(QStringLiteral("update AppSort set iFields = %1, iDescFields = %2, iCaption = %3")
                         .arg(QuotedStr(r.iFields), QuotedStr(r.iDescFields), QuotedStr(r.iCaption))
                     + whereKey(key));
}

void deleteSortRecord(const QString &key)
{
    dataModule().ExecSql(QStringLiteral("delete from AppSort") + whereKey(key));
}

QString sortCaption(const SortRecord &record)
{
    return QStringLiteral("排序方式: ") + record.iCaption;
}

void RestoreSavedSort(const QString &formName, DBGrid &grid, QLabel *label)
{
    QString shown = noSortCaption();
    try {
        // Example: form "FormA" with grid "Grid1" gives the key FormAGrid1.
        const std::optional<SortRecord> saved = readSortRecord(formName + grid.objectName());
        data::DataSet *ds = grid.dataSet();
        // A saved sort that names a field the dataset no longer has is not applied and leaves the
        // no-sort caption.
        if (saved && ds && hasEveryField(*ds, saved->iFields)) {
            BusyCursor busy;
            data::AddIndexDef(*ds, saved->iFields, saved->iDescFields);
            shown = sortCaption(*saved);
        }
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    // The label is optional; when given, its text is set even after an error.
    if (label)
        label->setText(shown);
}

} // namespace jxc::tools
