// The SQL and record helpers of TData. Each runs on a scratch dataset of the
// pool, which it closes again when done, also when the statement fails.

#include "data/DataError.h"
#include "data/DataModule.h"
#include "data/SqlLiterals.h"

namespace jxc::data {

DataSet &TData::AcquireScratchDataSet()
{
    return m_pool.acquire();
}

void TData::ExecSql(const QString &sql)
{
    ScratchUse tmp(AcquireScratchDataSet());
    tmp->setCommandText(sql);
    tmp->execute();
}

bool TData::RecordExists(const QString &sql)
{
    ScratchUse tmp(AcquireScratchDataSet());
    tmp->setCommandText(sql);
    tmp->open();
    // True when the query returns at least one row.
    return !tmp->isEmpty();
}

QVariant TData::QueryValue(const QString &sql)
{
    ScratchUse tmp(AcquireScratchDataSet());
    tmp->setCommandText(sql);
    tmp->open();
    // Without columns there is nothing to return, so the result is an invalid QVariant.
    if (tmp->fieldCount() == 0)
        return QVariant();
    const Field *first = tmp->field(0);
    if (!tmp->isEmpty())
        return first->value();
    // An empty result still gets a typed default from the first column: an empty string for text,
    // qint64 0 for numbers and YesNo, and an invalid QVariant otherwise.
    if (first->isText())
        return QString();
    if (first->isNumeric() || first->dataType() == schema::Type::YesNo)
        return qint64(0);
    return QVariant();
}

bool TData::QueryToFields(const QString &sql, DataSet &dataSet, const QString &fieldNames, bool clear)
{
    // Names are separated by ';', and blank entries are dropped.
    QStringList names;
    for (const QString &n : fieldNames.split(u';'))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    // Puts the dataset into Edit unless it is already editing or inserting. It is called before
    // each write, so an empty name list leaves the dataset untouched.
    auto editing = [&dataSet] {
        if (dataSet.state() != DataSetState::Edit && dataSet.state() != DataSetState::Insert)
            dataSet.edit();
    };
    ScratchUse tmp(AcquireScratchDataSet());
    tmp->setCommandText(sql);
    tmp->open();
    if (tmp->isEmpty()) {
        // With clear, numeric fields become 0 and text fields become empty. Fields of other types
        // keep their value.
        if (clear) {
            for (const QString &name : names) {
                editing();
                Field &f = dataSet.fieldByName(name);
                if (f.isNumeric())
                    f.setValue(qint64(0));
                else if (f.isText())
                    f.setValue(QString());
            }
        }
        return false;
    }
    // The k-th name takes the k-th column of the first row. Surplus names or columns are ignored.
    for (int k = 0; k < names.size() && k < tmp->fieldCount(); ++k) {
        editing();
        dataSet.fieldByName(names[k]).setValue(tmp->field(k)->value());
    }
    return true;
}

bool TData::IsInUse(const DataSet &dataSet, const QString &tables, const QString &conditions)
{
    // Conditions pair by position with the non-empty table entries.
    const QStringList conditionList = conditions.split(u';');
    QString condition;
    int n = 0;
    for (const QString &rawTable : tables.split(u';')) {
        const QString table = rawTable.trimmed();
        if (table.isEmpty())
            continue;
        // Markers are filled per condition, so a value holding ";" cannot split one.
        if (n < conditionList.size() && !conditionList[n].trimmed().isEmpty())
            condition = SubstituteFields(dataSet, conditionList[n].trimmed());
        ++n;
        QString sql = QStringLiteral("select count(*) from ") + table;
        if (!condition.isEmpty())
            sql += QStringLiteral(" where ") + condition;
        // Stops at the first table with a matching row.
        if (QueryValue(sql).toLongLong() > 0)
            return true;
    }
    return false;
}

void TData::SetID(DataSet &dataSet)
{
    // Only a record being inserted gets an ID.
    if (dataSet.state() != DataSetState::Insert)
        return;
    // The next ID is the largest positive ID plus one, or 1 when there is none.
    const QString sql = QStringLiteral("select iif(isnull(max(ID)), 1, max(ID)+1) from ") + dataSet.tableName()
                        + QStringLiteral(" where ID > 0");
    // clear is false, so the ID field is left as it is if the query returns no row.
    QueryToFields(sql, dataSet, QStringLiteral("ID"), false);
    // Hands the dataset a function that reruns the same query and returns its value as an integer.
    dataSet.setIdComputedBy([this, sql] { return QueryValue(sql).toLongLong(); });
}

} // namespace jxc::data
