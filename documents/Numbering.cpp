/*
 * Builds document numbers and the small lookups the forms share. NewDjbh queries the highest saved
 * number with the prefix-and-date stem through a scratch data set and increments its four-digit
 * sequence. numberPrefix maps a header table name to its prefix through a static table. GetHpSj
 * and FillStrings read one value or the first column of a query, and StripHotKey trims a caption
 * at its accelerator marker.
 */
#include "documents/Numbering.h"

#include "data/DataError.h"
#include "data/DataModule.h"
#include "data/ScratchPool.h"
#include "data/SqlLiterals.h"

namespace jxc::documents {

const std::vector<NumberPrefix> &numberPrefixes()
{
    // Built once on first use; every prefix is two characters, which the sequence position in
    // NewDjbh relies on.
    static const std::vector<NumberPrefix> table = {
        {"XSDDZB", "XD"}, {"XSKDZB", "XD"}, {"XSTHZB", "XT"}, {"XSSKZB", "XS"}, {"CGDDZB", "CD"},
        {"CGSHZB", "CS"}, {"CGTHZB", "CT"}, {"CGFKZB", "CF"}, {"LLZB", "LL"},   {"TLZB", "TL"},
        {"CPJCZB", "CJ"}, {"KCPDZB", "CP"}, {"CKDBZB", "DB"}, {"QTKCBDZB", "QB"}, {"FYKZZB", "KZ"},
        {"QTSRZB", "SR"}, {"CHTJZB", "TJ"},
    };
    return table;
}

QString numberPrefix(const QString &headerTable)
{
    // A case-insensitive linear search, so "xskdzb" matches "XSKDZB" and gives "XD"; an unknown
    // table gives an empty string.
    for (const NumberPrefix &p : numberPrefixes())
        if (headerTable.compare(QLatin1String(p.headerTable), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.prefix);
    return {};
}

QString NewDjbh(data::TData &data, const QString &prefix, const QString &headerTable, const QDate &date)
{
    // The stem is the prefix plus six date digits, so with a two-character prefix the sequence
    // starts at index 8.
    const QString stem = prefix + date.toString(QStringLiteral("yyMMdd"));
    data::ScratchUse tmp(data.AcquireScratchDataSet());
    // The bounds let the server read the DJBH index from the stem on instead of
    // testing every number; U+FFFF sorts after every character.
    tmp->setCommandText(QStringLiteral("select top 1 DJBH from ") + headerTable +
                        QStringLiteral(" where ID > 0 and DJBH like ") + data::QuotedStr(stem + QLatin1Char('%')) +
                        QStringLiteral(" and DJBH >= ") + data::QuotedStr(stem) + QStringLiteral(" and DJBH < ") +
                        data::QuotedStr(stem + QChar(0xFFFF)) + QStringLiteral(" order by DJBH desc"));
    tmp->open();
    // No saved number with this stem yet, so the day's sequence starts at 0001.
    if (tmp->isEmpty())
        return stem + QStringLiteral("0001");
    const QString last = tmp->field(0)->asString();
    // Takes the four characters after a two-character prefix and six date digits.
    const QString sequence = last.mid(8, 4);
    bool digits = !sequence.isEmpty();
    for (QChar c : sequence)
        digits = digits && c >= u'0' && c <= u'9';
    // A number of eight characters or fewer gives an empty sequence, and any non-digit character
    // also stops numbering.
    if (!digits)
        throw data::DataError(QStringLiteral("单据编号“%1”的序号不是数字，不能生成新的单据编号。").arg(last));
    // Example: a last sequence of 0041 gives 42, padded to "0042"; a last sequence of 9999 would
    // need five digits, so it throws.
    const int next = sequence.toInt() + 1;
    if (next > 9999)
        throw data::DataError(
            QStringLiteral("单据编号“%1”已是当天最后的序号，不能再生成新的单据编号。").arg(last));
    return stem + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

double GetHpSj(data::TData &data, qint64 goodsId, qint64 priceKindId)
{
    const QVariant price = data.QueryValue(QStringLiteral("select SJ from HPSJ where HPID = %1 and SJZLID = %2")
                                               .arg(goodsId)
                                               .arg(priceKindId));
    // An invalid result counts as no price and gives 0.0.
    return price.isValid() ? price.toDouble() : 0.0;
}

QStringList FillStrings(data::TData &data, const QString &sql)
{
    QStringList list;
    data::ScratchUse tmp(data.AcquireScratchDataSet());
    tmp->setCommandText(sql);
    tmp->open();
    // Fetches every row first so the loop over recordCount sees the whole result.
    tmp->fetchAll();
    // A query with no columns gives an empty list.
    if (tmp->fieldCount() == 0)
        return list;
    const data::Field &first = *tmp->field(0);
    for (int row = 0; row < tmp->recordCount(); ++row)
        list << tmp->valueAt(row, first).toString();
    return list;
}

QString StripHotKey(const QString &caption)
{
    // Cuts only at the first "(&"; a caption without one is returned whole.
    const qsizetype cut = caption.indexOf(QLatin1String("(&"));
    return cut < 0 ? caption : caption.left(cut);
}

} // namespace jxc::documents
