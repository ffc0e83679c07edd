// Documents in, stock, cost, balances and allocations out. Every expected figure
// is worked out by hand in the comment beside it.
#include "PostingFixture.h"

#include <QtTest>

using namespace jxc;
using namespace jxc::posting::test;

namespace {

// Purchase on account of goods 1 into warehouse 1: SL at DJ on the given day.
QStringList buy(int id, int day, double sl, double dj, int goods = 1)
{
    // JE is the quantity times the price. For example, buy(1, 1, 10, 10) writes a header with
    // JE=100 and one line of 10 at 10. The header and line both name warehouse 1 and supplier 1.
    return doc("CGSHZB", "CGSH", id, day, QStringLiteral("GYSID=1, CGLX=2, CKID=1, JE=%1").arg(sl * dj),
               {QStringLiteral("CKID=1, HPID=%1, SL=%2, DJ=%3, NSL=100").arg(goods).arg(sl).arg(dj)});
}

// Credit sale of goods 1 from warehouse 1 to customer 1.
QStringList sell(int id, int day, double sl, double price, double cost, int goods = 1)
{
    // JE is the quantity times the selling price, while the cost travels separately in CBDJ. For
    // example, sell(1, 2, 3, 50, 10) writes JE=150 with a cost of 10 per unit.
    return doc("XSKDZB", "XSKD", id, day, QStringLiteral("KHID=1, XSLX=2, CKID=1, JE=%1").arg(sl * price),
               {QStringLiteral("CKID=1, HPID=%1, SL=%2, DJ=%3, CBDJ=%4, NSL=100").arg(goods).arg(sl).arg(price).arg(cost)});
}

// Orders of goods 1 by customer 1 and from supplier 1.
QStringList salesOrder(int id)
{
    // A fixed order dated day 1: five units of goods 1 at 10, with total 50.
    return doc("XSDDZB", "XSDD", id, 1, "KHID=1, JE=50", {"HPID=1, SL=5, DJ=10, NSL=100"});
}

QStringList purchaseOrder(int id)
{
    // The same fixed order on the purchase side, for supplier 1.
    return doc("CGDDZB", "CGDD", id, 1, "GYSID=1, JE=50", {"HPID=1, SL=5, DJ=10, NSL=100"});
}

// An invoice or a purchase receipt whose line was taken from the order with ID `order`.
QStringList invoiceFromOrder(int id, int order)
{
    // A sale of 3 at 50 on day 2 with zero cost. It is followed in the same call by an update that
    // points every line of this invoice at the order.
    return sell(id, 2, 3, 50, 0) << upd("XSKD", QStringLiteral("DDID=%1").arg(order), QStringLiteral("ZBID=%1").arg(id));
}

QStringList receiptFromOrder(int id, int order)
{
    // A purchase of 5 at 10 on day 2. It is followed in the same call by an update that points its
    // lines at the purchase order.
    return buy(id, 2, 5, 10) << upd("CGSH", QStringLiteral("DDID=%1").arg(order), QStringLiteral("ZBID=%1").arg(id));
}

// Each (invoice, amount) pair becomes one allocation line. FKLX is 2 when there are no lines,
// which gives an advance receipt, and 1 otherwise. A negative invoice ID reaches an opening item,
// as the scenarios below use it.
QStringList receipt(int id, int day, double je, const QList<QPair<int, double>> &allocations, int customer = 1)
{
    QStringList lines;
    for (const auto &[invoice, amount] : allocations)
        lines << QStringLiteral("DDID=%1, JE=%2").arg(invoice).arg(amount);
    return doc("XSSKZB", "XSSK", id, day,
               QStringLiteral("KHID=%1, FKLX=%2, SFKFSID=1, ZHID=1, JE=%3").arg(customer).arg(lines.isEmpty() ? 2 : 1).arg(je),
               lines);
}

// Builds a payment to supplier 1 in the same way as receipt. Each pair names a purchase receipt,
// and FKLX is 2 when there are no allocations.
QStringList payment(int id, int day, double je, const QList<QPair<int, double>> &allocations)
{
    QStringList lines;
    for (const auto &[receiptId, amount] : allocations)
        lines << QStringLiteral("DDID=%1, JE=%2").arg(receiptId).arg(amount);
    return doc("CGFKZB", "CGFK", id, day,
               QStringLiteral("GYSID=1, FKLX=%1, SFKFSID=1, ZHID=1, JE=%2").arg(lines.isEmpty() ? 2 : 1).arg(je), lines);
}

// Appends b to a copy of a, so the caller's lists are left as they were. One scenario uses it to
// put a line before its header in a single call.
QStringList operator+(QStringList a, const QStringList &b)
{
    a << b;
    return a;
}

// One call to apply. Every statement in sql is expected to commit together or be refused together.
struct Step {
    QStringList sql;
    const char *refusal = nullptr; // part of the expected refusal message; nullptr: must commit
};

// One expected figure. The test runs SELECT column FROM table WHERE where and requires a non-null
// first value within 0.0005 of value. The column may be an expression such as count(*) or min(DJ).
struct Expect {
    const char *table, *column;
    QString where;
    double value;
};

// A named sequence of steps applied to fresh books, followed by the figures expected afterwards.
struct Scenario {
    const char *name;
    QList<Step> steps;
    QList<Expect> expect;
};

// Reads the closing stock JCS of one warehouse and goods pair from HPKC.
Expect stock(int ck, int hp, double v) { return {"HPKC", "JCS", QStringLiteral("CKID=%1 AND HPID=%2").arg(ck).arg(hp), v}; }
Expect goods(const char *column, int id, double v) { return {"HP", column, QStringLiteral("ID=%1").arg(id), v}; }
Expect customer(const char *column, int id, double v) { return {"KH", column, QStringLiteral("ID=%1").arg(id), v}; }
Expect supplier(const char *column, int id, double v) { return {"GYS", column, QStringLiteral("ID=%1").arg(id), v}; }
// Reads the closing balance QMJE of one account.
Expect account(int id, double v) { return {"ZH", "QMJE", QStringLiteral("ID=%1").arg(id), v}; }
Expect collected(int invoice, double v) { return {"XSKDZB", "YSJE", QStringLiteral("ID=%1").arg(invoice), v}; }
Expect paid(int receiptId, double v) { return {"CGSHZB", "YFJE", QStringLiteral("ID=%1").arg(receiptId), v}; }
// count(*) always yields a row, so a count of 0 is a value the test can compare rather than a
// missing row.
Expect rowCount(const char *table, const QString &where, double v) { return {table, "count(*)", where, v}; }

QList<Scenario> scenarios()
{
    // The hand-worked figures in the comments start from the books openBooks gives, with account 1
    // opening at 1000. A step with refusal text must be refused, and its writes must leave no
    // trace; for example, the over-allocation scenario expects receipts 1 and 3 to be absent. The
    // list is rebuilt on each call, and built the same way every time, so an index from
    // scenario_data still picks the same scenario.
    return {
        {"purchase receipt on account",
         {{buy(1, 1, 10, 10)}},
         {stock(1, 1, 10),            // no HPKC row before: inserted with QCS 0, JCS 0 + 10
          goods("JQJ", 1, 10),        // stock was 0: the receipt sets the cost, 10
          goods("JJ", 1, 10), goods("JJJ", 1, 0), // JJJ := old JJ 0, JJ := 10
          supplier("QMJE", 1, 100),   // credit: payable + 100
          account(1, 1000)}},         // no cash moved: opening 1000
        {"cash purchase receipt",
         {{doc("CGSHZB", "CGSH", 1, 1, "GYSID=1, CGLX=1, ZHID=1, CKID=1, JE=100", {"CKID=1, HPID=1, SL=10, DJ=10, NSL=100"})}},
         {stock(1, 1, 10), supplier("QMJE", 1, 0), account(1, 900)}}, // 1000 - 100
        {"purchase cost after discount",
         {{doc("CGSHZB", "CGSH", 1, 1, "GYSID=1, CGLX=2, CKID=1, JE=80", {"CKID=1, HPID=1, SL=10, DJ=10, NSL=80"})}},
         {goods("JQJ", 1, 8),         // 10 x 80 / 100 a unit
          goods("JJ", 1, 10)}},       // the price, not the cost
        {"purchase return for cash and to the advance",
         {{buy(1, 1, 10, 10)},
          {doc("CGTHZB", "CGTH", 1, 2, "GYSID=1, CKID=1, THLX=1, ZHID=1, JE=40", {"CKID=1, HPID=1, SL=4, DJ=10, NSL=100"})},
          {doc("CGTHZB", "CGTH", 2, 3, "GYSID=1, CKID=1, THLX=2, JE=20", {"CKID=1, HPID=1, SL=2, DJ=10, NSL=100"})}},
         {stock(1, 1, 4),             // 10 - 4 - 2
          goods("JQJ", 1, 10),        // issues at the average
          account(1, 1040),           // 1000 + 40 refunded in cash
          supplier("QMJE", 1, 100), supplier("YXJE", 1, 20)}}, // the second refund goes to the advance
        {"payment allocates to a receipt, the rest to the advance",
         {{buy(1, 1, 10, 10)}, {payment(1, 2, 70, {{1, 60}})}},
         {paid(1, 60), supplier("QMJE", 1, 40), // 100 - 60
          supplier("YXJE", 1, 10),              // 70 - 60
          account(1, 930)}},                    // 1000 - 70
        {"credit and cash sales",
         {{buy(1, 1, 10, 10)},
          {sell(1, 2, 3, 50, 10)},
          {doc("XSKDZB", "XSKD", 2, 3, "KHID=1, XSLX=1, ZHID=2, CKID=1, JE=100", {"CKID=1, HPID=1, SL=2, DJ=50, CBDJ=10, NSL=100"})}},
         {stock(1, 1, 5),             // 10 - 3 - 2
          goods("JQJ", 1, 10),
          customer("QMJE", 1, 150),   // only the credit sale, 3 x 50
          account(2, 100),            // the cash sale
          collected(1, 0), collected(2, 0)}}, // a cash sale is never marked collected
        {"sales returns blend in at their cost",
         {{buy(1, 1, 10, 10)},
          {doc("XSTHZB", "XSTH", 1, 2, "KHID=1, CKID=1, THLX=2, JE=100", {"CKID=1, HPID=1, SL=2, DJ=50, CBDJ=13, NSL=100"})},
          {doc("XSTHZB", "XSTH", 2, 3, "KHID=1, CKID=1, THLX=1, ZHID=1, JE=50", {"CKID=1, HPID=1, SL=1, DJ=50, CBDJ=10.5, NSL=100"})}},
         {stock(1, 1, 13),            // 10 + 2 + 1
          goods("JQJ", 1, 10.5),      // (10 x 10 + 2 x 13) / 12 = 10.5, then (12 x 10.5 + 10.5) / 13 = 10.5
          customer("YXJE", 1, 100),   // refund kept as advance
          account(1, 950)}},          // 1000 - 50 refunded in cash
        {"receipts: allocation, advance, using the advance",
         {{sell(1, 1, 3, 50, 0)},
          {receipt(1, 2, 100, {{1, 100}})},
          {receipt(2, 3, 30, {})},              // advance receipt, no lines
          {receipt(3, 4, 20, {{1, 50}})}},      // 20 received + 30 of the advance
         {collected(1, 150),                    // 100 + 50
          customer("QMJE", 1, 0),               // 150 - 100 - 50
          customer("YXJE", 1, 0),               // 0 + 30 + (20 - 50)
          account(1, 1150)}},                   // 1000 + 100 + 30 + 20
        {"stock documents: requisition, material return, product receipt, count",
         {{buy(1, 1, 10, 10)},
          {doc("LLZB", "LL", 1, 2, "CKID=1, JE=40", {"CKID=1, HPID=1, SL=4, DJ=10"})},
          {doc("TLZB", "TL", 1, 3, "CKID=1, JE=32", {"CKID=1, HPID=1, SL=2, DJ=16"})},
          {doc("CPJCZB", "CPJC", 1, 4, "CKID=1, JE=43", {"CKID=1, HPID=1, SL=2, DJ=21.5"})},
          {doc("KCPDZB", "KCPD", 1, 5, "CKID=1, JE=-40.5", {"CKID=1, HPID=1, SL=-3, DJ=13.5"})},
          {doc("KCPDZB", "KCPD", 2, 6, "CKID=1, JE=52.5", {"CKID=1, HPID=1, SL=3, DJ=17.5"})}},
         {stock(1, 1, 10),            // 10 - 4 + 2 + 2 - 3 + 3
          // 10 @ 10; issue 4 (6 @ 10); (6x10 + 2x16)/8 = 11.5; (8x11.5 + 2x21.5)/10 = 13.5;
          // loss 3 (7 @ 13.5); gain (7x13.5 + 3x17.5)/10 = 14.7
          goods("JQJ", 1, 14.7)}},
        {"price adjustment sets the cost; deleting it replays without it",
         {{buy(1, 1, 10, 10)},
          {doc("CHTJZB", "CHTJ", 1, 2, "JE=20", {"HPID=1, SL=10, JDJ=10, DJ=12"})},
          {buy(2, 3, 10, 14)},        // (10 x 12 + 10 x 14) / 20 = 13
          {{del("CHTJZB", "ID=1")}}}, // (10 x 10 + 10 x 14) / 20 = 12
         {goods("JQJ", 1, 12), stock(1, 1, 20), rowCount("CHTJ", "ZBID=1", 0)}},
        {"transfer between warehouses, changed and deleted",
         {{buy(1, 1, 10, 10)},
          {doc("CKDBZB", "CKDB", 1, 2, "DCCID=1, DRCID=2, JE=40", {"DCCID=1, DRCID=2, HPID=1, SL=4, DJ=10"})},
          {{upd("CKDB", "SL=5", "ZBID=1")}}},
         {stock(1, 1, 5), stock(2, 1, 5), // the row for warehouse 2 was made by the transfer
          goods("JQJ", 1, 10)}},
        {"transfer deleted with its header",
         {{buy(1, 1, 10, 10)},
          {doc("CKDBZB", "CKDB", 1, 2, "DCCID=1, DRCID=2, JE=40", {"DCCID=1, DRCID=2, HPID=1, SL=4, DJ=10"})},
          {{del("CKDBZB", "ID=1")}}},
         {stock(1, 1, 10), stock(2, 1, 0), rowCount("CKDB", "ZBID=1", 0)}},
        {"lending out and getting back: other stock change and its returns",
         {{buy(1, 1, 10, 10)},
          {doc("QTKCBDZB", "QTKCBD", 1, 2, "CKID=1, CRLX=1, JE=50", {"CKID=1, CRLX=1, HPID=1, SL=5, DJ=10"})},
          {{ins("THGC", "ZBID=1, HH=1, RQ=@3, HPID=1, SL=2, DJ=10")}},
          {{ins("THGC", "ZBID=1, HH=2, RQ=@4, HPID=1, SL=1, DJ=10")}},
          {{upd("QTKCBD", "DJ=12", "ZBID=1")}}}, // reaches the return lines at save
         {stock(1, 1, 8),             // 10 - 5 + 2 + 1
          {"QTKCBD", "THSL", "ZBID=1", 3}, // 2 + 1 returned
          {"THGC", "min(DJ)", "ZBID=1", 12},
          // 10 @ 10; lend 5 (5 @ 10); back 2 @ 12: (50 + 24)/7; back 1 @ 12: (74 + 12)/8 = 10.75
          goods("JQJ", 1, 10.75)}},
        {"other stock change turned inbound flips its returns",
         {{buy(1, 1, 10, 10)},
          {doc("QTKCBDZB", "QTKCBD", 1, 2, "CKID=1, CRLX=1, JE=60", {"CKID=1, CRLX=1, HPID=1, SL=5, DJ=12"})},
          {{ins("THGC", "ZBID=1, HH=1, RQ=@3, HPID=1, SL=3, DJ=12")}},
          {{upd("QTKCBDZB", "CRLX=2", "ID=1"), upd("QTKCBD", "CRLX=2", "ZBID=1")}}},
         {stock(1, 1, 12),            // 10 + 5 - 3
          goods("JQJ", 1, 32.0 / 3)}}, // 10 @ 10; in 5 @ 12: 160 / 15; the return goes out at the average
        {"deleting an other stock change deletes its returns",
         {{buy(1, 1, 10, 10)},
          {doc("QTKCBDZB", "QTKCBD", 1, 2, "CKID=1, CRLX=1, JE=50", {"CKID=1, CRLX=1, HPID=1, SL=5, DJ=10"})},
          {{ins("THGC", "ZBID=1, HH=1, RQ=@3, HPID=1, SL=2, DJ=10")}},
          {{del("QTKCBDZB", "ID=1")}}},
         {stock(1, 1, 10), rowCount("THGC", "ZBID=1", 0), rowCount("QTKCBD", "ZBID=1", 0), goods("JQJ", 1, 10)}},
        {"deleting a receipt replays the cost",
         {{buy(1, 1, 10, 5)}, {buy(2, 3, 10, 7)}, {sell(1, 4, 5, 9, 6)}, {{del("CGSHZB", "ID=2")}}},
         {goods("JQJ", 1, 5),         // replay: 10 @ 5, sell 5: 5 (reversing the receipt would give 4)
          stock(1, 1, 5), goods("JJ", 1, 5), goods("JJJ", 1, 0)}},
        {"back-dated receipt replays the later history",
         {{buy(1, 5, 10, 5)}, {sell(1, 6, 10, 9, 5)}, {buy(2, 7, 10, 8)}, {buy(3, 1, 10, 2)}},
         // day 1: 10 @ 2; day 5: (20 + 50)/20 = 3.5; day 6: 10 left; day 7: (35 + 80)/20 = 5.75
         {goods("JQJ", 1, 5.75), stock(1, 1, 20),
          goods("JJ", 1, 8), goods("JJJ", 1, 5)}}, // purchase order by date: 2, 5, 8
        {"moving a receipt to a later date",
         {{buy(1, 3, 10, 7)}, {buy(2, 1, 10, 5)}, {sell(1, 2, 10, 9, 5)},
          {{upd("CGSHZB", "RQ=@4", "ID=2"), upd("CGSH", "RQ=@4", "ZBID=2")}}},
         // day 2: sell 10 (Q -10); day 3: Q <= 0 so the cost restarts at 7 (Q 0); day 4: restarts at 5
         {goods("JQJ", 1, 5), stock(1, 1, 10)}},
        {"a sale before any stock is accepted",
         {{sell(1, 1, 5, 9, 0)}},
         {stock(1, 1, -5), customer("QMJE", 1, 45)}},
        {"starting cost entered with the goods survives sales",
         {{{upd("HP", "JQJ=8", "ID=1")}}, {sell(1, 1, 2, 9, 8)}},
         {goods("JQJ", 1, 8), stock(1, 1, -2)}},
        {"opening stock and value give the starting cost",
         {{{ins("HPKC", "CKID=1, HPID=1, QCS=10, JCS=0"), upd("HP", "QCJE=50, QCJQJ=5", "ID=1")}},
          {buy(1, 1, 10, 7)},
          {{upd("HPKC", "JCS=999", "CKID=1 AND HPID=1")}}}, // a stale write by the goods dialog
         {stock(1, 1, 20),            // 10 opening + 10 bought; the 999 is overwritten
          goods("JQJ", 1, 6)}},       // (10 x 5 + 10 x 7) / 20
        {"latest and previous purchase price",
         {{{upd("HP", "JJ=3, JJJ=2", "ID=1")}}, {buy(1, 1, 1, 10)}, {buy(2, 2, 1, 12)}, {{del("CGSHZB", "ID=2")}}},
         {goods("JJ", 1, 10), goods("JJJ", 1, 3)}}, // back to the pair after the first receipt
        {"latest prices go back to the entered ones",
         {{{upd("HP", "JJ=3, JJJ=2", "ID=1")}}, {buy(1, 1, 1, 10)}, {{del("CGSHZB", "ID=1")}}},
         {goods("JJ", 1, 3), goods("JJJ", 1, 2)}},
        {"changing an invoice's quantity and warehouse",
         {{buy(1, 1, 10, 10)}, {sell(1, 2, 3, 50, 10)},
          {{upd("XSKD", "SL=5, CKID=2", "ZBID=1"), upd("XSKDZB", "JE=250, CKID=2", "ID=1")}}},
         {stock(1, 1, 10), stock(2, 1, -5), customer("QMJE", 1, 250)}},
        {"moving an invoice to another customer",
         {{sell(1, 1, 1, 100, 0)}, {{upd("XSKDZB", "KHID=2", "ID=1")}}},
         {customer("QMJE", 1, 0), customer("QMJE", 2, 100)}},
        {"orders never post",
         {{doc("XSDDZB", "XSDD", 1, 1, "KHID=1, JE=50", {"HPID=1, SL=5, DJ=10, NSL=100"})},
          {doc("CGDDZB", "CGDD", 1, 1, "GYSID=1, JE=50", {"HPID=1, SL=5, DJ=10, NSL=100"})}},
         {rowCount("HPKC", "HPID=1", 0), customer("QMJE", 1, 0), supplier("QMJE", 1, 0)}},
        {"expenses, other income and bank transfers",
         {{doc("FYKZZB", "FYKZ", 1, 1, "SFKFSID=1, ZHID=1, JE=30", {"SRZCLBID=1, JE=30"})},
          {doc("QTSRZB", "QTSR", 1, 1, "SFKFSID=1, ZHID=2, JE=20", {"SRZCLBID=2, JE=20"})},
          {{ins("YHCKQK", "ID=1, RQ=@2, ZCZHID=1, ZRZHID=2, JE=100")}},
          {{del("FYKZZB", "ID=1")}},
          {{upd("ZH", "QCJE=500", "ID=1")}}},
         {account(1, 400),            // 500 opening - 100 transferred out (the expense was deleted)
          account(2, 120),            // 20 income + 100 transferred in
          rowCount("FYKZ", "ZBID=1", 0)}},
        {"a client's write to a balance is overwritten",
         {{sell(1, 1, 1, 100, 0)}, {{upd("KH", "QMJE=999, YXJE=5", "ID=1"), upd("ZH", "QMJE=1", "ID=1")}}},
         {customer("QMJE", 1, 100), customer("YXJE", 1, 0), account(1, 1000)}},
        {"opening receivable kept as an opening item",
         {{{ins("KH", "ID=5, BH='K5', MC='戊公司', DQID=1, QCJE=300")}},
          {{upd("KH", "QCJE=200", "ID=5")}},
          {receipt(1, 1, 50, {{-5, 50}}, 5)}},
         {{"XSKDZB", "JE", "ID=-5 AND RQ IS NULL AND XSLX=2 AND KHID=5", 200},
          rowCount("XSKD", "ZBID=-5", 0),
          collected(-5, 50), customer("QMJE", 5, 150)}}, // 200 opening - 50 collected
        {"opening item removed with its balance",
         {{{ins("KH", "ID=5, BH='K5', MC='戊公司', DQID=1, QCJE=300")}},
          {receipt(1, 1, 50, {{-5, 50}}, 5)},
          {{upd("KH", "QCJE=0", "ID=5")}, "不能删除"},     // collected: refused
          {{del("XSSKZB", "ID=1")}},
          {{upd("KH", "QCJE=0", "ID=5")}}},
         {rowCount("XSKDZB", "ID=-5", 0), customer("QMJE", 5, 0), customer("YXJE", 5, 0)}},
        {"opening payable kept as an opening item",
         {{{ins("GYS", "ID=7, BH='G7', MC='己厂', QCJE=80")}}, {{del("GYS", "ID=7")}}, {{ins("GYS", "ID=8, BH='G8', MC='庚厂', QCJE=60")}}},
         {rowCount("CGSHZB", "ID=-7", 0), {"CGSHZB", "JE", "ID=-8 AND CGLX=2 AND GYSID=8", 60}, supplier("QMJE", 8, 60)}},
        {"over-allocation refused",
         {{sell(1, 1, 1, 100, 0)},
          {receipt(1, 2, 120, {{1, 120}}), "超过总金额"},
          {receipt(2, 2, 60, {{1, 60}})},
          {receipt(3, 3, 50, {{1, 50}}), "超过总金额"},     // 60 + 50 > 100
          {{upd("XSKDZB", "JE=50", "ID=1")}, "超过总金额"}, // the total below what was collected
          {{upd("XSKDZB", "XSLX=1, ZHID=1", "ID=1")}, "现款"},
          {{upd("XSKDZB", "KHID=2", "ID=1")}, "不属于同一客户"},
          {{del("XSKDZB", "ID=1")}, "不能删除"}},
         {collected(1, 60), customer("QMJE", 1, 40), account(1, 1060), rowCount("XSSKZB", "ID IN (1, 3)", 0)}},
        {"payment above the receipt's total refused",
         {{buy(1, 1, 10, 10)}, {payment(1, 2, 150, {{1, 150}}), "超过总金额"}, {{del("CGSHZB", "ID=1")}}},
         {rowCount("CGSHZB", "ID=1", 0), supplier("QMJE", 1, 0), account(1, 1000)}},
        {"allocating more than received plus the advance refused",
         {{sell(1, 1, 1, 100, 0)}, {receipt(1, 2, 10, {}) }, {receipt(2, 3, 20, {{1, 50}}), "可用总金额"}},
         {customer("YXJE", 1, 10), collected(1, 0)}},       // 20 + 10 < 50
        {"a line without its header refused",
         {{{ins("XSKD", "ZBID=99, HH=1, RQ=@1, CKID=1, HPID=1, SL=5, DJ=1, CBDJ=0, NSL=100")}, "不存在"}},
         {rowCount("XSKD", "1=1", 0), rowCount("HPKC", "1=1", 0)}},
        {"a cash document without an account refused",
         {{doc("FYKZZB", "FYKZ", 1, 1, "SFKFSID=1, ZHID=9, JE=30", {"SRZCLBID=1, JE=30"}), "帐户不存在"}},
         {rowCount("FYKZZB", "1=1", 0), account(1, 1000)}},
        {"sales order in use: its deletion refused, nothing deleted",
         {{salesOrder(1)}, {invoiceFromOrder(1, 1)}, {{del("XSDDZB", "ID=1")}, "已有明细资料,不能删除!"}},
         {rowCount("XSDDZB", "ID=1", 1), rowCount("XSDD", "ZBID=1", 1), rowCount("XSKD", "DDID=1", 1)}},
        {"sales order deleted once its invoice is",
         {{salesOrder(1)}, {invoiceFromOrder(1, 1)}, {{del("XSKDZB", "ID=1")}}, {{del("XSDDZB", "ID=1")}}},
         {rowCount("XSDDZB", "ID=1", 0), rowCount("XSDD", "ZBID=1", 0)}},
        {"sales order deleted in the call that deletes its invoice",
         {{salesOrder(1)}, {invoiceFromOrder(1, 1)}, {{del("XSKDZB", "ID=1"), del("XSDDZB", "ID=1")}}},
         {rowCount("XSDDZB", "ID=1", 0), rowCount("XSDD", "ZBID=1", 0), rowCount("XSKD", "1=1", 0)}},
        {"purchase order in use refused, deleted once its receipt is",
         {{purchaseOrder(1)}, {receiptFromOrder(1, 1)},
          {{del("CGDDZB", "ID=1")}, "已有明细资料,不能删除!"},
          {{del("CGSHZB", "ID=1")}},
          {{del("CGDDZB", "ID=1")}}},
         {rowCount("CGDDZB", "ID=1", 0), rowCount("CGDD", "ZBID=1", 0), stock(1, 1, 0)}},
        {"order in use deleted and saved again in one call",
         {{salesOrder(1)}, {invoiceFromOrder(1, 1)},
          {{del("XSDDZB", "ID=1"), salesOrder(1).first()}}}, // the header alone: its lines stay
         {rowCount("XSDDZB", "ID=1", 1), rowCount("XSDD", "ZBID=1", 1)}},
        {"orders without references deleted with their lines",
         {{salesOrder(1)}, {purchaseOrder(1)}, {invoiceFromOrder(1, 2)}, // another order's ID
          {{del("XSDDZB", "ID=1"), del("CGDDZB", "ID=1")}}},
         {rowCount("XSDDZB", "1=1", 0), rowCount("XSDD", "1=1", 0), rowCount("CGDDZB", "1=1", 0),
          rowCount("CGDD", "1=1", 0)}},
        {"header and lines saved in two steps of one call",
         {{QStringList{ins("CGSH", "ZBID=1, HH=1, RQ=@1, CKID=1, HPID=2, SL=4, DJ=3, NSL=100")}
           + QStringList{ins("CGSHZB", "ID=1, DJBH='D1', RQ=@1, GYSID=1, CGLX=2, CKID=1, JE=12")}}},
         {stock(1, 2, 4), goods("JQJ", 2, 3), supplier("QMJE", 1, 12)}},
        {"a day's documents post in the order they were saved, whatever their tables",
         {{buy(1, 5, 10, 10)}, {buy(2, 5, 10, 20)}, // CGSH rows 1 and 2
          {sell(1, 5, 15, 30, 0)},                  // XSKD row 1: saved after both receipts
          {buy(3, 6, 10, 30)}},                     // a later day: continues from the stored figures
         {stock(1, 1, 15),         // 10 + 10 - 15 + 10
          goods("JQJ", 1, 25)}},   // 10 @ 10 and 10 @ 20: 15; sell 15 leaves 5 at 15;
                                   // 10 @ 30: (5 * 15 + 300) / 15
        {"a header whose date is cleared takes its lines out of stock and cost",
         {{buy(1, 1, 10, 10)}, {sell(1, 3, 10, 30, 10)}, {buy(2, 5, 10, 20)}, // sold out, then 10 @ 20: 20
          {{upd("XSKDZB", "RQ=NULL, BZ='作废'", "ID=1")}}},
         {stock(1, 1, 20),          // the sale no longer counts
          goods("JQJ", 1, 15),      // (10 x 10 + 10 x 20) / 20
          customer("QMJE", 1, 300)}}, // the credit sale still owes: the receivables count undated documents
        {"a line deleted on its own: the header total and the balances follow",
         {{doc("XSKDZB", "XSKD", 1, 1, "KHID=1, XSLX=2, CKID=1, JE=130",
               {"CKID=1, HPID=1, SL=2, DJ=40, CBDJ=0, NSL=100", "CKID=1, HPID=2, SL=1, DJ=50, CBDJ=0, NSL=100"})},
          {{del("XSKD", "ZBID=1 AND HH=2")}},
          {doc("FYKZZB", "FYKZ", 1, 1, "SFKFSID=1, ZHID=1, JE=15.56",
               {"SRZCLBID=1, JE=10", "SRZCLBID=1, JE=5.555"})},
          {{del("FYKZ", "ZBID=1 AND HH=1")}}},
         {{"XSKDZB", "JE", "ID=1", 80}, // 2 x 40 left
          customer("QMJE", 1, 80), stock(1, 1, -2), stock(1, 2, 0),
          {"FYKZZB", "JE", "ID=1", 5.56}, // 5.555 rounded to cents
          account(1, 994.44)}},           // 1000 - 5.56
        {"a line deleted with its header in the same call keeps the total the call wrote",
         {{doc("XSKDZB", "XSKD", 1, 1, "KHID=1, XSLX=2, CKID=1, JE=130",
               {"CKID=1, HPID=1, SL=2, DJ=40, CBDJ=0, NSL=100", "CKID=1, HPID=2, SL=1, DJ=50, CBDJ=0, NSL=100"})},
          {{del("XSKD", "ZBID=1 AND HH=2"), upd("XSKDZB", "JE=75", "ID=1")}}},
         {{"XSKDZB", "JE", "ID=1", 75}, customer("QMJE", 1, 75)}},
    };
}

} // namespace

// Table-driven checks of posting results, plus two tests of the check and install calls.
class PostingScenarios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scenario_data();
    void scenario();
    void checkFindsAndRepairsAStaleBalance();
    void installTwiceIsHarmless();
};

// One row per scenario, named by its description and carrying its index in the list.
void PostingScenarios::scenario_data()
{
    QTest::addColumn<int>("index");
    const QList<Scenario> all = scenarios();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

// Applies each step to fresh books and compares the outcome with the step's expectation. A refusal
// only needs to contain the expected text. It then reads each expected figure and finally requires
// the report-only check to find no difference.
void PostingScenarios::scenario()
{
    QFETCH(int, index);
    const Scenario s = scenarios()[index];
    auto db = openBooks();
    for (int i = 0; i < s.steps.size(); ++i) {
        const Step &step = s.steps[i];
        const QString refused = apply(*db, step.sql);
        if (step.refusal) {
            QVERIFY2(refused.contains(QString::fromUtf8(step.refusal)),
                     qPrintable(QStringLiteral("step %1 should be refused (%2), got: %3")
                                    .arg(i + 1).arg(QString::fromUtf8(step.refusal), refused)));
        } else {
            // A step without refusal text must commit, and the failure message carries whatever
            // refusal came back.
            QVERIFY2(refused.isEmpty(), qPrintable(QStringLiteral("step %1 refused: %2").arg(i + 1).arg(refused)));
        }
    }
    for (const Expect &e : s.expect) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(QString::fromLatin1(e.column), QString::fromLatin1(e.table), e.where);
        auto st = db->statement(sql);
        const bool row = st->next();
        // isNull is asked only when a row came back, and a missing row reads as 0. Either case
        // fails the verification below with "no value".
        const bool isNull = row && st->isNull(0);
        const double v = row ? st->real(0) : 0;
        QVERIFY2(row && !isNull, qPrintable(sql + QStringLiteral(": no value")));
        // The tolerance allows for fractional figures such as 32/3 and for stored values rounded
        // to cents.
        QVERIFY2(qAbs(v - e.value) < 0.0005,
                 qPrintable(QStringLiteral("%1 = %2, expected %3").arg(sql).arg(v, 0, 'f', 6).arg(e.value, 0, 'f', 6)));
    }
    // Even when every listed figure matches, a derived column left differing anywhere in the books
    // fails the scenario.
    const QList<CheckDifference> diffs = posting::check(*db, false);
    for (const CheckDifference &d : diffs)
        qWarning() << d.table << d.key << d.column << d.stored << d.expected;
    QVERIFY(diffs.isEmpty());
}

// Builds books in a temporary file, installs posting, and commits master data and one purchase of
// 10 at 10. Each handle closes at the end of its block. A second connection then overwrites stock
// and a supplier balance directly. The check must report exactly those two columns, with HPKC at
// 999 against the expected 10, and GYS expected at 100 from the credit purchase. Repair mode must
// report the same two, and a later report-only check must find nothing.
void PostingScenarios::checkFindsAndRepairsAStaleBalance()
{
    QTemporaryDir dir;
    const QString location = testdb::newDatabaseLocation(dir.filePath(QStringLiteral("books.db")));
    {
        auto db = store::Database::open(location);
        posting::install(*db);
        QCOMPARE(apply(*db, masterData()), QString());
        QCOMPARE(apply(*db, buy(1, 1, 10, 10)), QString());
    }
    {
        // Another program writes behind the server's back: a connection that does not post.
        auto other = store::Database::open(location);
        // Both updates go in one exec call on a connection that never had posting installed.
        other->exec("UPDATE HPKC SET JCS = 999 WHERE HPID = 1; UPDATE GYS SET QMJE = 1 WHERE ID = 1");
    }

    auto db = store::Database::open(location);
    QList<CheckDifference> diffs = posting::check(*db, false);
    QCOMPARE(diffs.size(), 2);
    // The two differences are matched by table, so their order in the list does not matter.
    for (const CheckDifference &d : diffs) {
        if (d.table == QLatin1String("HPKC")) {
            QCOMPARE(d.key, QStringLiteral("CKID=1, HPID=1"));
            QCOMPARE(d.column, QStringLiteral("JCS"));
            QCOMPARE(d.stored.toDouble(), 999.0);
            QCOMPARE(d.expected.toDouble(), 10.0);
        } else {
            QCOMPARE(d.table, QStringLiteral("GYS"));
            QCOMPARE(d.expected.toDouble(), 100.0);
        }
    }
    QCOMPARE(posting::check(*db, true).size(), 2); // repair reports what it wrote
    QVERIFY(posting::check(*db, false).isEmpty());
}

// Calls install again on books from openBooks. A purchase must still commit afterwards, and the
// check must find no difference.
void PostingScenarios::installTwiceIsHarmless()
{
    auto db = openBooks();
    posting::install(*db);
    QCOMPARE(apply(*db, buy(1, 1, 10, 10)), QString());
    QVERIFY(posting::check(*db, false).isEmpty());
}

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(PostingScenarios)
#include "tst_posting_scenarios.moc"
