/*
 * Both functions borrow a scratch dataset from TData, open the query, fetch every row, and copy
 * the values out before returning. ScratchUse gives the dataset back when it leaves scope.
 */
#include "admin/QueryRows.h"

#include "data/DataModule.h"
#include "data/ScratchPool.h"

namespace jxc::admin {

QList<QueryRow> queryRows(data::TData &data, const QString &sql, const QStringList &fields)
{
    data::ScratchUse use(data.AcquireScratchDataSet());
    use->setCommandText(sql);
    use->open();
    // Fetching everything first makes recordCount cover all the rows before reserve uses it.
    use->fetchAll();
    QList<QueryRow> out;
    out.reserve(use->recordCount());
    for (use->first(); !use->eof(); use->next()) {
        QueryRow row;
        row.reserve(fields.size());
        for (const QString &name : fields)
            row << use->fieldByName(name).value();
        out << row;
    }
    return out;
}

QStringList queryTexts(data::TData &data, const QString &sql)
{
    data::ScratchUse use(data.AcquireScratchDataSet());
    use->setCommandText(sql);
    use->open();
    use->fetchAll();
    QStringList out;
    for (use->first(); !use->eof(); use->next())
        out << use->field(0)->asString();
    return out;
}

} // namespace jxc::admin
