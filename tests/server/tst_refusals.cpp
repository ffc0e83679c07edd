// What the server refuses instead of storing: a change another session saved first
// (two sessions on one server), and values no column can hold, through apply updates
// and through SQL statements alike. Each refusal names what it refuses, and nothing
// of the call is stored.

#include "ServerFixture.h"

#include <QTest>

using namespace jxc;

namespace {

// Builds an insert change: the new values go in the values slot and the original row stays empty,
// since nothing was read before.
RowChange insert(Row values) { return {RowChange::Insert, std::move(values), {}}; }
// The original row comes first in the arguments but second in the RowChange, after the new values;
// the server compares that original with what is stored.
RowChange modify(Row original, Row values) { return {RowChange::Modify, std::move(values), std::move(original)}; }

// Midnight UTC of the given day, so the date a case sends does not shift with the local time zone
// of the machine running the test.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

// The message of a call that must be refused; empty when it was not.
template <typename Call>
QString refusal(Call call)
{
    // A per-row error comes back in the ApplyResult, while a refusal of the whole call is thrown;
    // both end up here as one message.
    try {
        const ApplyResult r = call();
        // Only the first row error is reported, prefixed with "row error: " so that
        // badValueThroughApplyUpdates can tell a per-row error from a thrown refusal.
        return r.errorCount ? QStringLiteral("row error: ") + r.errors.first().message : QString();
    } catch (const ServiceError &e) {
        // Any other exception type is not caught here and fails the test function.
        return e.message();
    }
}

// The seed rows the cases rely on: goods 5, customer 1, warehouse 1 and invoice header 7 with
// total 100. setUp splits them on ';', so no value here may contain one.
const QString kSetUp = QStringLiteral(
    "INSERT INTO HPLB (ID, MC) VALUES (1, '五金');"
    "INSERT INTO HP (ID, BH, PM, DW, HPLBID, HPSXID, JQJ, JJ, JJJ, ITMP) VALUES (5, 'A5', '螺丝', '个', 1, 1, 0, 0, 0, 0);"
    "INSERT INTO DQ (ID, MC) VALUES (1, '华东');"
    "INSERT INTO KH (ID, BH, MC, DQID, QCJE, QMJE, YXJE, ITMP) VALUES (1, 'K1', '甲公司', 1, 0, 0, 0, 0);"
    "INSERT INTO CK (ID, XH, MC) VALUES (1, 1, '主仓');"
    "INSERT INTO XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, JE) VALUES (7, 'XD0001', 45000, 1, 2, 1, 100);");

void setUp(ServerFixture &server)
{
    // SkipEmptyParts drops the empty piece after the final ';', which would otherwise be run as an
    // empty statement.
    for (const QString &sql : kSetUp.split(u';', Qt::SkipEmptyParts))
        server.exec(sql);
}

} // namespace

class TestRefusals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changedMeanwhile_data();
    void changedMeanwhile();
    void badValueThroughApplyUpdates_data();
    void badValueThroughApplyUpdates();
    void badValueThroughSql_data();
    void badValueThroughSql();
};

// Two sessions read the same row; the first saves, then the second saves from the
// same original. Columns: the provider, its fields, the row as both read it, the
// first's values, the second's values, then whether the second is refused and the
// query that shows what is stored.
void TestRefusals::changedMeanwhile_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Row>("read");
    QTest::addColumn<Row>("first");
    QTest::addColumn<Row>("second");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QStringList goods{"ID", "PM", "DW"};
    const QStringList header{"ID", "DJBH", "JE"};
    const QStringList customer{"ID", "MC", "QMJE", "ITMP"};
    for (const char *t : {"local", "tcp"}) {
        // Names each row "<case> <transport>" and streams the transport first, so the values
        // chained after it fill the remaining columns in the order declared above.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", name, t) << QString::fromLatin1(t); };
        // Both sessions change PM from the same original "螺丝". The second is refused and the first
        // session's "A改" is what stays stored.
        row("same name overwritten") << "pHp" << goods << Row{qint64(5), "螺丝", "个"} << Row{qint64(5), "A改", "个"}
                                     << Row{qint64(5), "B改", "个"} << true << "SELECT PM FROM HP WHERE ID = 5" << "A改";
        // The same kind of clash on the header total. The first save of 120 stays, and the stored
        // number reads back as the text "120".
        row("same total overwritten") << "pXskdzb" << header << Row{qint64(7), "XD0001", 100.0}
                                      << Row{qint64(7), "XD0001", 120.0} << Row{qint64(7), "XD0001", 130.0} << true
                                      << "SELECT JE FROM XSKDZB WHERE ID = 7" << "120";
        // The second session sends PM unchanged from what it read and changes only DW, so no
        // column it changed was changed meanwhile. Both edits survive as "A改/箱".
        row("other columns both kept") << "pHp" << goods << Row{qint64(5), "螺丝", "个"} << Row{qint64(5), "A改", "个"}
                                       << Row{qint64(5), "螺丝", "箱"} << false
                                       << "SELECT PM || '/' || DW FROM HP WHERE ID = 5" << "A改/箱";
        // The first save differs from the read value only in letter case, and the second save is
        // still refused, so the comparison tells "bolt" from "Bolt".
        row("letter case counts") << "pHp" << goods << Row{qint64(5), "bolt", "个"} << Row{qint64(5), "Bolt", "个"}
                                  << Row{qint64(5), "bolt M6", "个"} << true << "SELECT PM FROM HP WHERE ID = 5" << "Bolt";
        // The write-back counter and the kept balance are no user's change.
        row("counter and balance not compared") << "pKh" << customer << Row{qint64(1), "甲公司", 0.0, qint64(0)}
                                                << Row{qint64(1), "甲公司", 0.0, qint64(1)}
                                                << Row{qint64(1), "甲公司A", 5.0, qint64(1)} << false
                                                << "SELECT MC || '/' || ITMP FROM KH WHERE ID = 1" << "甲公司A/1";
    }
}

void TestRefusals::changedMeanwhile()
{
    QFETCH(QString, transport);
    QFETCH(QString, provider);
    QFETCH(QStringList, fields);
    QFETCH(Row, read);
    QFETCH(Row, first);
    QFETCH(Row, second);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    ServerFixture server(transport);
    setUp(server);
    // The seed stores "螺丝". This case's original reads "bolt", so the stored row is set to match
    // before either session saves.
    if (read.at(1) == QStringLiteral("bolt"))
        server.exec("UPDATE HP SET PM = 'bolt' WHERE ID = 5");
    // Two separate sessions on one server, so the second saves from an original that the first has
    // already overwritten.
    auto one = server.connectAsAdministrator();
    auto two = server.connectAsAdministrator();
    // The first save must go through untouched. Its change log holds only the modify of the case's
    // row.
    QCOMPARE(refusal([&] { return one->applyUpdates(ServerObject::Datas, {{provider, fields, {modify(read, first)}}}, 0); }),
             QString());
    // The second call also adds a region: refused, it is not stored either.
    const QString message = refusal([&] {
        // The region insert comes first in the same call. If the later modify is refused, the
        // check below shows that the insert was rolled back with it.
        return two->applyUpdates(ServerObject::Datas,
                                 {{"pDq", {"ID", "MC"}, {insert({qint64(2), "华南"})}}, {provider, fields, {modify(read, second)}}},
                                 -1);
    });
    if (refused) {
        QCOMPARE(message, QStringLiteral("该资料已被其他用户修改，请刷新后再试。"));
        // Region 2 exists only if part of the refused call was kept.
        QCOMPARE(server.value("SELECT count(*) FROM DQ WHERE ID = 2").toInt(), 0);
    } else {
        QCOMPARE(message, QString());
    }
    // Checked whether or not the second save was refused: the stored value must be the one each
    // case names.
    QCOMPARE(server.value(stored).toString(), expected);
}

// A header with one bad value, or a good header with a bad line: the call is refused
// and neither is stored.
void TestRefusals::badValueThroughApplyUpdates_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Row>("values");
    QTest::addColumn<QStringList>("named"); // what the message must name
    const QStringList header{"ID", "DJBH", "RQ", "KHID", "XSLX", "CKID", "JE"};
    const QStringList line{"ZBID", "HH", "RQ", "CKID", "HPID", "SL", "DJ", "NSL"};
    const QDateTime d = day(2024, 5, 7);
    for (const char *t : {"local", "tcp"}) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", name, t) << QString::fromLatin1(t); };
        // Thirty-eight '9' characters as the invoice number. The message must contain each listed
        // piece, the table and column among them.
        row("number of 38 bytes") << "pXskdzb" << header
                                  << Row{qint64(8), QString(38, u'9'), d, qint64(1), qint64(2), qint64(1), 10.0}
                                  << QStringList{"XSKDZB", "DJBH", "12", "99999"};
        // A null QDateTime sent as the invoice date.
        row("impossible date") << "pXskdzb" << header
                               << Row{qint64(8), "XD0002", QDateTime(), qint64(1), qint64(2), qint64(1), 10.0}
                               << QStringList{"XSKDZB", "RQ", "日期"};
        // A date sent as a plain number far beyond any date the column can hold.
        row("date serial 1e300") << "pXskdzb" << header
                                 << Row{qint64(8), "XD0002", 1e300, qint64(1), qint64(2), qint64(1), 10.0}
                                 << QStringList{"XSKDZB", "RQ", "1e+300"};
        // The line number HH sent as a double too large for an integer column.
        row("line number 1e30") << "pXskd" << line << Row{qint64(9), 1e30, d, qint64(1), qint64(5), 1.0, 10.0, 100.0}
                                << QStringList{"XSKD", "HH", "1e+30"};
        row("quantity 1e300") << "pXskd" << line << Row{qint64(9), qint64(1), d, qint64(1), qint64(5), 1e300, 10.0, 100.0}
                              << QStringList{"XSKD", "SL", "1e+300"};
        // Goods get only the four fields listed, with a name of 2000 characters.
        row("name of 2000 characters") << "pHp" << QStringList{"ID", "BH", "PM", "HPLBID"}
                                       << Row{qint64(6), "A6", QString(2000, u'钉'), qint64(1)}
                                       << QStringList{"HP", "PM", "40"};
        // A string where the quantity column takes a number.
        row("text for a number") << "pXskd" << line << Row{qint64(9), qint64(1), d, qint64(1), qint64(5), "ten", 10.0, 100.0}
                                 << QStringList{"XSKD", "SL", "ten"};
    }
}

void TestRefusals::badValueThroughApplyUpdates()
{
    QFETCH(QString, transport);
    QFETCH(QString, provider);
    QFETCH(QStringList, fields);
    QFETCH(Row, values);
    QFETCH(QStringList, named);
    ServerFixture server(transport);
    setUp(server);
    auto client = server.connectAsAdministrator();
    // A valid header, ID 9, sent ahead of the bad change in the same call. Without all-or-nothing
    // storing, XSKDZB would count 2 afterwards.
    const ChangeLog good{"pXskdzb", {"ID", "DJBH", "RQ", "KHID", "XSLX", "CKID", "JE"},
                         {insert({qint64(9), "XD0009", day(2024, 5, 7), qint64(1), qint64(2), qint64(1), 10.0})}};
    const QString message = refusal([&] {
        return client->applyUpdates(ServerObject::Datas, {good, {provider, fields, {insert(values)}}}, -1);
    });
    for (const QString &part : named)
        QVERIFY2(message.contains(part), qPrintable(message));
    // The refusal has to be thrown for the whole call, not reported as an error of one row.
    QVERIFY2(!message.startsWith(QLatin1String("row error")), qPrintable(message));
    // The 1 is the seeded header 7. Neither the good header 9 nor a bad header 8 may be stored.
    QCOMPARE(server.value("SELECT count(*) FROM XSKDZB").toInt(), 1);
    QCOMPARE(server.value("SELECT count(*) FROM XSKD").toInt(), 0);
    // Only the seeded goods 5 remain, so the goods with the long name was not added.
    QCOMPARE(server.value("SELECT count(*) FROM HP").toInt(), 1);
}

void TestRefusals::badValueThroughSql_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("named");
    for (const char *t : {"local", "tcp"}) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", name, t) << QString::fromLatin1(t); };
        // The 38-character number is spliced into the statement text. The date is written as a
        // #...# literal.
        row("insert a number of 38 bytes")
            << "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, JE) values (8, '" + QString(38, u'9')
                   + "', #2024-05-07#, 1, 2, 1, 10)"
            << QStringList{"XSKDZB", "DJBH", "12"};
        row("update a name to 2000 characters") << "update HP set PM = '" + QString(2000, u'钉') + "' where ID = 5"
                                                << QStringList{"HP", "PM", "40"};
        // Only the table and column are required in this message, not the number's text.
        row("line number 1e30") << "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (7, 1e30, #2024-05-07#, 1, 5, 1, 10, 100)"
                                << QStringList{"XSKD", "HH"};
        row("quantity 1e300") << "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (7, 1, #2024-05-07#, 1, 5, 1e300, 10, 100)"
                              << QStringList{"XSKD", "SL", "1e+300"};
        row("date serial 1e300") << "update XSKDZB set RQ = 1e300 where ID = 7" << QStringList{"XSKDZB", "RQ"};
        // ZHID of header 7 is set to 70000. The check after the statement expects ZHID still null.
        row("small integer out of range") << "update XSKDZB set ZHID = 70000 where ID = 7"
                                          << QStringList{"XSKDZB", "ZHID", "70000"};
        // An empty list: the case checks only that the statement is refused and that nothing
        // changes.
        row("impossible date literal") << "update XSKDZB set RQ = #2024-02-30# where ID = 7" << QStringList{};
    }
}

void TestRefusals::badValueThroughSql()
{
    QFETCH(QString, transport);
    QFETCH(QString, sql);
    QFETCH(QStringList, named);
    ServerFixture server(transport);
    setUp(server);
    auto client = server.connectAsAdministrator();
    // Stays empty when execute throws nothing, which the next check turns into a "not refused"
    // failure.
    QString message;
    try {
        client->execute(ServerObject::Datas, "pTmp", sql);
    } catch (const ServiceError &e) {
        message = e.message();
    }
    QVERIFY2(!message.isEmpty(), "not refused");
    for (const QString &part : named)
        QVERIFY2(message.contains(part), qPrintable(message));
    // Header 7 must keep its seeded number and date serial, with ZHID still null, whichever update
    // a case tried.
    QCOMPARE(server.value("SELECT count(*) FROM XSKDZB WHERE DJBH = 'XD0001' AND RQ = 45000 AND ZHID IS NULL").toInt(), 1);
    QCOMPARE(server.value("SELECT count(*) FROM XSKD").toInt(), 0);
    // Goods 5 keeps its seeded name after the 2000-character update.
    QCOMPARE(server.value("SELECT PM FROM HP WHERE ID = 5").toString(), QStringLiteral("螺丝"));
}

QTEST_GUILESS_MAIN(TestRefusals)
#include "tst_refusals.moc"
