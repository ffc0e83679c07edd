/*
 * Keeps the header's shown names in step with the payment method and account IDs, and reads goods
 * by code for a line. findGoods only reads into a map, and putGoods writes that map into the line
 * afterwards.
 */
#include "documents/HeaderRules.h"

#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "documents/DjHelpers.h"

namespace jxc::documents {

bool followPaymentFields(data::TData &data, data::DataSet &header, data::Field &field)
{
    if (named(&field, QStringLiteral("SFKFSID"))) {
        // A nonzero method fills aSFKFSMC and ZHID in one query from SFKFS's MC and ZHID columns.
        // Zero clears only the name and leaves ZHID unchanged.
        if (field.asInteger() != 0)
            data.QueryToFields(QStringLiteral("select MC, ZHID from SFKFS where ID = ") + QString::number(field.asInteger()),
                               header, QStringLiteral("aSFKFSMC; ZHID"), true);
        else
            header.fieldByName(QStringLiteral("aSFKFSMC")).setValue(QString());
        return true;
    }
    if (named(&field, QStringLiteral("ZHID"))) {
        // There is no zero check here, so an account ID of 0 still runs the query.
        header.fieldByName(QStringLiteral("aZHMC"))
            .setValue(data.QueryValue(QStringLiteral("select MC from ZH where ID = ") + QString::number(field.asInteger())));
        return true;
    }
    return false;
}

QVariantMap findGoods(data::TData &data, const QString &select, const QString &code)
{
    // Read first, then write: each write runs the form's change handlers.
    QVariantMap row;
    data::DataSet &tmp = data.AcquireScratchDataSet();
    data::ScratchUse use(tmp);
    // The code is quoted and appended to the end of select, so select must stop just before the
    // value, as in "... where BH = ".
    tmp.setCommandText(select + data::QuotedStr(code));
    tmp.open();
    if (!tmp.isEmpty())
        for (const auto &f : tmp.fields())
            row.insert(f->fieldName().toUpper(), f->value());
    return row;
}

void putGoods(data::DataSet &line, const QVariantMap &goods)
{
    // A missing key yields an empty QVariant, so an empty map from findGoods writes empty values
    // into HPID, aPM and aDW.
    line.fieldByName(QStringLiteral("HPID")).setValue(goods.value(QStringLiteral("ID")));
    line.fieldByName(QStringLiteral("aPM")).setValue(goods.value(QStringLiteral("PM")));
    line.fieldByName(QStringLiteral("aDW")).setValue(goods.value(QStringLiteral("DW")));
}

} // namespace jxc::documents
