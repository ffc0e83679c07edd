#pragma once
// Document numbers and the small lookups the document forms and reports share:
// NewDjbh (prefix + "YYMMDD" + a four-digit daily sequence), the goods price of
// a price kind, pick lists from a query, and menu captions without their
// accelerator.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace jxc::data {
class TData;
}

namespace jxc::documents {

// The number prefix of each document header table ("XSKDZB" -> "XD").
struct NumberPrefix {
    const char *headerTable;
    const char *prefix;
};
const std::vector<NumberPrefix> &numberPrefixes();
QString numberPrefix(const QString &headerTable); // empty for a table without numbers

// The next free number of that prefix, table and date, from the saved
// documents (ID > 0); not reserved. Throws DataError when the last number's
// sequence is not a number or already 9999.
QString NewDjbh(data::TData &data, const QString &prefix, const QString &headerTable, const QDate &date);

// SJ of HPSJ for the goods and price kind; 0 when there is no such price.
double GetHpSj(data::TData &data, qint64 goodsId, qint64 priceKindId);

// The first column of every row of the query, in the query's order.
QStringList FillStrings(data::TData &data, const QString &sql);

// The caption up to its first "(&": "销售开单(&K)" -> "销售开单".
QString StripHotKey(const QString &caption);

} // namespace jxc::documents
