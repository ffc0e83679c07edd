// The movement and ledger queries, by the rows they return on a small book
// worked out by hand.

#include "ReportsFixture.h"

#include "documents/ViewDocument.h"
#include "reports/sql/ReportSql.h"

#include <QtTest>

using namespace jxc;
using namespace jxc::reports::sql;

namespace {

// Bounds of the month that the hand-worked expectations below cover.
const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 31);

// Documents of the other kinds, on top of the sales of the book.
QStringList otherDocuments()
{
    // Extra documents for the fixture to insert, with date literals in # delimiters. The
    // receivable opening row has no RQ, which makes it undated for the ledger and ageing queries.
    return {
        "insert into GYS (ID, BH, MC) values (1, 'G01', '供应一厂')",
        // purchase on credit 100 x 5 into 主仓库, cash return of 10
        "insert into CGSHZB (ID, DJBH, RQ, GYSID, CGLX, CKID, SFKFSID, ZHID, JE) values "
        "(1, 'CS2612020001', #2026-12-02#, 1, 2, 1, 1, 1, 500)",
        "insert into CGSH (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (1, 1, #2026-12-02#, 1, 1, 100, 5, 100)",
        "insert into CGTHZB (ID, DJBH, RQ, GYSID, CKID, THLX, SFKFSID, ZHID, JE) values "
        "(1, 'CT2612040001', #2026-12-04#, 1, 1, 1, 1, 1, 10)",
        "insert into CGTH (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (1, 1, #2026-12-04#, 1, 1, 2, 5, 100)",
        // transfer of 7 from 主仓库 to 二号仓
        "insert into CKDBZB (ID, DJBH, RQ, DCCID, DRCID, JE) values (1, 'DB2612060001', #2026-12-06#, 1, 2, 35)",
        "insert into CKDB (ZBID, HH, RQ, DCCID, DRCID, HPID, SL, DJ) values (1, 1, #2026-12-06#, 1, 2, 1, 7, 5)",
        // stock count: 1 missing in 二号仓
        "insert into KCPDZB (ID, DJBH, RQ, CKID, JE) values (1, 'PD2612070001', #2026-12-07#, 2, -5)",
        "insert into KCPD (ZBID, HH, RQ, CKID, HPID, SL, DJ) values (1, 1, #2026-12-07#, 2, 1, -1, 5)",
        // price adjustment: names no warehouse
        "insert into CHTJZB (ID, DJBH, RQ, JE) values (1, 'TJ2612080001', #2026-12-08#, 0)",
        // a receipt from K001 of 50, and an undated opening receivable of 40
        "insert into XSSKZB (ID, DJBH, RQ, KHID, SFKFSID, ZHID, JE) values (1, 'XS2612090001', #2026-12-09#, 1, 1, 1, 50)",
        "insert into XSKDZB (ID, DJBH, KHID, XSLX, CKID, SFKFSID, ZHID, JE) values (4, 'QC0001', 3, 2, 1, 1, 1, 40)",
        // bank transfer of 300 from 现金帐户 to 工行
        "insert into YHCKQK (ID, RQ, ZCZHID, ZRZHID, JE) values (1, #2026-12-10#, 1, 2, 300)",
        // an expense of 80 (rent) and other income of 15 (scrap)
        "insert into SRZCLB (ID, BH, MC, SRL) values (1, '01', '房租', 2)",
        "insert into SRZCLB (ID, BH, MC, SRL) values (2, '02', '废品', 1)",
        "insert into FYKZZB (ID, DJBH, RQ, SFKFSID, ZHID, JE) values (1, 'FY2612110001', #2026-12-11#, 1, 1, 80)",
        "insert into FYKZ (ZBID, HH, RQ, SRZCLBID, JE) values (1, 1, #2026-12-11#, 1, 80)",
        "insert into QTSRZB (ID, DJBH, RQ, SFKFSID, ZHID, JE) values (1, 'SR2612120001', #2026-12-12#, 1, 2, 15)",
        "insert into QTSR (ZBID, HH, RQ, SRZCLBID, JE) values (1, 1, #2026-12-12#, 2, 15)",
    };
}

// Query row order is not part of what is checked, so both sides are sorted before comparing.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TestReportSql : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // All the test functions only read, so one fixture is built once for the whole class.
    void initTestCase() { m_book = std::make_unique<test::ReportsFixture>(otherDocuments()); }
    void cleanupTestCase() { m_book.reset(); }

    void queries_data();
    void queries();
    void journalTypesOpen();
    void textIsQuotedNotSpliced();

private:
    std::unique_ptr<test::ReportsFixture> m_book;
};

void TestReportSql::queries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");

    // Each row gives a query, the columns to read and the expected rows joined by '|'. Returns
    // appear with negative quantities, and a zero id or a null start date removes that filter.
    const QStringList lineColumns{"LX", "DJBH", "KHID", "SL1"};
    QTest::newRow("sales lines: range, returns negative")
        << SalesLineSql({}, kFirst, kLast) << lineColumns
        << QStringList{"挂帐销售|XK2612010001|1|10.00", "挂帐销售|XK2612010001|1|5.00", "现金销售|XK2612030001|2|2.00",
                       "销售退货|XT2612050001|1|-3.00"};
    // The customer condition filters the sale lines and the return lines alike, so customer 2's
    // cash sale drops out.
    QTest::newRow("sales lines: one customer, both halves filtered")
        << SalesLineSql(LineCondition::key("KHID", 1), kFirst, kLast) << lineColumns
        << QStringList{"挂帐销售|XK2612010001|1|10.00", "挂帐销售|XK2612010001|1|5.00", "销售退货|XT2612050001|1|-3.00"};
    QTest::newRow("sales lines: region name with a quote")
        << SalesLineSql(LineCondition::name("DQMC", "O'Neil区"), kFirst, kLast) << lineColumns
        << QStringList{"现金销售|XK2612030001|2|2.00"};
    // emptyName picks lines with no salesperson, including the return.
    QTest::newRow("sales lines: no salesperson (其他)")
        << SalesLineSql(LineCondition::emptyName("YWY"), kFirst, kLast) << lineColumns
        << QStringList{"现金销售|XK2612030001|2|2.00", "销售退货|XT2612050001|1|-3.00"};
    QTest::newRow("purchase lines") << PurchaseLineSql({}, kFirst, kLast) << QStringList{"LX", "DJBH", "SL1"}
                                    << QStringList{"挂帐采购|CS2612020001|100.00", "采购退货|CT2612040001|-2.00"};

    const QStringList moveColumns{"JCLX", "CKID", "LX", "MC1", "SL1", "JE1"};
    // The transfer shows up once as 7 leaving 主仓库 and once as 7 entering 二号仓. Sales move stock out
    // as negative quantities, and the return moves it back in as positive.
    QTest::newRow("stock movement: all warehouses, transfer twice")
        << StockMovementSql(0, 1, kFirst, kLast) << moveColumns
        << QStringList{"1|1|挂帐采购|供应一厂|100.00|500.00", "1|1|采购退货|供应一厂|-2.00|10.00",
                       "2|1|挂帐销售|甲公司|-10.00|100.00", "2|1|现金销售|乙's公司|-2.00|25.00",
                       "2|1|销售退货|甲公司|3.00|30.00", "2|1|仓库调出|主仓库|-7.00|35.00",
                       "1|2|仓库调入|二号仓|7.00|35.00", "1|2|库存调整|二号仓|-1.00|-5.00"};
    QTest::newRow("stock movement: 二号仓 only, open start")
        << StockMovementSql(2, 0, QDate(), kLast) << moveColumns
        << QStringList{"1|2|仓库调入|二号仓|7.00|35.00", "1|2|库存调整|二号仓|-1.00|-5.00"};
    // With no start date, an earlier sale of 1 from before the range is included.
    QTest::newRow("stock movement: 主仓库 goods 1, open start takes November")
        << StockMovementSql(1, 1, QDate(), kLast) << QStringList{"LX", "SL1"}
        << QStringList{"挂帐采购|100.00", "采购退货|-2.00", "挂帐销售|-1.00", "挂帐销售|-10.00", "现金销售|-2.00",
                       "销售退货|3.00", "仓库调出|-7.00"};

    // Documents on credit move no cash and are absent. The account transfer appears twice: as
    // money in on account 2 and as money out on account 1.
    QTest::newRow("cash ledger: transfer in each account, credit documents absent")
        << CashLedgerSql(0, kFirst, kLast) << QStringList{"LX", "ZHID", "JEA", "JEB"}
        << QStringList{"采购退货|1|10.00|0.00", "销售开单|1|20.00|0.00", "销售收款|1|50.00|0.00",
                       "帐户转入|2|300.00|0.00", "帐户转出|1|0.00|300.00", "费用开支|1|0.00|80.00", "其它收入|2|15.00|0.00"};
    QTest::newRow("cash ledger: one account")
        << CashLedgerSql(2, kFirst, kLast) << QStringList{"LX", "ZHID", "JEA"} << QStringList{"帐户转入|2|300.00", "其它收入|2|15.00"};

    // The undated opening receivable of 40 for customer 3 falls within a bounded range. Sale lines
    // are summed per document: 100 + 50 = 150.
    QTest::newRow("receivable ledger: undated item belongs to the range")
        << ReceivableLedgerSql(0, kFirst, kLast) << QStringList{"LX", "KHID", "JEA", "JEB"}
        << QStringList{"挂帐销售|1|150.00|0.00", "挂帐销售|3|40.00|0.00", "销售退货|1|0.00|30.00",
                       "销售收款|1|0.00|50.00"};
    // With no start date, customer 1's earlier credit sale of 100 is included.
    QTest::newRow("receivable ledger: one customer, open start")
        << ReceivableLedgerSql(1, QDate(), kLast) << QStringList{"LX", "JEA", "JEB"}
        << QStringList{"挂帐销售|100.00|0.00", "挂帐销售|150.00|0.00", "销售退货|0.00|30.00", "销售收款|0.00|50.00"};
    // Age is counted inclusively, so a document dated on the as-of day is 1 day old. An undated
    // item gets 9999.
    QTest::newRow("receivable ageing: 1 day on its date, 9999 undated")
        << ReceivableAgeingSql(0, QDate(2026, 12, 1)) << QStringList{"DJBH", "TS"}
        << QStringList{"QC0001|9999.00", "XK2611200001|12.00", "XK2612010001|1.00"};
    // Only the credit purchase is payable. The purchase return is not listed.
    QTest::newRow("payable ledger") << PayableLedgerSql(0, kFirst, kLast) << QStringList{"LX", "JEA", "JEB"}
                                    << QStringList{"挂帐采购|500.00|0.00"};

    QTest::newRow("income and expense documents")
        << IncomeExpenseDocSql(kFirst, kLast) << QStringList{"LX", "ZHMC", "SFKFSMC", "JEA", "JEB"}
        << QStringList{"费用开支|现金帐户|现金|0.00|80.00", "其它收入|工行|现金|15.00|0.00"};
    QTest::newRow("income and expense lines: one category")
        << IncomeExpenseLineSql(2, kFirst, kLast) << QStringList{"LX", "SRZCLBID", "JEA", "JEB"}
        << QStringList{"其它收入|2|15.00|0.00"};
    // Each source fills one of the three columns and zeroes the others: sale lines in SL1, the
    // expense in FYJE1 and the income in SRJE1.
    QTest::newRow("profit sources: sales lines, returns negative, expense, income")
        << ProfitSourceSql(kFirst, kLast) << QStringList{"SL1", "FYJE1", "SRJE1"}
        << QStringList{"10.00|0.00|0.00", "5.00|0.00|0.00", "2.00|0.00|0.00", "-3.00|0.00|0.00",
                       "0.00|80.00|0.00", "0.00|0.00|15.00"};
    QTest::newRow("customer documents") << CustomerDocumentSql(2, kFirst, kLast) << QStringList{"LX", "DJBH", "MC1"}
                                        << QStringList{"销售开单|XK2612030001|乙's公司"};
    // For this query, key 0 returns no rows instead of every customer's documents.
    QTest::newRow("customer documents: key 0 has none") << CustomerDocumentSql(0, kFirst, kLast)
                                                        << QStringList{"LX"} << QStringList{};
    // A transfer lists both warehouses as "from -> to". The price adjustment names no party and
    // leaves MC1 empty.
    QTest::newRow("journal: transfer names both, price adjustment without party")
        << DocumentJournalSql(QDate(2026, 12, 6), QDate(2026, 12, 8)) << QStringList{"LX", "DJBH", "MC1"}
        << QStringList{"仓库调拨|DB2612060001|主仓库 -> 二号仓", "库存盘点|PD2612070001|二号仓",
                       "存货调价|TJ2612080001|"};
}

void TestReportSql::queries()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    // Runs the query on the shared book and compares only the chosen columns.
    QCOMPARE(sorted(m_book->rows(sql, columns)), sorted(expected));
}

void TestReportSql::journalTypesOpen()
{
    // Every type a report row can carry is one the viewer knows, but the two
    // that have no document form of their own.
    const QStringList types = m_book->rows(StockMovementSql(0, 0, QDate(), kLast), {"LX"})
                              + m_book->rows(CashLedgerSql(0, QDate(), kLast), {"LX"})
                              + m_book->rows(DocumentJournalSql(QDate(2000, 1, 1), kLast), {"LX"})
                              + m_book->rows(ReceivableLedgerSql(0, QDate(), kLast), {"LX"})
                              + m_book->rows(PayableLedgerSql(0, QDate(), kLast), {"LX"});
    // Guards against the queries returning too few rows, which would make the loop below check too
    // little.
    QVERIFY(types.size() > 10);
    // Every row type must have a document opener, except the stock adjustment and price adjustment
    // types.
    for (const QString &lx : types)
        if (lx != QStringLiteral("库存调整") && lx != QStringLiteral("存货调价"))
            QVERIFY2(documents::openerForType(lx), qPrintable(lx));
}

void TestReportSql::textIsQuotedNotSpliced()
{
    // The name contains quotes and an OR clause. The condition must double each quote inside one
    // literal rather than splice the text into the SQL.
    const QString sql = SalesLineSql(LineCondition::name("YWY", "x' or 1=1 or YWY='"), kFirst, kLast);
    QVERIFY(sql.contains(QStringLiteral("YWY = 'x'' or 1=1 or YWY='''")));
    // Run against the book, the query matches no salesperson of that name, so the OR clause did
    // not widen the filter.
    QCOMPARE(m_book->rows(sql, {"LX"}), QStringList{});
}

QTEST_MAIN(TestReportSql)
#include "tst_report_sql.moc"
