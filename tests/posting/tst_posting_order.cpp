// A day's documents post in the order they were saved, whatever tables they are
// stored in: the weighted cost does not depend on which kinds met on one day.
#include "PostingFixture.h"

#include <QtTest>
#include <sqlite3.h>

using namespace jxc;
using namespace jxc::posting::test;

namespace {

// One kind of stock document moving goods 1 in warehouse 1: header columns besides
// ID, DJBH and RQ, and its one line besides ZBID, HH and RQ, with %Q the quantity.
// An inbound line brings its goods in at a unit cost of 7.
struct Kind {
    const char *name, *header, *lines, *head, *line;
};

const Kind kInbound[] = {
    {"purchase receipt", "CGSHZB", "CGSH", "GYSID=1, CGLX=2, CKID=1, JE=70", "CKID=1, HPID=1, SL=%Q, DJ=7, NSL=100"},
    {"sales return", "XSTHZB", "XSTH", "KHID=1, CKID=1, THLX=2, JE=90", "CKID=1, HPID=1, SL=%Q, DJ=9, CBDJ=7, NSL=100"},
    {"material return", "TLZB", "TL", "CKID=1, JE=70", "CKID=1, HPID=1, SL=%Q, DJ=7"},
    {"finished goods", "CPJCZB", "CPJC", "CKID=1, JE=70", "CKID=1, HPID=1, SL=%Q, DJ=7"},
    {"count gain", "KCPDZB", "KCPD", "CKID=1, JE=70", "CKID=1, HPID=1, SL=%Q, DJ=7"},
    {"other stock in", "QTKCBDZB", "QTKCBD", "CKID=1, CRLX=2, JE=70", "CKID=1, CRLX=2, HPID=1, SL=%Q, DJ=7"},
};

const Kind kOutbound[] = {
    {"purchase return", "CGTHZB", "CGTH", "GYSID=1, CKID=1, THLX=2, JE=25", "CKID=1, HPID=1, SL=%Q, DJ=5, NSL=100"},
    {"sales invoice", "XSKDZB", "XSKD", "KHID=1, XSLX=2, CKID=1, JE=45", "CKID=1, HPID=1, SL=%Q, DJ=9, CBDJ=5, NSL=100"},
    {"requisition", "LLZB", "LL", "CKID=1, JE=25", "CKID=1, HPID=1, SL=%Q, DJ=5"},
    {"count loss", "KCPDZB", "KCPD", "CKID=1, JE=-25", "CKID=1, HPID=1, SL=-%Q, DJ=5"},
    {"other stock out", "QTKCBDZB", "QTKCBD", "CKID=1, CRLX=1, JE=25", "CKID=1, CRLX=1, HPID=1, SL=%Q, DJ=5"},
};

QStringList document(const Kind &k, int id, int day, int quantity)
{
    return doc(k.header, k.lines, id, day, QString::fromLatin1(k.head),
               {QString::fromLatin1(k.line).replace(QLatin1String("%Q"), QString::number(quantity))});
}

void expectFigures(store::Database &db, double stock, double cost)
{
    QCOMPARE(valueOf(db, QStringLiteral("SELECT JCS FROM HPKC WHERE CKID = 1 AND HPID = 1")), stock);
    QVERIFY2(qAbs(valueOf(db, QStringLiteral("SELECT JQJ FROM HP WHERE ID = 1")) - cost) < 1e-9,
             qPrintable(QStringLiteral("JQJ %1, expected %2")
                            .arg(valueOf(db, QStringLiteral("SELECT JQJ FROM HP WHERE ID = 1")), 0, 'f', 9)
                            .arg(cost, 0, 'f', 9)));
    const QList<CheckDifference> diffs = posting::check(db, false);
    for (const CheckDifference &d : diffs)
        qWarning() << d.table << d.key << d.column << d.stored << d.expected;
    QVERIFY(diffs.isEmpty());
}

QStringList sequenceOf(store::Database &db, const char *table)
{
    QStringList out;
    store::StatementPtr st = db.statement(QStringLiteral("SELECT ZBID, jxc_seq FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    while (st->next())
        out << QStringLiteral("%1:%2").arg(st->integer(0)).arg(st->integer(1));
    return out;
}

} // namespace

class PostingOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameDayInboundAndOutbound_data();
    void sameDayInboundAndOutbound();
    void cashAndCreditReceiptsBeforeASale();
    void backdatedDocumentTakesItsPlaceByDate();
    void sequenceContinuesAfterRestartAndIsNeverReused();
    void existingFileNumberedInItsFormerOrder();
};

// Day 1: 10 bought at 5. Day 2: an inbound 10 at 7 and an outbound 5, saved in either
// order. Inbound first: 20 at 6, the issue leaves 6. Outbound first: 5 at 5, then
// (5 x 5 + 10 x 7) / 15 = 6.333...
void PostingOrder::sameDayInboundAndOutbound_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<bool>("inboundFirst");
    for (int i = 0; i < int(std::size(kInbound)); ++i)
        for (int o = 0; o < int(std::size(kOutbound)); ++o)
            for (bool inboundFirst : {true, false})
                QTest::addRow("%s %s %s", kInbound[i].name, inboundFirst ? "before" : "after", kOutbound[o].name)
                    << i << o << inboundFirst;
}

void PostingOrder::sameDayInboundAndOutbound()
{
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(bool, inboundFirst);
    auto db = openBooks();
    QCOMPARE(apply(*db, doc("CGSHZB", "CGSH", 90, 1, "GYSID=1, CGLX=2, CKID=1, JE=50",
                            {"CKID=1, HPID=1, SL=10, DJ=5, NSL=100"})),
             QString());
    const QStringList inbound = document(kInbound[in], 1, 2, 10);
    const QStringList outbound = document(kOutbound[out], 2, 2, 5);
    QCOMPARE(apply(*db, inboundFirst ? inbound : outbound), QString());
    QCOMPARE(apply(*db, inboundFirst ? outbound : inbound), QString());
    expectFigures(*db, 15, inboundFirst ? 6.0 : 19.0 / 3.0);
}

// One day: a cash receipt of 10 at 5, a credit receipt of 10 at 7, then a sale of 5.
// The sale issues at the average of both receipts, 6, and leaves it.
void PostingOrder::cashAndCreditReceiptsBeforeASale()
{
    auto db = openBooks();
    QCOMPARE(apply(*db, doc("CGSHZB", "CGSH", 1, 1, "GYSID=1, CGLX=1, ZHID=1, CKID=1, JE=50",
                            {"CKID=1, HPID=1, SL=10, DJ=5, NSL=100"})),
             QString());
    QCOMPARE(apply(*db, doc("CGSHZB", "CGSH", 2, 1, "GYSID=1, CGLX=2, CKID=1, JE=70",
                            {"CKID=1, HPID=1, SL=10, DJ=7, NSL=100"})),
             QString());
    QCOMPARE(apply(*db, document(kOutbound[1], 1, 1, 5)), QString());
    expectFigures(*db, 15, 6.0);
}

// Saved last but dated the day before: it posts before the other day's documents.
void PostingOrder::backdatedDocumentTakesItsPlaceByDate()
{
    auto db = openBooks();
    QCOMPARE(apply(*db, document(kInbound[0], 1, 2, 10)), QString());  // day 2: 10 at 7
    QCOMPARE(apply(*db, document(kOutbound[2], 1, 2, 5)), QString());  // day 2: 5 out
    QCOMPARE(apply(*db, doc("CGSHZB", "CGSH", 2, 1, "GYSID=1, CGLX=2, CKID=1, JE=50",
                            {"CKID=1, HPID=1, SL=10, DJ=5, NSL=100"})),
             QString()); // day 1: 10 at 5, first in posting order: (50 + 70) / 20 = 6
    expectFigures(*db, 15, 6.0);
}

void PostingOrder::sequenceContinuesAfterRestartAndIsNeverReused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("books.db"));
    {
        auto db = store::Database::open(path);
        posting::install(*db);
        QCOMPARE(apply(*db, masterData()), QString());
        QCOMPARE(apply(*db, document(kInbound[0], 1, 1, 10)), QString());
        QCOMPARE(apply(*db, document(kOutbound[1], 1, 1, 2) + document(kOutbound[1], 2, 1, 3)), QString());
    }
    auto db = store::Database::open(path);
    posting::install(*db);
    QCOMPARE(sequenceOf(*db, "XSKD"), QStringList({"1:2", "2:3"}));
    // The last line deleted and another one saved: a number it never had before.
    QCOMPARE(apply(*db, {del("XSKDZB", "ID = 2")}), QString());
    QCOMPARE(apply(*db, document(kOutbound[1], 3, 1, 4)), QString());
    QCOMPARE(sequenceOf(*db, "XSKD"), QStringList({"1:2", "3:4"}));
    // An update keeps the line's place.
    QCOMPARE(apply(*db, {upd("CGSH", "SL=12", "ZBID = 1")}), QString());
    QCOMPARE(sequenceOf(*db, "CGSH"), QStringList({"1:1"}));
    expectFigures(*db, 12 - 2 - 4, 7.0);
}

// A file written before the sequence: its lines are numbered by date, then their row
// number within their table, line number and kind, the order the postings used then.
void PostingOrder::existingFileNumberedInItsFormerOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("books.db"));
    {
        auto db = store::Database::open(path); // the store alone: no postings, no sequence
        QCOMPARE(apply(*db, masterData()), QString());
        QCOMPARE(apply(*db, document(kInbound[0], 1, 2, 10)     // CGSH row 1, day 2
                                + document(kOutbound[1], 1, 1, 1)  // XSKD row 1, day 1
                                + document(kInbound[0], 2, 1, 10)  // CGSH row 2, day 1
                                + document(kOutbound[1], 2, 1, 1)), // XSKD row 2, day 1
                 QString());
    }
    auto db = store::Database::open(path);
    posting::install(*db);
    // Day 1: XSKD row 1, then row 2 of both tables, the receipt's rule first; day 2: CGSH row 1.
    QCOMPARE(sequenceOf(*db, "XSKD"), QStringList({"1:1", "2:3"}));
    QCOMPARE(sequenceOf(*db, "CGSH"), QStringList({"1:4", "2:2"}));
    QCOMPARE(apply(*db, document(kOutbound[1], 3, 3, 1)), QString());
    QCOMPARE(sequenceOf(*db, "XSKD").last(), QStringLiteral("3:5"));
}

QTEST_GUILESS_MAIN(PostingOrder)
#include "tst_posting_order.moc"
