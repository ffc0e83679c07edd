// Any sequence of saves, changes and deletes, refused or not, leaves every kept
// column equal to its definition: the check finds nothing.
#include "PostingFixture.h"

#include <QRandomGenerator>
#include <QtTest>
#include <sqlite3.h>

using namespace jxc;
using namespace jxc::posting::test;

namespace {

// Describes one kind of goods document by its header table and line table. headExtra and lineExtra
// are column lists whose %S, %C, %K, %A, %W, %V and %P placeholders are replaced with small random
// numbers by World::fill.
struct GoodsKind {
    const char *header, *lines, *headExtra, *lineExtra;
};

// Header and line columns each goods document needs besides the random ones.
const GoodsKind kGoodsKinds[] = {
    {"CGSHZB", "CGSH", "GYSID=%S, CGLX=%K, ZHID=%A, CKID=%W", "CKID=%W, NSL=100"},
    {"CGTHZB", "CGTH", "GYSID=%S, THLX=%K, ZHID=%A, CKID=%W", "CKID=%W, NSL=100"},
    {"XSKDZB", "XSKD", "KHID=%C, XSLX=%K, ZHID=%A, CKID=%W", "CKID=%W, CBDJ=%P, NSL=100"},
    {"XSTHZB", "XSTH", "KHID=%C, THLX=%K, ZHID=%A, CKID=%W", "CKID=%W, CBDJ=%P, NSL=100"},
    {"LLZB", "LL", "CKID=%W", "CKID=%W"},
    {"TLZB", "TL", "CKID=%W", "CKID=%W"},
    {"CPJCZB", "CPJC", "CKID=%W", "CKID=%W"},
    {"KCPDZB", "KCPD", "CKID=%W", "CKID=%W"},
    {"CHTJZB", "CHTJ", "", "JDJ=%P"},
    {"CKDBZB", "CKDB", "DCCID=%W, DRCID=%V", "DCCID=%W, DRCID=%V"},
    {"QTKCBDZB", "QTKCBD", "CKID=%W, CRLX=%K", "CKID=%W, CRLX=%K"},
    {"XSDDZB", "XSDD", "KHID=%C", "NSL=100"},
};

// Line tables that changeLine and deleteSomething choose from. Besides the goods line tables, the
// list takes in tables that are filled only by newMoneyDocument and returnLine.
const char *const kLineTables[] = {"CGSH", "CGTH", "XSKD", "XSTH", "LL", "TL", "CPJC", "KCPD", "CHTJ",
                                   "CKDB", "QTKCBD", "THGC", "XSSK", "CGFK", "FYKZ", "XSDD"};
// Header tables that changeHeader and deleteSomething choose from. It covers the goods headers as
// well as the money and transfer tables written by newMoneyDocument.
const char *const kHeaderTables[] = {"CGSHZB", "CGTHZB", "XSKDZB", "XSTHZB", "LLZB",   "TLZB",   "CPJCZB",
                                     "KCPDZB", "CHTJZB", "CKDBZB", "QTKCBDZB", "XSSKZB", "CGFKZB", "FYKZZB",
                                     "QTSRZB", "YHCKQK", "XSDDZB"};

// Builds random SQL statements against the books, one step at a time, and reads the current rows
// to choose its targets. The seed fixes every draw, so a seed row in the test replays the same
// sequence of statements. m_today is shared between steps so that goods documents move forward in
// time.
class World {
public:
    World(store::Database &db, quint32 seed) : m_db(db), m_rand(seed) {}

    // pick draws uniformly from 0 to n - 1, and between adds lo so both ends are included:
    // between(1, 2) is lo 1 plus pick(2), giving 1 or 2. Every draw goes through m_rand, so the
    // seed alone fixes the whole sequence of choices.
    int pick(int n) { return int(m_rand.bounded(n)); }
    int between(int lo, int hi) { return lo + pick(hi - lo + 1); }

    // Returns the first column of the first row as an integer, or 0 when the query yields no row.
    // nextId and anyRow build on it.
    qint64 scalar(const QString &sql)
    {
        auto st = m_db.statement(sql);
        return st->next() ? st->integer(0) : 0;
    }

    // Returns one past the largest ID in the table, or 1 when the table is empty because of
    // coalesce. For example, IDs 1, 2 and 5 give 6.
    qint64 nextId(const char *table)
    {
        return scalar(QStringLiteral("SELECT coalesce(max(ID), 0) + 1 FROM %1").arg(QString::fromLatin1(table)));
    }

    // A random existing row id of a table (its rowid), 0 when empty.
    qint64 anyRow(const char *table, const char *column = "rowid")
    {
        // Counting first and then offsetting by pick(n) gives every row the same chance. ORDER BY
        // rowid keeps the offset pointing at the same row for the same seed. Passing "ID" as the
        // column returns that column instead of the rowid.
        const qint64 n = scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table)));
        if (n == 0)
            return 0;
        return scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1 OFFSET %3")
                          .arg(QString::fromLatin1(column), QString::fromLatin1(table))
                          .arg(pick(int(n))));
    }

    // Each placeholder is replaced everywhere with one number drawn once, so two %W in the same
    // text get the same warehouse. All seven draws happen even when a placeholder is absent, so
    // every call uses the generator the same number of times.
    QString fill(QString text)
    {
        text.replace(QLatin1String("%S"), QString::number(between(1, 2)));
        text.replace(QLatin1String("%C"), QString::number(between(1, 2)));
        text.replace(QLatin1String("%K"), QString::number(between(1, 2)));
        text.replace(QLatin1String("%A"), QString::number(between(1, 2)));
        text.replace(QLatin1String("%W"), QString::number(between(1, 2)));
        text.replace(QLatin1String("%V"), QString::number(between(1, 3)));
        text.replace(QLatin1String("%P"), QString::number(between(0, 20)));
        return text;
    }

    // Builds one goods document: a header insert and then one to three line inserts. They share
    // the header's ID and day and go out as a single list of statements.
    QStringList newGoodsDocument()
    {
        const GoodsKind &k = kGoodsKinds[pick(int(std::size(kGoodsKinds)))];
        const qint64 id = nextId(k.header);
        // Mostly today, as in daily work (lines then continue the goods' history); else back-dated.
        if (pick(8) == 0 && m_today < 30)
            ++m_today;
        // Two times out of three the document falls on m_today. Otherwise it falls on any earlier
        // day from 1 to m_today. m_today itself moves forward with a one-in-eight chance per goods
        // document and stops at 30.
        const int day = pick(3) ? m_today : between(1, m_today);
        // The header's placeholders are filled once and kept, so the lines below can copy its
        // warehouse and direction values rather than draw new ones.
        QString head = fill(QString::fromLatin1(k.headExtra));
        // JE is drawn from 0 to 300, independent of the lines. The extra header columns are
        // appended with a leading comma only when the kind has any, since CHTJZB has none.
        QStringList out{ins(k.header, QStringLiteral("ID=%1, DJBH='R%1', RQ=@%2, JE=%3%4")
                                          .arg(id).arg(day).arg(between(0, 300))
                                          .arg(head.isEmpty() ? QString() : QStringLiteral(", ") + head))};
        // Lines repeat the header's warehouse and direction.
        const int lines = between(1, 3);
        for (int i = 0; i < lines; ++i) {
            QString extra = QString::fromLatin1(k.lineExtra);
            // For each code that the filled header holds, the line's "CODE=%W", "CODE=%V" or
            // "CODE=%K" is replaced by the header's matched text. For example, header "CKID=2"
            // turns the line's "CKID=%W" into "CKID=2". The \b keeps a code from matching the tail
            // of a longer column name. Codes the header lacks stay as placeholders for fill below.
            for (const char *code : {"CKID", "DCCID", "DRCID", "CRLX"}) {
                const QRegularExpression re(QStringLiteral("\\b%1=(\\d+)").arg(QString::fromLatin1(code)));
                const auto m = re.match(head);
                if (m.hasMatch())
                    extra.replace(QStringLiteral("%1=%W").arg(QString::fromLatin1(code)), m.captured(0))
                        .replace(QStringLiteral("%1=%V").arg(QString::fromLatin1(code)), m.captured(0))
                        .replace(QStringLiteral("%1=%K").arg(QString::fromLatin1(code)), m.captured(0));
            }
            // Line numbers count from 1. The quantity ranges over -2 to 12, so zero and negative
            // quantities are written too. HPID ranges over 1 to 3.
            out << ins(k.lines, QStringLiteral("ZBID=%1, HH=%2, RQ=@%3, HPID=%4, SL=%5, DJ=%6, %7")
                                    .arg(id).arg(i + 1).arg(day).arg(between(1, 3))
                                    .arg(between(-2, 12)).arg(between(1, 20)).arg(fill(extra)));
        }
        return out;
    }

    // Builds a money document dated on any day from 1 to 30, regardless of m_today. Cases 0 and 1
    // together (two in five) give a receipt or payment. Case 2 gives an expense with one line,
    // case 3 an other-income header alone, and the rest a transfer between accounts.
    QStringList newMoneyDocument()
    {
        const int day = between(1, 30);
        switch (pick(5)) {
        case 0:
        case 1: {
            const bool sales = pick(2) == 0;
            const char *header = sales ? "XSSKZB" : "CGFKZB";
            const char *lines = sales ? "XSSK" : "CGFK";
            const char *target = sales ? "XSKDZB" : "CGSHZB";
            const char *party = sales ? "KHID" : "GYSID";
            const qint64 id = nextId(header);
            // The party and the account are each drawn as 1 or 2, and the total JE from 0 to 200.
            QStringList out{ins(header, QStringLiteral("ID=%1, DJBH='M%1', RQ=@%2, %3=%4, FKLX=1, SFKFSID=1, ZHID=%5, JE=%6")
                                            .arg(id).arg(day).arg(QString::fromLatin1(party)).arg(between(1, 2))
                                            .arg(between(1, 2)).arg(between(0, 200)))};
            // The loop bound is drawn again on every pass, so the loop stops at the first draw not
            // above i. Each line points at a random row of the matching document header, or at 0
            // when that table is empty.
            for (int i = 0; i < between(0, 2); ++i)
                out << ins(lines, QStringLiteral("ZBID=%1, HH=%2, RQ=@%3, DDID=%4, JE=%5")
                                      .arg(id).arg(i + 1).arg(day).arg(anyRow(target, "ID")).arg(between(0, 150)));
            return out;
        }
        case 2: {
            const qint64 id = nextId("FYKZZB");
            return {ins("FYKZZB", QStringLiteral("ID=%1, DJBH='F%1', RQ=@%2, SFKFSID=1, ZHID=%3, JE=%4")
                                      .arg(id).arg(day).arg(between(1, 2)).arg(between(1, 50))),
                    ins("FYKZ", QStringLiteral("ZBID=%1, HH=1, RQ=@%2, SRZCLBID=1, JE=1").arg(id).arg(day))};
        }
        case 3:
            return {ins("QTSRZB", QStringLiteral("ID=%1, DJBH='Q%1', RQ=@%2, SFKFSID=1, ZHID=%3, JE=%4")
                                      .arg(nextId("QTSRZB")).arg(day).arg(between(1, 2)).arg(between(1, 50)))};
        default:
            // The outgoing and incoming accounts are drawn independently, so they can be the same
            // account.
            return {ins("YHCKQK", QStringLiteral("ID=%1, RQ=@%2, ZCZHID=%3, ZRZHID=%4, JE=%5")
                                      .arg(nextId("YHCKQK")).arg(day).arg(between(1, 2)).arg(between(1, 2)).arg(between(1, 90)))};
        }
    }

    // Adds one line to a random other-stock-change header, picked by its ID. It returns nothing
    // when no such header exists. The line number is drawn from 1 to 9, so it can repeat an
    // existing line.
    QStringList returnLine()
    {
        const qint64 change = anyRow("QTKCBDZB", "ID");
        if (!change)
            return {};
        return {ins("THGC", QStringLiteral("ZBID=%1, HH=%2, RQ=@%3, HPID=%4, SL=%5, DJ=%6")
                                .arg(change).arg(between(1, 9)).arg(between(1, 30)).arg(between(1, 3))
                                .arg(between(0, 4)).arg(between(1, 20)))};
    }

    // Sets one column of a random row in a random line table. It returns nothing when that table
    // is empty.
    QStringList changeLine()
    {
        const char *table = kLineTables[pick(int(std::size(kLineTables)))];
        const qint64 row = anyRow(table);
        if (!row)
            return {};
        static const char *const columns[] = {"SL", "DJ", "HPID", "CKID", "RQ", "JE", "DDID", "ZBID"};
        const QString column = QString::fromLatin1(columns[pick(int(std::size(columns)))]);
        // RQ gets a day from 1 to 30 through dateOf. ZBID gets 1 to 6, which may name a header
        // that does not exist. DDID gets -2 to 6, and every other column gets -1 to 12.
        const QString value = column == QLatin1String("RQ") ? dateOf(between(1, 30))
                            : column == QLatin1String("ZBID") ? QString::number(between(1, 6))
                            : column == QLatin1String("DDID") ? QString::number(between(-2, 6))
                                                              : QString::number(between(-1, 12));
        // Not every line table has every column: such a statement is simply refused.
        return {QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = %4").arg(QString::fromLatin1(table), column, value).arg(row)};
    }

    // Sets one column of a random row in a random header table. RQ appears twice in the list, so
    // it is chosen 2 times in 13.
    QStringList changeHeader()
    {
        const char *table = kHeaderTables[pick(int(std::size(kHeaderTables)))];
        const qint64 row = anyRow(table);
        if (!row)
            return {};
        static const char *const columns[] = {"RQ", "JE", "KHID", "GYSID", "XSLX", "CGLX", "THLX", "CRLX",
                                              "CKID", "ZHID", "ZRZHID", "DCCID", "RQ"};
        const QString column = QString::fromLatin1(columns[pick(int(std::size(columns)))]);
        // One RQ change in eight clears the date to NULL, which leaves the header undated. Every
        // other column is set to 1 or 2.
        const QString value = column == QLatin1String("RQ") ? (pick(8) == 0 ? QStringLiteral("NULL") : dateOf(between(1, 30)))
                                                            : QString::number(between(1, 2));
        return {QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = %4").arg(QString::fromLatin1(table), column, value).arg(row)};
    }

    // One call in three deletes a random line row. The others delete a random header row. Either
    // way, an empty table gives an empty list.
    QStringList deleteSomething()
    {
        if (pick(3) == 0) {
            const char *table = kLineTables[pick(int(std::size(kLineTables)))];
            const qint64 row = anyRow(table);
            return row ? QStringList{QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(QString::fromLatin1(table)).arg(row)}
                       : QStringList{};
        }
        const char *table = kHeaderTables[pick(int(std::size(kHeaderTables)))];
        const qint64 row = anyRow(table);
        return row ? QStringList{QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(QString::fromLatin1(table)).arg(row)}
                   : QStringList{};
    }

    // Changes master or stock data, with each of the six cases equally likely. Case 2 writes QMJE
    // directly alongside the opening amount. Case 3 replaces an HPKC row with any stock figure
    // from -9 to 9.
    QStringList masterChange()
    {
        switch (pick(6)) {
        case 0: return {upd("KH", QStringLiteral("QCJE=%1").arg(between(0, 2) * 50), QStringLiteral("ID=%1").arg(between(1, 2)))};
        case 1: return {upd("GYS", QStringLiteral("QCJE=%1").arg(between(0, 2) * 40), QStringLiteral("ID=%1").arg(between(1, 2)))};
        case 2: return {upd("ZH", QStringLiteral("QCJE=%1, QMJE=7").arg(between(0, 500)), QStringLiteral("ID=%1").arg(between(1, 2)))};
        case 3: return {QStringLiteral("INSERT OR REPLACE INTO HPKC (CKID, HPID, QCS, JCS) VALUES (%1, %2, %3, %4)")
                            .arg(between(1, 2)).arg(between(1, 3)).arg(between(0, 5)).arg(between(-9, 9))};
        case 4: return {upd("HP", QStringLiteral("JQJ=%1, JJ=%2").arg(between(0, 9)).arg(between(0, 9)), QStringLiteral("ID=%1").arg(between(1, 3)))};
        default: return {upd("HP", QStringLiteral("QCJE=%1, QCJQJ=%2").arg(between(0, 1) * 30).arg(between(0, 6)), QStringLiteral("ID=%1").arg(between(1, 3)))};
        }
    }

    // Three draws in ten make a goods document, and each other kind gets one in ten. The default
    // concatenates two further steps into one list. Either of those may itself recurse, so one
    // call can hold several writes.
    QStringList randomStep()
    {
        switch (pick(10)) {
        case 0: case 1: case 2: return newGoodsDocument();
        case 3: return newMoneyDocument();
        case 4: return returnLine();
        case 5: return changeLine();
        case 6: return changeHeader();
        case 7: return deleteSomething();
        case 8: return masterChange();
        default: return randomStep() + randomStep(); // two writes in one call
        }
    }

private:
    // The database is held by reference, so it must outlive the World.
    store::Database &m_db;
    QRandomGenerator m_rand;
    // The current day for goods documents. It starts at 1 and only grows, never past 30.
    int m_today = 1;
};

} // namespace

// Property test. For several seeds, it checks that random writes never leave a derived column
// differing from what the check computes.
class PostingProperty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anySequenceLeavesCheckClean_data();
    void anySequenceLeavesCheckClean();
};

// Six fixed seeds, each row named "seed N", so a failure names the seed that reproduces it.
void PostingProperty::anySequenceLeavesCheckClean_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u, 99991u, 31337u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Runs 200 random steps on fresh books. Refused statements are part of the property, since apply
// returns the refusal text rather than failing the test. Only committed steps are counted.
void PostingProperty::anySequenceLeavesCheckClean()
{
    QFETCH(quint32, seed);
    auto db = openBooks();
    World world(*db, seed);
    int committed = 0;
    for (int step = 1; step <= 200; ++step) {
        const QStringList sql = world.randomStep();
        // A step with no statements also skips the periodic check below, so a check due on that
        // step is not run.
        if (sql.isEmpty())
            continue;
        if (apply(*db, sql).isEmpty())
            ++committed;
        if (step % 20 == 0) {
            // The check runs in report-only mode every 20 steps. Each difference is logged with
            // the statements of the latest step, which may not be the step that caused it.
            const QList<CheckDifference> diffs = posting::check(*db, false);
            for (const CheckDifference &d : diffs)
                qWarning() << "after" << sql << ":" << d.table << d.key << d.column << d.stored << d.expected;
            QVERIFY2(diffs.isEmpty(), qPrintable(QStringLiteral("step %1").arg(step)));
        }
    }
    // Guards against a run where nearly every step was refused or empty, which would make a clean
    // check meaningless.
    QVERIFY(committed > 50); // the sequence really wrote something
}

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(PostingProperty)
#include "tst_posting_property.moc"
