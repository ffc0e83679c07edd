/*
 * Finds rows that name a missing row of another table, and stored values their column cannot hold,
 * and reports each as a CheckDifference whose expected value is a text. references() derives every
 * checked column from the schema catalogue: the fixed ID columns, the DDID of the lines that fill
 * orders or settle invoices, and the ZBID of each line table. brokenReferences runs one anti-join
 * per reference, and impossibleValues locates the store's bad values on SQLite. keyColumns and
 * keyText describe each row in terms a person can find, and forPerson recognises these differences
 * by their text.
 */
#include "server/posting/References.h"

#include "schema/Schema.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/ValueGuards.h"

#include <QStringList>

namespace jxc::posting {

namespace {

// Columns that name a row of another table by its ID, wherever they stand.
struct Target {
    // Column name, the table whose ID it names, and the word shown to the user.
    const char *column, *table, *what;
};

// Matched by column name in every catalogue table, so any table with e.g. a KHID column is checked
// against KH.
const Target kTargets[] = {
    {"HPID", "HP", "货品"},          {"CKID", "CK", "仓库"},          {"DCCID", "CK", "仓库"},
    {"DRCID", "CK", "仓库"},         {"KHID", "KH", "客户"},          {"GYSID", "GYS", "供应商"},
    {"ZHID", "ZH", "帐户"},          {"ZCZHID", "ZH", "帐户"},        {"ZRZHID", "ZH", "帐户"},
    {"SFKFSID", "SFKFS", "收付款方式"}, {"HPLBID", "HPLB", "货品类别"}, {"SRZCLBID", "SRZCLB", "收支类别"},
    {"QTKCBDLXID", "QTKCBDLX", "库存变动类型"}, {"SJZLID", "SJZL", "价格种类"},
};

// The documents a line's DDID names: the order it fills, the invoice or receipt it settles.
const Target kFilled[] = {
    {"XSKD", "XSDDZB", "销售订单"}, {"CGSH", "CGDDZB", "采购订单"},
    {"XSSK", "XSKDZB", "销售单"},   {"CGFK", "CGSHZB", "收货单"},
};

struct Reference {
    QString table, column, target, what;
};

QList<Reference> references()
{
    QList<Reference> out;
    for (const schema::Table &t : schema::Catalogue::instance().tables()) {
        const QString table = QString::fromLatin1(t.name);
        for (const Target &target : kTargets)
            if (t.column(QString::fromLatin1(target.column)) && table != QLatin1String(target.table))
                out.append({table, QString::fromLatin1(target.column), QString::fromLatin1(target.table),
                            QString::fromUtf8(target.what)});
        for (const Target &filled : kFilled)
            if (table == QLatin1String(filled.column))
                out.append({table, QStringLiteral("DDID"), QString::fromLatin1(filled.table), QString::fromUtf8(filled.what)});
    }
    for (const DocumentKind &k : documentKinds())
        if (k.lines)
            out.append({QString::fromLatin1(k.lines), QStringLiteral("ZBID"), QString::fromLatin1(k.header),
                        QStringLiteral("单据表头")});
    return out;
}

// How a person finds the row: its key, else its document and line number, else its row number.
QStringList keyColumns(const store::Database &db, const schema::Table &t)
{
    QStringList out;
    for (const char *k : t.key)
        out << QString::fromLatin1(k);
    if (out.isEmpty() && t.column(u"ZBID") && t.column(u"HH"))
        out << QStringLiteral("ZBID") << QStringLiteral("HH");
    if (out.isEmpty())
        out << (onPostgres(db) ? QStringLiteral("ctid") : QStringLiteral("rowid"));
    return out;
}

QString keyText(const QStringList &columns, const Sql &q, int first)
{
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i)
        parts << columns[i] + QLatin1Char('=') + (q.isNull(first + i) ? QStringLiteral("(无)") : q.text(first + i));
    return parts.join(QLatin1String(", "));
}

} // namespace

bool forPerson(const CheckDifference &d)
{
    // Posting figures carry a number in expected, while the differences built in this file carry a
    // text.
    return d.expected.typeId() == QMetaType::QString;
}

QList<CheckDifference> brokenReferences(store::Database &db)
{
    QList<CheckDifference> out;
    for (const Reference &r : references()) {
        const schema::Table *t = schema::Catalogue::instance().table(r.table);
        const QStringList keys = keyColumns(db, *t);
        // NULL and 0 count as no reference. Result column 0 is the referring value, and the key
        // columns follow from column 1.
        Sql q(db, QStringLiteral("SELECT M.%1, M.%2 FROM %3 M WHERE M.%1 IS NOT NULL AND M.%1 <> 0 "
                                 "AND NOT EXISTS (SELECT 1 FROM %4 T WHERE T.ID = M.%1)")
                      .arg(r.column, keys.join(QLatin1String(", M.")), r.table, r.target));
        while (q.next())
            out.append({r.table, keyText(keys, q, 1), r.column, q.value(0), QStringLiteral("%1不存在").arg(r.what)});
    }
    return out;
}

QList<CheckDifference> impossibleValues(store::Database &db)
{
    QList<CheckDifference> out;
    if (onPostgres(db))
        return out; // its column types and constraints keep such values out
    for (const store::BadValue &bad : store::storedBadValues(store::sqliteHandle(db))) {
        const QStringList keys = keyColumns(db, *bad.table);
        Sql q(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(keys.join(QLatin1String(", ")),
                                                                          QString::fromLatin1(bad.table->name)));
        q.bind(1, bad.rowid);
        // If the row can no longer be read, its rowid is shown instead.
        const QString key = q.next() ? keyText(keys, q, 0) : QStringLiteral("rowid=%1").arg(bad.rowid);
        out.append({QString::fromLatin1(bad.table->name), key, QString::fromLatin1(bad.column->name), bad.value,
                    bad.problem});
    }
    return out;
}

} // namespace jxc::posting
