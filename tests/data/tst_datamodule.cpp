// The data module TData against the in-process server on a fresh database with
// fixture rows: its datasets, next identifiers, converters, calculated columns,
// the SQL helpers and a save refused for a duplicate ID.

#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "server/net/LocalService.h"

#include <QTemporaryDir>
#include <QTest>

using namespace jxc;
using namespace jxc::data;

class DataModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dataSetsOfTheModule();
    void nextIdentifier_data();
    void nextIdentifier();
    void converters_data();
    void converters();
    void calculatedColumns_data();
    void calculatedColumns();
    void lookupsOpenFirst();
    void queryHelpers();
    void isInUseChecksEveryTable_data();
    void isInUseChecksEveryTable();
    void substitutedQuoteStaysValid();
    void scratchPoolGrows();
    void duplicateIdIsComputedAgain();
    void documentSavedTogether();

private:
    // Writes fixture rows straight through the service under the pTmp provider, bypassing every
    // TData dataset; the count it returns is ignored.
    void sql(const QString &statement) { m_service->execute(ServerObject::Datas, QStringLiteral("pTmp"), statement); }
    void openLines(DataSet &lines, int headerId);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalService> m_service;
    std::unique_ptr<TData> m_data;
};

// Each test starts from a new database file in its own temporary directory, so fixture rows never
// carry over. A failed login returns from init through QCOMPARE before TData is built on the
// service.
void DataModuleTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_service = std::make_unique<LocalService>(m_dir->filePath(QStringLiteral("data.db")));
    QCOMPARE(m_service->login(QStringLiteral("SYS"), QString(), QStringLiteral("test")).status, LoginResult::Ok);
    m_data = std::make_unique<TData>(*m_service);
}

// Torn down in reverse order of construction: TData holds a reference to the service, and the
// service works on the file inside the directory.
void DataModuleTest::cleanup()
{
    m_data.reset();
    m_service.reset();
    m_dir.reset();
}

// Narrows a lines dataset to one header by appending the header ID to the schema's by-ID query;
// for example, headerId 1 appends "1". The dataset is closed first so the reopen runs the new
// text, and a header with no lines, such as 0, opens it empty.
void DataModuleTest::openLines(DataSet &lines, int headerId)
{
    const schema::Dataset *entry = schema::datasetByName(lines.name());
    lines.close();
    lines.setCommandText(entry->byIdQuery + QString::number(headerId));
    lines.open();
}

// Fixes the module's dataset list by its count and by its first, fourth and last names. It also
// checks per-dataset packet sizes, providers, command text and the dataset a data source is bound
// to.
void DataModuleTest::dataSetsOfTheModule()
{
    const QList<DataSet *> &all = m_data->dataSets();
    QCOMPARE(all.size(), 78);
    QCOMPARE(all.first()->name(), QStringLiteral("Tmp"));
    QCOMPARE(all[3]->name(), QStringLiteral("AppUserGroup"));
    QCOMPARE(all.last()->name(), QStringLiteral("XsThgc"));
    QCOMPARE(m_data->dataSet(QStringLiteral("Hpkc")).packetRecords(), 5);
    QCOMPARE(m_data->dataSet(QStringLiteral("Kh")).packetRecords(), 50);
    QCOMPARE(m_data->dataSet(QStringLiteral("KhHelp")).providerName(), QStringLiteral("pKh"));
    QCOMPARE(m_data->dataSet(QStringLiteral("XsSkgc")).providerName(), QStringLiteral("pTmp"));
    QCOMPARE(m_data->dataSet(QStringLiteral("AppMenu")).commandText(),
             QStringLiteral("select * from AppMenu order by mIndex"));
    QCOMPARE(m_data->dataSource(QStringLiteral("sXskdzb")).dataSet(), &m_data->dataSet(QStringLiteral("Xskdzb")));

    // Labels, tags and formats come from the schema; numbers edit without separators.
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    // QCJE 1234.5 checks the grouped display text against the ungrouped edit text, and XYED 0
    // checks an empty display.
    sql(QStringLiteral("insert into KH (ID, BH, MC, DQID, QCJE, XYED) values (1, 'K01', '甲', 1, 1234.5, 0)"));
    DataSet &kh = m_data->dataSet(QStringLiteral("Kh"));
    kh.open();
    QCOMPARE(kh.fieldByName("BH").displayLabel(), QStringLiteral("编号"));
    QCOMPARE(kh.fieldByName("ID").tag(), 1);
    QCOMPARE(kh.fieldByName("QCJE").displayText(), QStringLiteral("1,234.50"));
    QCOMPARE(kh.fieldByName("XYED").displayText(), QString()); // "#,#.##" shows nothing for 0
    QCOMPARE(kh.fieldByName("QCJE").editText(), QStringLiteral("1234.50"));
}

// The next ID is the largest existing ID plus one and never below 1. {1, 7, -9} gives 7 + 1 = 8,
// while an empty table or only non-positive IDs give 1.
void DataModuleTest::nextIdentifier_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("next");
    QTest::newRow("empty table") << QList<int>{} << 1;
    QTest::newRow("only ids 0 and below") << QList<int>{0, -3} << 1;
    QTest::newRow("largest plus one") << QList<int>{1, 7, -9} << 8;
}

void DataModuleTest::nextIdentifier()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, next);
    for (int id : existing)
        sql(QStringLiteral("insert into DQ (ID, MC) values (%1, 'x%1')").arg(id));
    DataSet &dq = m_data->dataSet(QStringLiteral("Dq"));
    dq.open();
    m_data->SetID(dq); // browsing: nothing happens
    dq.append();
    // Only now, with the appended row in insert state, does SetID fill the ID field.
    m_data->SetID(dq);
    QCOMPARE(dq.fieldByName("ID").asInteger(), next);
}

// Each row lists the fixture statements, the dataset and field to read, and the display texts
// expected. A stored code with no text, such as LB 6, shows as empty.
void DataModuleTest::converters_data()
{
    QTest::addColumn<QStringList>("fixture");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("shown"); // one per row, in the dataset's order
    QTest::newRow("valuation kinds")
        << QStringList{"insert into HPHSFF (ID, MC, LB) values (1, 'a', 1)",
                       "insert into HPHSFF (ID, MC, LB) values (2, 'b', 5)",
                       "insert into HPHSFF (ID, MC, LB) values (3, 'c', 6)"}
        << "Hphsff" << "LB" << QStringList{"库存商品", "折扣", ""};
    QTest::newRow("accounts") << QStringList{"insert into ZH (ID, MC, YHL) values (1, '工行', 1)",
                                             "insert into ZH (ID, MC, YHL) values (2, '现金', 0)"}
                              << "Zh" << "YHL" << QStringList{"银行存款类", "现金类"};
    QTest::newRow("income and expense")
        << QStringList{"insert into SRZCLB (ID, BH, MC, SRL) values (1, '01', '利息', 1)",
                       "insert into SRZCLB (ID, BH, MC, SRL) values (2, '02', '房租', 0)"}
        << "SrzclbHelp" << "SRL" << QStringList{"收入类", "支出类"};
    QTest::newRow("stock change in or out")
        << QStringList{"insert into QTKCBDLX (ID, MC, RKL, THBZ) values (1, '借入', 1, 1)",
                       "insert into QTKCBDLX (ID, MC, RKL, THBZ) values (2, '报损', 0, 0)"}
        << "Qtkcbdlx" << "RKL" << QStringList{"入库类", "出库类"};
    QTest::newRow("stock change returned")
        << QStringList{"insert into QTKCBDLX (ID, MC, RKL, THBZ) values (1, '借入', 1, 1)",
                       "insert into QTKCBDLX (ID, MC, RKL, THBZ) values (2, '报损', 0, 0)"}
        << "Qtkcbdlx" << "THBZ" << QStringList{"需要", "不需要"};
    const QString longCaption = QString(50, u'M'); // as wide as the column holds
    // The level-0 caption shows as stored. The level-2 caption is shown after 8 spaces and cut to
    // its first 42 characters, so 8 + 42 keeps it 50 wide.
    QTest::newRow("menu captions")
        << QStringList{"insert into AppMenu (mName, mCaption, mLevel, mIndex) values ('m1', '文件', 0, 1)",
                       QStringLiteral("insert into AppMenu (mName, mCaption, mLevel, mIndex) values ('m2', '%1', 2, 2)")
                           .arg(longCaption)}
        << "AppMenu" << "mCaption" << QStringList{"文件", QString(8, u' ') + longCaption.left(42)};
}

void DataModuleTest::converters()
{
    QFETCH(QStringList, fixture);
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(QStringList, shown);
    for (const QString &s : fixture)
        sql(s);
    DataSet &ds = m_data->dataSet(dataSet);
    ds.open();
    // Filled by walking every row from the first, so the comparison also checks how many rows the
    // dataset opened with.
    QStringList texts;
    for (ds.first(); !ds.eof(); ds.next())
        texts << ds.fieldByName(field).displayText();
    QCOMPARE(texts, shown);
}

// Each fixture is a line template in which %1 is the line number, %2 the rate and %3 the order ID,
// and any of them may be absent. Sales amounts are 3 × 2.5 × 80% = 6.00 and 3 × 2.5 × 100% = 7.50.
// The requisition SL equals the line number, giving 1 × 1.5 and 2 × 1.5. The revaluation amount is
// 10 × (2.5 − JDJ) with JDJ the line number, giving 15.00 and 5.00.
void DataModuleTest::calculatedColumns_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("sales invoice amount")
        << "Xskd" << "insert into XSKD (ZBID, HH, HPID, SL, DJ, NSL, DDID) values (1, %1, 1, 3, 2.5, %2, 0)"
        << "cJE" << QStringList{"6.00", "7.50"};
    QTest::newRow("rate shown with percent")
        << "Xskd" << "insert into XSKD (ZBID, HH, HPID, SL, DJ, NSL, DDID) values (1, %1, 1, 3, 2.5, %2, 0)"
        << "NSL" << QStringList{"80%", "100%"};
    QTest::newRow("sales invoice fills an order")
        << "Xskd" << "insert into XSKD (ZBID, HH, HPID, SL, DJ, NSL, DDID) values (1, %1, 1, 1, 1, 100, %3)"
        << "cDDBH" << QStringList{"XD2401010007", ""};
    QTest::newRow("purchase receipt fills an order")
        << "Cgsh" << "insert into CGSH (ZBID, HH, HPID, SL, DJ, NSL, DDID) values (1, %1, 1, 1, 1, 100, %3)"
        << "cDDBH" << QStringList{"CD2401010007", ""};
    QTest::newRow("requisition amount") << "Ll" << "insert into LL (ZBID, HH, HPID, SL, DJ) values (1, %1, 1, %1, 1.5)"
                                        << "cJE" << QStringList{"1.50", "3.00"};
    QTest::newRow("revaluation amount")
        << "Chtj" << "insert into CHTJ (ZBID, HH, HPID, SL, DJ, JDJ) values (1, %1, 1, 10, 2.5, %1)" << "cJE"
        << QStringList{"15.00", "5.00"};
}

void DataModuleTest::calculatedColumns()
{
    QFETCH(QString, lines);
    QFETCH(QString, fixture);
    QFETCH(QString, field);
    QFETCH(QStringList, shown);
    sql(QStringLiteral("insert into HPLB (ID, MC) values (1, '类')"));
    sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID) values (1, 'G1', '货品', '个', 1)"));
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    sql(QStringLiteral("insert into KH (ID, BH, MC, DQID) values (1, 'K01', '甲', 1)"));
    sql(QStringLiteral("insert into GYS (ID, BH, MC) values (1, 'G01', '乙')"));
    sql(QStringLiteral("insert into CK (ID, XH, MC) values (1, 1, '总仓')"));
    sql(QStringLiteral("insert into XSDDZB (ID, DJBH, RQ, KHID) values (7, 'XD2401010007', #2024-01-01#, 1)"));
    sql(QStringLiteral("insert into CGDDZB (ID, DJBH, RQ, GYSID) values (7, 'CD2401010007', #2024-01-01#, 1)"));
    // The headers the lines belong to.
    sql(QStringLiteral("insert into XSKDZB (ID, DJBH, RQ, KHID, CKID, XSLX) values (1, 'XS1', #2024-01-02#, 1, 1, 2)"));
    sql(QStringLiteral("insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, CGLX) values (1, 'CS1', #2024-01-02#, 1, 1, 2)"));
    sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID) values (1, 'LL1', #2024-01-02#, 1)"));
    sql(QStringLiteral("insert into CHTJZB (ID, DJBH, RQ) values (1, 'CT1', #2024-01-02#)"));
    // Line 1: rate 80 and order 7; line 2: rate 100 and an order that no longer exists.
    const auto line = [&fixture](const char *hh, const char *rate, const char *order) {
        // replace is used instead of chained arg calls because the templates use different subsets
        // of the markers. arg always fills the lowest marker left, which would put the rate or
        // order in the wrong place; replace also fills %1 where it occurs twice.
        return QString(fixture).replace(QLatin1String("%1"), QLatin1String(hh))
            .replace(QLatin1String("%2"), QLatin1String(rate))
            .replace(QLatin1String("%3"), QLatin1String(order));
    };
    // A ServiceError from a fixture statement or from opening becomes a test failure carrying the
    // server's message instead of an escaping exception.
    try {
        sql(line("1", "80", "7"));
        sql(line("2", "100", "99"));
        DataSet &ds = m_data->dataSet(lines);
        // Loads only the lines of header 1, where both fixture lines belong.
        openLines(ds, 1);
        Field &f = ds.fieldByName(field);
        QCOMPARE(ds.displayTextAt(0, f), shown[0]);
        QCOMPARE(ds.displayTextAt(1, f), shown[1]);
    } catch (const ServiceError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

// Opening a document header also opens the lookup datasets it relies on, transitively, and leaves
// unrelated ones closed.
void DataModuleTest::lookupsOpenFirst()
{
    DataSet &header = m_data->dataSet(QStringLiteral("Xskdzb"));
    header.open();
    QVERIFY(m_data->dataSet(QStringLiteral("Sfkfs")).isActive());
    QVERIFY(m_data->dataSet(QStringLiteral("Ck")).isActive());
    QVERIFY(m_data->dataSet(QStringLiteral("Zh")).isActive()); // opened by Sfkfs in turn
    QVERIFY(!m_data->dataSet(QStringLiteral("Qtkcbdlx")).isActive());
}

void DataModuleTest::queryHelpers()
{
    sql(QStringLiteral("insert into DQ (ID, MC) values (5, '华北')"));
    QCOMPARE(m_data->QueryValue(QStringLiteral("select MC from DQ where ID = 5")), QVariant(QStringLiteral("华北")));
    // With no row, a text column gives a QVariant holding an empty string; for the ID column the
    // test only asks that the result converts to 0.
    QCOMPARE(m_data->QueryValue(QStringLiteral("select MC from DQ where ID = 6")), QVariant(QString()));
    QCOMPARE(m_data->QueryValue(QStringLiteral("select ID from DQ where ID = 6")).toLongLong(), 0);
    QVERIFY(m_data->RecordExists(QStringLiteral("select * from DQ where MC = ") + QuotedStr(QStringLiteral("华北"))));
    QVERIFY(!m_data->RecordExists(QStringLiteral("select * from DQ where ID = 6")));
    // Renames region 5, so the steps below read the updated name.
    m_data->ExecSql(QStringLiteral("update DQ set MC = '东北' where ID = 5"));

    DataSet &kh = m_data->dataSet(QStringLiteral("Kh"));
    kh.open();
    kh.append();
    // The query's columns fill the listed fields in order, ID into DQID and MC into aDQMC. The
    // space after the semicolon is accepted, and true means a row was found.
    QVERIFY(m_data->QueryToFields(QStringLiteral("select ID, MC from DQ where ID = 5"), kh,
                                  QStringLiteral("DQID; aDQMC"), false));
    QCOMPARE(kh.fieldByName("DQID").asInteger(), 5);
    QCOMPARE(kh.fieldByName("aDQMC").asString(), QStringLiteral("东北"));
    // With no matching row, false is returned and the two fields end as integer 0 and an empty
    // string.
    QVERIFY(!m_data->QueryToFields(QStringLiteral("select ID, MC from DQ where ID = 6"), kh,
                                   QStringLiteral("DQID;aDQMC"), true));
    QCOMPARE(kh.fieldByName("DQID").value(), QVariant(qint64(0)));
    QCOMPARE(kh.fieldByName("aDQMC").value(), QVariant(QString()));
    // Every helper above used the same scratch dataset and handed it back, so the pool never grew
    // past one.
    QCOMPARE(m_data->scratchPoolSize(), 1); // every helper gave its scratch dataset back
}

// Customer 3 is referenced only by the third listed table, so a true result shows IsInUse looks
// beyond the first table. A reference to customer 4 leaves customer 3 unused.
void DataModuleTest::isInUseChecksEveryTable_data()
{
    QTest::addColumn<QString>("referencing");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("third table") << "insert into XSTHZB (ID, DJBH, KHID) values (1, 'XT1', 3)" << true;
    QTest::newRow("another customer") << "insert into XSTHZB (ID, DJBH, KHID) values (1, 'XT1', 4)" << false;
}

void DataModuleTest::isInUseChecksEveryTable()
{
    QFETCH(QString, referencing);
    QFETCH(bool, inUse);
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    sql(QStringLiteral("insert into KH (ID, BH, MC, DQID) values (3, 'K03', '丙', 1)"));
    sql(referencing);
    DataSet &kh = m_data->dataSet(QStringLiteral("Kh"));
    kh.open();
    // [ID] is replaced by the current customer's ID, giving KHID = 3 for each listed table; an
    // empty table list finds no use.
    QCOMPARE(m_data->IsInUse(kh, QStringLiteral("XSDDZB; XSKDZB; XSTHZB"), QStringLiteral("KHID = [ID]")), inUse);
    QVERIFY(!m_data->IsInUse(kh, QString(), QStringLiteral("KHID = [ID]")));
}

// The stored name holds two single quotes. The count of 1 holds only if [MC] becomes a literal
// whose quotes stay doubled, so the statement parses and matches the row.
void DataModuleTest::substitutedQuoteStaysValid()
{
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    sql(QStringLiteral("insert into KH (ID, BH, MC, DQID) values (1, 'K01', 'O''Neil''s', 1)"));
    DataSet &kh = m_data->dataSet(QStringLiteral("Kh"));
    kh.open();
    const QString statement = SubstituteFields(kh, QStringLiteral("select count(*) from KH where MC = [MC] and ID = [ID]"));
    QCOMPARE(m_data->QueryValue(statement).toLongLong(), 1);
}

// Scratch datasets are named TMP plus their index, and an open one counts as in use, so a second
// acquire creates TMP1. Once the first is closed, it is handed out again ahead of the never-opened
// second.
void DataModuleTest::scratchPoolGrows()
{
    DataSet &first = m_data->AcquireScratchDataSet();
    QCOMPARE(first.name(), QStringLiteral("TMP0"));
    first.setCommandText(QStringLiteral("select * from DQ"));
    first.open();
    DataSet &second = m_data->AcquireScratchDataSet();
    QCOMPARE(second.name(), QStringLiteral("TMP1"));
    first.close();
    QCOMPARE(&m_data->AcquireScratchDataSet(), &first);
}

// ReconcileReporter is replaced so the refusal message is captured instead of shown.
void DataModuleTest::duplicateIdIsComputedAgain()
{
    QStringList reported;
    m_data->ReconcileReporter = [&reported](const QString &message) { reported << message; };
    DataSet &dq = m_data->dataSet(QStringLiteral("Dq"));
    dq.open();
    dq.append();
    dq.fieldByName("MC").setValue(QStringLiteral("西南"));
    // DQ is still empty, so SetID gives 1.
    m_data->SetID(dq);
    dq.post();
    QCOMPARE(dq.fieldByName("ID").asInteger(), 1);
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '另一台')")); // another workstation was quicker

    // The duplicate key makes apply report one error and keep the row pending. The second apply
    // computes the ID again from the table, now 1 + 1 = 2, and the row is saved under it.
    QCOMPARE(dq.applyUpdates(0), 1);
    QCOMPARE(reported, QStringList{QStringLiteral("已有重复资料!")});
    QVERIFY(dq.hasChanges()); // nothing lost
    QCOMPARE(dq.applyUpdates(0), 0);
    QCOMPARE(dq.fieldByName("ID").asInteger(), 2);
    QCOMPARE(m_data->QueryValue(QStringLiteral("select MC from DQ where ID = 2")), QVariant(QStringLiteral("西南")));
}

// A new header and its line sit in two datasets and are written by one applyTogether call. SetID
// gives header ID 1 on an empty XSDDZB. With SL typed as 1,000, cJE works out 1000 × 2 × 100% =
// 2,000.00.
void DataModuleTest::documentSavedTogether()
{
    sql(QStringLiteral("insert into HPLB (ID, MC) values (1, '类')"));
    sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID) values (1, 'G1', '货品', '个', 1)"));
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    sql(QStringLiteral("insert into KH (ID, BH, MC, DQID) values (1, 'K01', '甲', 1)"));
    DataSet &zb = m_data->dataSet(QStringLiteral("Xsddzb"));
    DataSet &mx = m_data->dataSet(QStringLiteral("Xsdd"));
    zb.open();
    // Header 0 has no lines, so the lines dataset opens empty for the new document.
    openLines(mx, 0);
    zb.append();
    m_data->SetID(zb);
    zb.fieldByName("DJBH").setValue(QStringLiteral("XD2401010001"));
    zb.fieldByName("KHID").setValue(1);
    zb.fieldByName("RQ").setText(QStringLiteral("2024-01-01"));
    zb.post();
    mx.append();
    // The header is posted before the line reads its ID, so ZBID carries the value SetID gave.
    mx.fieldByName("ZBID").setValue(zb.fieldByName("ID").value());
    mx.fieldByName("HH").setValue(1);
    mx.fieldByName("RQ").setValue(zb.fieldByName("RQ").value());
    mx.fieldByName("HPID").setValue(1);
    mx.fieldByName("SL").setText(QStringLiteral("1,000"));
    mx.fieldByName("DJ").setValue(2);
    mx.fieldByName("NSL").setValue(100);
    QCOMPARE(mx.fieldByName("cJE").displayText(), QStringLiteral("2,000.00"));
    mx.post();
    QCOMPARE(DataSet::applyTogether({&zb, &mx}, 0), 0);
    QCOMPARE(m_data->QueryValue(QStringLiteral("select sum(SL*DJ) from XSDD where ZBID = 1")).toDouble(), 2000.0);
}

QTEST_GUILESS_MAIN(DataModuleTest)
#include "tst_datamodule.moc"
