// Consistency of the table catalogue and the dataset list, plus spot checks of
// columns whose details other parts of the system rely on.
#include "schema/Datasets.h"
#include "schema/Names.h"
#include "schema/Schema.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace jxc::schema;

Q_DECLARE_METATYPE(jxc::schema::Type)

namespace {

// Catalogue names are stored as UTF-8 C strings; this wraps them so they can be compared with
// QString values and used in messages.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Keeps the order of a key or index column list, so comparing the result with a QStringList checks
// order as well as membership.
QStringList names(const std::vector<const char *> &v)
{
    QStringList out;
    for (const char *n : v)
        out << s(n);
    return out;
}

// Words of a Jet statement with string literals dropped; punctuation as one-character words.
QStringList words(const QString &sql)
{
    // Identifiers start with a letter or underscore and go on through letters, digits and
    // underscores; a digit that starts a token is emitted alone, so "12" becomes "1" and "2".
    // QChar::isLetter is Unicode-aware, so Chinese characters also form identifiers.
    QStringList out;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        // A quoted literal is skipped entirely and yields no word, so text like 'from X' inside
        // quotes never looks like a keyword; an unterminated literal swallows the rest of the
        // statement.
        if (c == u'\'') {
            for (++i; i < sql.size(); ++i)
                if (sql[i] == u'\'' && !(i + 1 < sql.size() && sql[i + 1] == u'\'')) {
                    ++i;
                    break;
                } else if (sql[i] == u'\'') {
                    ++i;
                }
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            out << sql.mid(i, j - i);
            i = j;
            continue;
        }
        // Whitespace separates words and is dropped; every other character becomes its own word,
        // so "Z.KHID" yields "Z", "." and "KHID".
        if (!c.isSpace()) out << QString(c);
        ++i;
    }
    return out;
}

// Keywords are ASCII, so a Latin-1 view is enough for the case-blind comparison.
bool isWord(const QString &w, const char *keyword)
{
    return w.compare(QLatin1StringView(keyword), Qt::CaseInsensitive) == 0;
}

// Names after every FROM that are neither a catalogue table nor an alias declared in that FROM.
// Crude on purpose: the Jet engine parses these statements for real.
QStringList unknownTables(const QString &sql)
{
    // The outer loop visits every FROM in the word list, including those inside subqueries, so
    // each nested FROM is checked on its own pass.
    const QStringList w = words(sql);
    QStringList unknown;
    for (qsizetype i = 0; i < w.size(); ++i) {
        if (!isWord(w[i], "from")) continue;
        // Split the FROM list into items at top-level commas.
        QList<QStringList> items(1);
        int depth = 0;
        // Collection stops at a ")" that closes a subquery enclosing this FROM (depth below zero)
        // or at a top-level WHERE, ORDER, GROUP or UNION. Words inside parentheses are not added
        // to any item.
        for (qsizetype j = i + 1; j < w.size(); ++j) {
            if (w[j] == u"(")
                ++depth;
            else if (w[j] == u")" && --depth < 0)
                break;
            if (depth == 0 && (isWord(w[j], "where") || isWord(w[j], "order") || isWord(w[j], "group") ||
                               isWord(w[j], "union")))
                break;
            if (depth == 0 && w[j] == u",")
                items.append(QStringList());
            else if (depth == 0)
                items.last() << w[j];
        }
        QSet<QString> aliases;
        QStringList referenced;
        for (const QStringList &item : items) {
            // An item that opens with "(" is a derived table; its own FROM is handled when the
            // outer loop reaches it.
            if (item.isEmpty() || item.first() == u"(") continue;
            referenced << item.first();
            // The word after a table name is taken as its alias unless it starts a join. Aliases
            // are compared in upper case, and only within the FROM list that declares them.
            if (item.size() > 1 && !isWord(item[1], "inner") && !isWord(item[1], "left"))
                aliases << item[1].toUpper();
            // For each JOIN, the next word is a referenced table, and the word after it is an
            // alias unless it is ON.
            for (qsizetype k = 0; k + 1 < item.size(); ++k)
                if (isWord(item[k], "join")) {
                    referenced << item[k + 1];
                    if (k + 2 < item.size() && !isWord(item[k + 2], "on")) aliases << item[k + 2].toUpper();
                }
        }
        // Aliases are gathered over the whole FROM list before any check, so an alias used before
        // its declaration still counts. Tracing "from XSKDZB Z, KHH K, Z inner join K on ...":
        // referenced are XSKDZB, KHH, Z and K; aliases are Z and K; only KHH matches neither a
        // table nor an alias.
        for (const QString &name : referenced)
            if (!Catalogue::instance().table(name) && !aliases.contains(name.toUpper())) unknown << name;
    }
    return unknown;
}

} // namespace

// Each private slot is run by QtTest as a test function, and each _data slot supplies the rows for
// the slot of the same name without the suffix. The tests all read the shared Catalogue singleton
// and the datasets() list.
class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableNamesAreUnique();
    void columnNamesAreUniqueWithinATable();
    void keysAndIndexesNameStoredColumns();
    void textColumnsHaveAWidth();
    void formatsBelongToNumbers();
    void keptColumnsAreStoredNumbers();
    void identifiersAreUniqueKeys();
    void computedColumnsAreNotStored_data();
    void computedColumnsAreNotStored();
    void documentTablesFollowTheirConventions_data();
    void documentTablesFollowTheirConventions();
    void spotChecks_data();
    void spotChecks();
    void uniqueLookups_data();
    void uniqueLookups();

    void datasetsFollowTheDataModules();
    void datasetTablesExist();
    void ownQueriesNameOnlyExistingTables();
    void theTokenCheckCatchesAnUnknownTable();
    void ownQueriesSupplyTheComputedColumns();
    void namesCompareAsQtFoldsThem_data();
    void namesCompareAsQtFoldsThem();
    void lookups_data();
    void lookups();
    void packetSizes();
    void calculatedFieldsAndConvertersNameColumns();
    void datasetsOpenedFirstExist();
};

// Names are upper-cased to find duplicates that differ only in case. Looking up the lower-case
// name must return the very same Table object, which shows the lookup ignores case and points into
// tables().
void TestSchema::tableNamesAreUnique()
{
    QSet<QString> seen;
    for (const Table &t : Catalogue::instance().tables()) {
        const QString key = s(t.name).toUpper();
        QVERIFY2(!seen.contains(key), t.name);
        seen.insert(key);
        QVERIFY2(Catalogue::instance().table(key.toLower()) == &t, t.name);
        // Dereferencing the caption tests its first character, so an empty caption fails.
        QVERIFY2(*t.caption, t.name);
    }
    QVERIFY(seen.size() >= 69);
}

void TestSchema::columnNamesAreUniqueWithinATable()
{
    for (const Table &t : Catalogue::instance().tables()) {
        QSet<QString> seen;
        for (const Column &c : t.columns) {
            const QString key = s(c.name).toUpper();
            QVERIFY2(!seen.contains(key), qPrintable(s(t.name) + u'.' + key));
            seen.insert(key);
        }
        // A table with no columns fails here even if its names are all unique.
        QVERIFY2(!t.columns.empty(), t.name);
    }
}

void TestSchema::keysAndIndexesNameStoredColumns()
{
    for (const Table &t : Catalogue::instance().tables()) {
        // The primary key is checked like an index, but an empty key adds nothing to check, while
        // an index with no columns fails outright.
        std::vector<std::vector<const char *>> lists{t.key};
        for (const Index &ix : t.indexes) {
            QVERIFY2(!ix.columns.empty(), t.name);
            lists.push_back(ix.columns);
        }
        for (const auto &list : lists)
            for (const char *n : list) {
                const Column *c = t.column(s(n));
                QVERIFY2(c, qPrintable(s(t.name) + u'.' + s(n)));
                // If the preceding QVERIFY2 fails, QtTest returns from the test function, so c is
                // never dereferenced as null here.
                QVERIFY2(c->isStored(), qPrintable(s(t.name) + u'.' + s(n)));
                QVERIFY2(c->type != Type::Memo, qPrintable(s(t.name) + u'.' + s(n)));
            }
    }
}

void TestSchema::textColumnsHaveAWidth()
{
    for (const Table &t : Catalogue::instance().tables())
        for (const Column &c : t.columns) {
            const QString where = s(t.name) + u'.' + s(c.name);
            // Only Text columns carry a width, from 1 to 255; every other type must keep width 0.
            if (c.type == Type::Text)
                QVERIFY2(c.width > 0 && c.width <= 255, qPrintable(where));
            else
                QVERIFY2(c.width == 0, qPrintable(where));
        }
}

void TestSchema::formatsBelongToNumbers()
{
    for (const Table &t : Catalogue::instance().tables())
        for (const Column &c : t.columns)
            if (*c.displayFormat || *c.editFormat)
                QVERIFY2(c.type == Type::Double || c.type == Type::Integer || c.type == Type::SmallInt,
                         qPrintable(s(t.name) + u'.' + s(c.name)));
}

void TestSchema::keptColumnsAreStoredNumbers()
{
    int kept = 0;
    for (const Table &t : Catalogue::instance().tables())
        for (const Column &c : t.columns)
            if (c.keptByServer) {
                ++kept;
                // Every column the server keeps must be a stored Double, and none of them may be
                // required.
                QVERIFY2(c.isStored() && c.type == Type::Double, qPrintable(s(t.name) + u'.' + s(c.name)));
                QVERIFY2(!c.required, c.name);
            }
    // KH YXJE QMJE, GYS YXJE QMJE, ZH QMJE, HP JJ JJJ JQJ, HPKC JCS, CGSHZB YFJE, XSKDZB YSJE
    QCOMPARE(kept, 11);
}

void TestSchema::identifiersAreUniqueKeys()
{
    // Any table that has an ID column must have exactly ID as its whole key.
    for (const Table &t : Catalogue::instance().tables())
        if (t.column(u"ID")) QVERIFY2(names(t.key) == QStringList{"ID"}, t.name);
}

void TestSchema::computedColumnsAreNotStored_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("stored");
    // The rows show that storage is not decided by a name prefix alone: aDQMC and MFJE are not
    // stored, while aName and cName in the App tables are stored.
    QTest::newRow("joined name") << "KH"
                                 << "aDQMC" << false;
    QTest::newRow("client-side amount") << "CGSH"
                                        << "cJE" << false;
    QTest::newRow("client-side order number") << "XSKD"
                                              << "cDDBH" << false;
    QTest::newRow("query-computed without prefix") << "XSKDZB"
                                                   << "YSJE1" << false;
    QTest::newRow("query-computed unpaid") << "CGSHZB"
                                           << "MFJE" << false;
    QTest::newRow("action name of the catalogue") << "AppAction"
                                                  << "aName" << true;
    QTest::newRow("action caption") << "AppAction"
                                    << "aCaption" << true;
    QTest::newRow("workstation name") << "AppLog"
                                      << "cName" << true;
    QTest::newRow("desktop page") << "AppGroupDesktopClass"
                                  << "cName" << true;
    QTest::newRow("amount received") << "XSKDZB"
                                     << "YSJE" << true;
}

void TestSchema::computedColumnsAreNotStored()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, stored);
    const Table *t = Catalogue::instance().table(table);
    QVERIFY(t);
    const Column *c = t->column(column);
    QVERIFY(c);
    QCOMPARE(c->isStored(), stored);
}

void TestSchema::documentTablesFollowTheirConventions_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("lines");
    // Each pair names a header table and its lines table; QTKCBDZB heads two lines tables, and
    // YHCKQK has none.
    const char *const kinds[][2] = {
        {"CGDDZB", "CGDD"}, {"CGSHZB", "CGSH"}, {"CGTHZB", "CGTH"},     {"CGFKZB", "CGFK"},
        {"XSDDZB", "XSDD"}, {"XSKDZB", "XSKD"}, {"XSTHZB", "XSTH"},     {"XSSKZB", "XSSK"},
        {"LLZB", "LL"},     {"TLZB", "TL"},     {"CPJCZB", "CPJC"},     {"KCPDZB", "KCPD"},
        {"CHTJZB", "CHTJ"}, {"CKDBZB", "CKDB"}, {"QTKCBDZB", "QTKCBD"}, {"QTKCBDZB", "THGC"},
        {"FYKZZB", "FYKZ"}, {"QTSRZB", "QTSR"}, {"YHCKQK", ""}};
    for (const auto &k : kinds)
        QTest::newRow(k[1][0] ? k[1] : k[0]) << k[0] << k[1];
}

void TestSchema::documentTablesFollowTheirConventions()
{
    QFETCH(QString, header);
    QFETCH(QString, lines);
    const Table *h = Catalogue::instance().table(header);
    QVERIFY(h);
    // YHCKQK is the one header checked without a DJBH column.
    const QStringList headerColumns = header == u"YHCKQK"
                                          ? QStringList{"ID", "RQ", "JE", "BZ", "CZY"}
                                          : QStringList{"ID", "DJBH", "RQ", "JE", "BZ", "CZY"};
    for (const QString &c : headerColumns)
        QVERIFY2(h->column(c) && h->column(c)->isStored(), qPrintable(c));
    // Reached only if the loop above found CZY, because a failed QVERIFY2 returns from the test.
    QCOMPARE(h->column(u"CZY")->width, 8);
    if (h->column(u"DJBH")) {
        QCOMPARE(h->column(u"DJBH")->width, 12);
        // DJBH must be the sole column of at least one index; a wider index that starts with DJBH
        // does not count.
        bool indexed = false;
        for (const Index &ix : h->indexes)
            indexed |= names(ix.columns) == QStringList{"DJBH"};
        QVERIFY(indexed);
    }
    if (lines.isEmpty()) return;
    const Table *l = Catalogue::instance().table(lines);
    QVERIFY(l);
    for (const char *c : {"ZBID", "HH", "RQ"})
        QVERIFY2(l->column(s(c)) && l->column(s(c))->isStored(), c);
    // Lines tables have no primary key; instead their first index must lead with ZBID.
    QVERIFY(l->key.empty());
    QVERIFY(!l->indexes.empty());
    QCOMPARE(s(l->indexes.front().columns.front()), QStringLiteral("ZBID"));
    if (const Column *nsl = l->column(u"NSL")) // purchase and sales lines
        QCOMPARE(s(nsl->displayFormat), QStringLiteral("0.#"));
}

void TestSchema::spotChecks_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Type>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("required");

    // Defaults leave kept and required false, so most rows only give the descriptive attributes.
    // Each row is named "TABLE.COLUMN".
    auto row = [](const char *table, const char *column, Type type, int width, const char *label, int tag,
                  const char *format, bool kept = false, bool required = false) {
        QTest::addRow("%s.%s", table, column)
            << s(table) << s(column) << type << width << s(label) << tag << s(format) << kept << required;
    };
    row("KH", "QMJE", Type::Double, 0, "应收金额", 0, "#,0.00", true);
    row("KH", "XYED", Type::Double, 0, "信用额度", 0, "#,#.##");
    row("KH", "DQID", Type::Integer, 0, "所属地区", 1, "");
    row("KH", "aSJJE", Type::Double, 0, "实际欠款", 0, "#,0.00");
    row("GYS", "BZ", Type::Text, 50, "备注", 0, "");
    row("AppUser", "uCode", Type::Text, 8, "用户代码", 0, "");
    row("AppUser", "uPassword", Type::Text, 255, "", 0, "");
    row("AppSelect", "DATASELECT", Type::Memo, 0, "", 0, "");
    row("AppMenu", "mIsParent", Type::YesNo, 0, "", 0, "");
    row("AppLog", "SJ", Type::Text, 5, "时间", 0, "");
    row("AppDate", "SETDATE", Type::Date, 0, "", 0, "");
    row("ZH", "aYHL", Type::Text, 255, "类别", 0, "");
    row("SFKFS", "ID", Type::Integer, 0, "", 0, "");
    row("HP", "JQJ", Type::Double, 0, "加权价", 0, "#,0.###", true);
    row("HP", "ZT", Type::YesNo, 0, "非使用中", 0, "");
    row("HPKC", "JCS", Type::Double, 0, "", 0, "#,0.###", true);
    row("YG", "CSRQ", Type::Date, 0, "出生日期", 0, "");
    row("CGSHZB", "SFKFSID", Type::SmallInt, 0, "", 1, "");
    row("CGSHZB", "YFJE", Type::Double, 0, "", 1, "#,0.00", true);
    row("CGSHZB", "MFJE", Type::Double, 0, "未付金额", 0, "#,0.00");
    row("XSKDZB", "YSJE", Type::Double, 0, "", 0, "#,0.00", true);
    row("XSKDZB", "SKQX", Type::Integer, 0, "收款期限", 0, "");
    row("XSKD", "NSL", Type::Double, 0, "税率", 0, "0.#");
    row("XSKD", "cDDBH", Type::Text, 12, "订单号", 0, "");
    row("XSTHZB", "aTHLX", Type::Text, 18, "退款类型", 0, "");
    row("CGDD", "aMSSL", Type::Double, 0, "未收货数量", 0, "#,#.###");
    row("XSSK", "aSKQX", Type::Date, 0, "收款期限", 0, "");
    row("CGFKZB", "ZHID", Type::SmallInt, 0, "", 1, "", false, true);
    row("XSSKZB", "SFKFSID", Type::SmallInt, 0, "", 1, "", false, true);
    row("YHCKQK", "ZRZHID", Type::SmallInt, 0, "", 1, "", false, true);
    row("CHTJ", "cJE", Type::Double, 0, "调价金额", 0, "#,0.00");
    row("CPJC", "DJ", Type::Double, 0, "综合成本价", 0, "#,0.###");
    row("KCPD", "SL", Type::Double, 0, "盈亏数量", 0, "#,0.###");
    row("QTSR", "aMC", Type::Text, 20, "收入类别", 0, "");
    row("THGC", "RQ", Type::Date, 0, "退还日期", 1, "");
    row("QTKCBDZB", "aTH", Type::Text, 6, "是否需要退还", 0, "");
    row("XSKDZB", "CZY", Type::Text, 8, "操作员", 0, "");
}

void TestSchema::spotChecks()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    const Table *t = Catalogue::instance().table(table);
    QVERIFY(t);
    const Column *c = t->column(column);
    QVERIFY(c);
    // The column is looked up with the requested spelling, and its stored name must match that
    // spelling exactly.
    QCOMPARE(s(c->name), column);
    // QTEST compares each value with the column of that name in the current data row.
    QTEST(c->type, "type");
    QTEST(c->width, "width");
    QTEST(s(c->label), "label");
    QTEST(c->tag, "tag");
    QTEST(s(c->displayFormat), "format");
    QTEST(c->keptByServer, "kept");
    QTEST(c->required, "required");
}

void TestSchema::uniqueLookups_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("user code") << "AppUser" << QStringList{"uCode"};
    QTest::newRow("user id") << "AppUser" << QStringList{"ID"};
    QTest::newRow("group right") << "AppGroupMenu" << QStringList{"gName", "mName"};
    QTest::newRow("withheld action") << "AppGroupAction" << QStringList{"gName", "mName", "aName", "fName"};
    QTest::newRow("command use") << "AppInCommonUse" << QStringList{"uID", "mName"};
    QTest::newRow("default date") << "AppDate" << QStringList{"uId", "DATASET", "FIELDNAME"};
    QTest::newRow("stock per warehouse") << "HPKC" << QStringList{"CKID", "HPID"};
    QTest::newRow("price per kind") << "HPSJ" << QStringList{"SJZLID", "HPID"};
    QTest::newRow("sales invoice") << "XSKDZB" << QStringList{"ID"};
}

void TestSchema::uniqueLookups()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    const Table *t = Catalogue::instance().table(table);
    QVERIFY(t);
    // Either the primary key or a unique index with exactly these columns, in this order,
    // satisfies the row; a non-unique index does not.
    bool found = names(t->key) == columns;
    for (const Index &ix : t->indexes)
        found |= ix.unique && names(ix.columns) == columns;
    QVERIFY(found);
}

void TestSchema::datasetsFollowTheDataModules()
{
    const auto &all = datasets();
    QStringList data, reports;
    for (const Dataset &d : all)
        (d.server == ServerObject::Datas ? data : reports) << d.name;
    QCOMPARE(data.size(), 78);
    QCOMPARE(reports.size(), 53);
    const QStringList dataModuleOrder{"Tmp",
                                      "Tmpf",
                                      "Tmpl",
                                      "AppUserGroup",
                                      "AppUser",
                                      "AppGroupDesktopClass",
                                      "AppSelect",
                                      "AppLog",
                                      "Dq",
                                      "AppMenu",
                                      "Kh",
                                      "Gys",
                                      "Zh",
                                      "Sfkfs",
                                      "Srzclb",
                                      "Hplb",
                                      "Sjzl",
                                      "Cyjsdw",
                                      "Hphsff",
                                      "Ck",
                                      "Bm",
                                      "Yglb",
                                      "Yg",
                                      "Hp",
                                      "Qtkcbdlx",
                                      "HpCkXx",
                                      "HpSjXx",
                                      "Hpkc",
                                      "Hpsj",
                                      "Cgddzb",
                                      "Cgdd",
                                      "Cgfkzb",
                                      "GysHelp",
                                      "HpHelp",
                                      "Cgsh",
                                      "Cgshzb",
                                      "CgddHelp",
                                      "Cgfk",
                                      "Cgth",
                                      "Cgthzb",
                                      "Xsddzb",
                                      "Xsdd",
                                      "ClientDataSet1",
                                      "KhHelp",
                                      "XsddHelp",
                                      "Xsskzb",
                                      "Xssk",
                                      "Xskd",
                                      "Xskdzb",
                                      "Xsth",
                                      "Xsthzb",
                                      "Llzb",
                                      "Ll",
                                      "Tlzb",
                                      "Tl",
                                      "Cpjczb",
                                      "Cpjc",
                                      "Kcpdzb",
                                      "Kcpd",
                                      "Chtjzb",
                                      "Chtj",
                                      "Ckdbzb",
                                      "Ckdb",
                                      "Qtkcbdzb",
                                      "Qtkcbd",
                                      "Fykz",
                                      "Fykzzb",
                                      "SrzclbHelp",
                                      "Qtsr",
                                      "Qtsrzb",
                                      "Yhckqk",
                                      "XskdHelp",
                                      "XsSkgc",
                                      "CgFkgc",
                                      "CgshHelp",
                                      "Thgc",
                                      "QtkcbdHpHelp",
                                      "XsThgc"};
    // The data-server datasets must appear in exactly this order; for the reports, only the first
    // and last are pinned.
    QCOMPARE(data, dataModuleOrder);
    QCOMPARE(reports.first(), QStringLiteral("KhXsHz"));
    QCOMPARE(reports.last(), QStringLiteral("CqYfk"));
    // Names must be unique ignoring case across both servers together.
    QSet<QString> seen;
    for (const Dataset &d : all) {
        QVERIFY2(!seen.contains(d.name.toUpper()), qPrintable(d.name));
        seen.insert(d.name.toUpper());
    }
}

void TestSchema::datasetTablesExist()
{
    for (const Dataset &d : datasets()) {
        // A dataset with an empty table name is not tied to the catalogue.
        if (d.table.isEmpty()) continue;
        const Table *t = Catalogue::instance().table(d.table);
        QVERIFY2(t, qPrintable(d.name));
        // The lookup ignores case, but the dataset must spell the table exactly as the catalogue
        // does.
        QCOMPARE(s(t->name), d.table); // canonical spelling
    }
}

void TestSchema::ownQueriesNameOnlyExistingTables()
{
    for (const Dataset &d : datasets())
        for (const QString &sql : {d.query, d.commandText, d.byIdQuery}) {
            if (sql.isEmpty()) continue;
            QVERIFY2(sql.startsWith(u"select ", Qt::CaseInsensitive), qPrintable(d.name));
            const QStringList unknown = unknownTables(sql);
            QVERIFY2(unknown.isEmpty(), qPrintable(d.name + u": " + unknown.join(u' ')));
        }
}

void TestSchema::theTokenCheckCatchesAnUnknownTable()
{
    // Checks unknownTables itself: an unknown table in a comma list, after a JOIN, inside a
    // subquery, and text inside a literal that must be ignored.
    QCOMPARE(unknownTables(u"select Z.*, K.MC from XSKDZB Z, KHH K, Z inner join K on Z.KHID = K.ID"_qs),
             QStringList{"KHH"});
    QCOMPARE(unknownTables(u"select * from KH K inner join DQX D on K.DQID=D.ID"_qs), QStringList{"DQX"});
    QCOMPARE(unknownTables(u"select (select sum(JCS) from HPKCX where HPID=H.ID) from HP H"_qs),
             QStringList{"HPKCX"});
    QVERIFY(unknownTables(u"select 'from X' as T from HP"_qs).isEmpty());
}

// The query-computed columns of a table and the names its datasets' queries compute must agree.
void TestSchema::ownQueriesSupplyTheComputedColumns()
{
    // Captures the identifier after each AS, which is the name a query gives a computed value.
    static const QRegularExpression alias(u"\\bas\\s+([A-Za-z_][A-Za-z0-9_]*)"_qs,
                                          QRegularExpression::CaseInsensitiveOption);
    int checked = 0;
    for (const Dataset &d : datasets()) {
        if (d.table.isEmpty() || d.query.isEmpty()) continue;
        const Table *t = Catalogue::instance().table(d.table);
        QVERIFY(t);
        QSet<QString> computedHere;
        for (auto it = alias.globalMatch(d.query); it.hasNext();) {
            const QString name = it.next().captured(1);
            // A name is accepted only if it is a column of the dataset's table that is not stored.
            // Any other name must not be one that Column::isComputedName accepts.
            if (name.compare(u"TMP", Qt::CaseInsensitive) == 0)
                continue; // forces the column type of a subquery; not a field
            if (const Column *c = t->column(name)) {
                QVERIFY2(!c->isStored(), qPrintable(d.name + u": " + name));
                computedHere.insert(s(c->name));
            } else {
                QVERIFY2(!Column::isComputedName(name.toLatin1().constData()),
                         qPrintable(d.name + u": " + name));
            }
        }
        // Every non-stored column whose name does not start with 'c' must be computed by this
        // dataset's query. Columns starting with 'c' are exempt, like cJE and cDDBH, which the
        // calculated fields test ties to client-side calculations.
        for (const Column &c : t->columns)
            if (!c.isStored() && c.name[0] != 'c') {
                ++checked;
                QVERIFY2(computedHere.contains(s(c.name)), qPrintable(d.name + u" lacks " + s(c.name)));
            }
    }
    // checked counts each column once per dataset, so the lower bound covers the total over all
    // datasets that have a table and a query.
    QVERIFY(checked > 100);
}

void TestSchema::namesCompareAsQtFoldsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("ascii");
    QTest::newRow("same") << "XSKD" << QByteArray("XSKD");
    QTest::newRow("other case") << "xsKd" << QByteArray("XSKD");
    QTest::newRow("longer") << "XSKDZB" << QByteArray("XSKD");
    QTest::newRow("shorter") << "XSK" << QByteArray("XSKD");
    QTest::newRow("empty") << "" << QByteArray("XSKD");
    QTest::newRow("both empty") << "" << QByteArray("");
    QTest::newRow("differs in one letter") << "XSKE" << QByteArray("XSKD");
    QTest::newRow("underscore and digits") << "jxc_Seq1" << QByteArray("JXC_SEQ1");
    // These characters differ from letters in the same way as upper and lower case, so folding by
    // that difference alone would wrongly match them.
    QTest::newRow("at and bracket beside the letters") << "@[" << QByteArray("`{");
    QTest::newRow("Kelvin sign") << QString(QChar(0x212A)) << QByteArray("k");
    QTest::newRow("Chinese") << "品名" << QByteArray("PM");
}

// The in-place comparison gives what Qt's case-blind comparison gives.
void TestSchema::namesCompareAsQtFoldsThem()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, ascii);
    // Qt's answer is the expected value, so for the Kelvin sign and the Chinese text sameName has
    // to give whatever Qt's case-insensitive comparison gives.
    QCOMPARE(sameName(name, ascii.constData()),
             name.compare(QLatin1StringView(ascii), Qt::CaseInsensitive) == 0);
}

void TestSchema::lookups_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("table");
    // Provider lookup ignores case ("PKH" finds Kh). A report provider is found only on the report
    // server, and an empty provider matches nothing, even though ClientDataSet1 has an empty
    // provider.
    QTest::newRow("own provider") << "pXskdzb" << false << "Xskdzb"
                                  << "XSKDZB";
    QTest::newRow("other case") << "PKH" << false << "Kh"
                                << "KH";
    QTest::newRow("shared by a lookup") << "pSrzclb" << false << "Srzclb"
                                        << "SRZCLB";
    QTest::newRow("picker of its own") << "pXsddHelp" << false << "XsddHelp"
                                       << "XSDDZB";
    QTest::newRow("scratch") << "pTmp" << false << "Tmp"
                             << "";
    QTest::newRow("report") << "pKhXsHz" << true << "KhXsHz"
                            << "";
    QTest::newRow("report provider shared") << "pXsMsdj" << true << "XsMsdj"
                                            << "";
    QTest::newRow("report provider of another name") << "pFxt" << true << "ZlFxt"
                                                     << "";
    QTest::newRow("report provider on the data server") << "pKhXsHz" << false << ""
                                                        << "";
    QTest::newRow("unknown") << "pNothing" << false << ""
                             << "";
    QTest::newRow("unused dataset has none") << "" << false << ""
                                             << "";
}

void TestSchema::lookups()
{
    QFETCH(QString, provider);
    QFETCH(bool, reports);
    QFETCH(QString, dataset);
    QFETCH(QString, table);
    const Dataset *d = datasetByProvider(provider, reports ? ServerObject::DatasBb : ServerObject::Datas);
    QCOMPARE(d ? d->name : QString(), dataset);
    if (d) QCOMPARE(d->table, table);

    // These fixed checks do not depend on the row; they confirm that name lookup ignores case and
    // that a picker dataset can share another dataset's provider and query.
    QCOMPARE(datasetByName(u"khhelp")->provider, QStringLiteral("pKh"));
    QCOMPARE(datasetByName(u"KHHELP")->query, datasetByName(u"Kh")->query);
    QCOMPARE(datasetByName(u"xsddhelp")->provider, QStringLiteral("pXsddHelp"));
    QCOMPARE(datasetByName(u"HpCwb")->provider, QStringLiteral("pXsMsdj"));
    QVERIFY(datasetByName(u"ClientDataSet1")->provider.isEmpty());
    QVERIFY(!datasetByName(u"NoSuchDataset"));
}

void TestSchema::packetSizes()
{
    for (const Dataset &d : datasets())
        QCOMPARE(d.packetRecords, d.name == u"Hpkc" || d.name == u"Hpsj" ? 5 : 50);
}

void TestSchema::calculatedFieldsAndConvertersNameColumns()
{
    int calculated = 0;
    for (const Dataset &d : datasets()) {
        // Datasets without a table are skipped before their calculated fields are counted, so only
        // fields of table-bound datasets count toward the total.
        if (d.table.isEmpty()) continue;
        const Table *t = Catalogue::instance().table(d.table);
        QVERIFY(t);
        for (const CalculatedField &f : d.calculatedFields) {
            ++calculated;
            const Column *c = t->column(f.field);
            QVERIFY2(c && !c->isStored(), qPrintable(d.name + u'.' + f.field));
            // An order-number calculation reads from another table, which must exist in the
            // catalogue.
            if (f.calculation == Calculation::OrderNumber)
                QVERIFY2(Catalogue::instance().table(f.source), qPrintable(f.source));
        }
        for (const FieldConverter &f : d.converters)
            QVERIFY2(t->column(f.field) && !f.converter.isEmpty(), qPrintable(d.name + u'.' + f.field));
    }
    // cJE of 6 purchase and sales lines, 7 stock lines and CHTJ; cDDBH of Cgsh and Xskd
    QCOMPARE(calculated, 16);
    const Dataset *xskd = datasetByName(u"Xskd");
    // For both Xskd and Cgsh, the second calculated field is the order-number lookup, reading
    // XSDDZB and CGDDZB respectively.
    QCOMPARE(xskd->calculatedFields.size(), size_t(2));
    QCOMPARE(xskd->calculatedFields[1].source, QStringLiteral("XSDDZB"));
    QCOMPARE(datasetByName(u"Cgsh")->calculatedFields[1].source, QStringLiteral("CGDDZB"));
}

void TestSchema::datasetsOpenedFirstExist()
{
    // Every dataset named as opened first must exist and sit on the same server as the dataset
    // that names it.
    for (const Dataset &d : datasets())
        for (const QString &n : d.opensFirst)
            QVERIFY2(datasetByName(n) && datasetByName(n)->server == d.server,
                     qPrintable(d.name + u" -> " + n));
    // The order matters: Qtkcbdzb opens Ck before Qtkcbdlx.
    QCOMPARE(datasetByName(u"Qtkcbdzb")->opensFirst, (std::vector<QString>{"Ck", "Qtkcbdlx"}));
}

// Runs the tests with a QCoreApplication, without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
