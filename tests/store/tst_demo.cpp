// The demo business: every kind of document is there, written through the Jet
// engine, consistent (lines belong to their headers, totals add up, texts fit
// their columns) and the same every time for the same options.
#include "StoreTestSupport.h"

#include "server/admin/DemoBusiness.h"
#include "server/jet/Engine.h"

#include <QCryptographicHash>
#include <QtTest>

using jxc::admin::DemoBusiness;
using jxc::admin::DemoOptions;
using jxc::admin::DemoWriter;
using jxc::store::Database;
using namespace storetest;

namespace {

// Options for a one-year demo at 0.3 scale ending on a fixed day. sameOptionsGiveTheSameBusiness
// builds them twice and needs both calls to give equal options, so nothing here may read the
// clock.
DemoOptions smallBusiness()
{
    DemoOptions o;
    o.years = 1;
    o.scale = 0.3;
    o.until = QDate(2024, 12, 31);
    return o;
}

// Sends every generated statement to the Jet engine and wraps each document in one transaction.
// The first execute after a documentDone begins it, and the next documentDone commits it.
class EngineWriter : public DemoWriter {
public:
    EngineWriter(Database &db, jxc::jet::Engine &engine) : m_db(db), m_engine(engine) {}
    void execute(const QString &sql) override
    {
        if (!m_open) {
            m_db.begin();
            m_open = true;
        }
        m_engine.execute(sql);
    }
    // Commits only when an execute opened a transaction. A document without statements, or a
    // second documentDone in a row, therefore commits nothing.
    void documentDone() override
    {
        if (m_open)
            m_db.commit();
        m_open = false;
    }

private:
    Database &m_db;
    jxc::jet::Engine &m_engine;
    bool m_open = false;
};

// Feeds the UTF-8 bytes of every statement, in order, into one SHA-256, so two runs can be
// compared without touching a database.
class HashingWriter : public DemoWriter {
public:
    void execute(const QString &sql) override { hash.addData(sql.toUtf8()); }
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

// Runs a whole demo business into a fresh HashingWriter and returns its digest. Equal digests mean
// the same statements came out in the same order.
QByteArray statementsHash(const DemoOptions &options)
{
    HashingWriter writer;
    DemoBusiness business(options, writer);
    business.run();
    return writer.hash.result();
}

// Bytes in the Chinese code page: one for ASCII, two for everything else used here.
int gbkBytes(const QString &text)
{
    int n = 0;
    // Counts UTF-16 units, so a character outside the basic plane counts 2 + 2. For example "A数"
    // gives 1 + 2 = 3.
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

} // namespace

class DemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyDocumentKindIsThere_data();
    void everyDocumentKindIsThere();
    void linesBelongToTheirHeaders_data();
    void linesBelongToTheirHeaders();
    void headerTotalsAreLineSums_data();
    void headerTotalsAreLineSums();
    void textsFitTheirColumns();
    void documentNumbersFollowTheRule();
    void sameOptionsGiveTheSameBusiness();

private:
    std::unique_ptr<Database> m_db;
};

// Builds the single in-memory database that every later slot only reads. The closing documentDone
// commits any statements run after the last document boundary. The count check keeps the small
// options from yielding so few lines that the checks below pass trivially.
void DemoTest::initTestCase()
{
    m_db = Database::openInMemory();
    // The engine and the writer live only in this method. m_db outlives them and holds all the
    // written rows.
    jxc::jet::Engine engine(*m_db);
    EngineWriter writer(*m_db, engine);
    DemoBusiness business(smallBusiness(), writer);
    business.run();
    writer.documentDone();
    QVERIFY(business.counts().documentLines > 500);
}

void DemoTest::everyDocumentKindIsThere_data()
{
    QTest::addColumn<QString>("table");
    // One row per table. Each table only has to hold at least one row.
    for (const char *t : {"DQ", "KH", "GYS", "ZH", "SFKFS", "SRZCLB", "HPLB", "SJZL", "CYJSDW", "HPHSFF", "CK", "BM",
                          "YGLB", "YG", "HP", "HPKC", "HPSJ", "QTKCBDLX",
                          "CGDDZB", "CGDD", "CGSHZB", "CGSH", "CGTHZB", "CGTH", "CGFKZB", "CGFK",
                          "XSDDZB", "XSDD", "XSKDZB", "XSKD", "XSTHZB", "XSTH", "XSSKZB", "XSSK",
                          "LLZB", "LL", "TLZB", "TL", "CPJCZB", "CPJC", "KCPDZB", "KCPD", "CHTJZB", "CHTJ",
                          "CKDBZB", "CKDB", "QTKCBDZB", "QTKCBD", "THGC", "FYKZZB", "FYKZ", "QTSRZB", "QTSR", "YHCKQK"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void DemoTest::everyDocumentKindIsThere()
{
    QFETCH(QString, table);
    QVERIFY(value(*m_db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt() > 0);
}

void DemoTest::linesBelongToTheirHeaders_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("lines");
    // Header and line table pairs. QTKCBDZB heads both QTKCBD and THGC, so rows are named after
    // the line table to keep their names unique.
    const char *pairs[][2] = {{"CGDDZB", "CGDD"}, {"CGSHZB", "CGSH"}, {"CGTHZB", "CGTH"}, {"CGFKZB", "CGFK"},
                              {"XSDDZB", "XSDD"}, {"XSKDZB", "XSKD"}, {"XSTHZB", "XSTH"}, {"XSSKZB", "XSSK"},
                              {"LLZB", "LL"},     {"TLZB", "TL"},     {"CPJCZB", "CPJC"}, {"KCPDZB", "KCPD"},
                              {"CHTJZB", "CHTJ"}, {"CKDBZB", "CKDB"}, {"QTKCBDZB", "QTKCBD"}, {"QTKCBDZB", "THGC"},
                              {"FYKZZB", "FYKZ"}, {"QTSRZB", "QTSR"}};
    for (const auto &p : pairs)
        QTest::newRow(p[1]) << QString::fromLatin1(p[0]) << QString::fromLatin1(p[1]);
}

void DemoTest::linesBelongToTheirHeaders()
{
    QFETCH(QString, header);
    QFETCH(QString, lines);
    // Every line has its header; lines other than returns carry the header's date.
    QCOMPARE(value(*m_db, QStringLiteral("SELECT count(*) FROM \"%1\" M WHERE NOT EXISTS "
                                         "(SELECT 1 FROM \"%2\" Z WHERE Z.ID = M.ZBID)").arg(lines, header)).toInt(), 0);
    if (lines != QLatin1String("THGC"))
        QCOMPARE(value(*m_db, QStringLiteral("SELECT count(*) FROM \"%1\" M JOIN \"%2\" Z ON Z.ID = M.ZBID "
                                             "WHERE M.RQ <> Z.RQ").arg(lines, header)).toInt(), 0);
    // Line numbers run from 1 within each document.
    QCOMPARE(value(*m_db, QStringLiteral("SELECT count(*) FROM (SELECT ZBID FROM \"%1\" GROUP BY ZBID "
                                         "HAVING min(HH) <> 1 OR max(HH) <> count(*))").arg(lines)).toInt(), 0);
}

void DemoTest::headerTotalsAreLineSums_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("amount");
    // The amount is an SQL expression tied to the header alias Z and spliced in as %2. Here each
    // line adds SL * DJ * NSL / 100, so SL 2, DJ 10, NSL 113 adds 22.6.
    QTest::newRow("sales invoice") << "XSKDZB" << "(SELECT sum(SL * DJ * NSL / 100) FROM XSKD WHERE ZBID = Z.ID)";
    QTest::newRow("purchase receipt") << "CGSHZB" << "(SELECT sum(SL * DJ * NSL / 100) FROM CGSH WHERE ZBID = Z.ID)";
    QTest::newRow("requisition") << "LLZB" << "(SELECT sum(SL * DJ) FROM LL WHERE ZBID = Z.ID)";
    QTest::newRow("stock count") << "KCPDZB" << "(SELECT sum(SL * DJ) FROM KCPD WHERE ZBID = Z.ID)";
    // Each line adds (DJ - JDJ) * SL, so DJ 12, JDJ 10, SL 5 adds 10.
    QTest::newRow("revaluation") << "CHTJZB" << "(SELECT sum((DJ - JDJ) * SL) FROM CHTJ WHERE ZBID = Z.ID)";
    // coalesce lets a header without XSSK lines compare JE against JEB alone. A Null sum would
    // make abs(...) > 0.0051 Null, and the header would silently drop out of the count.
    QTest::newRow("receipt") << "XSSKZB" << "(SELECT coalesce(sum(JE), 0) FROM XSSK WHERE ZBID = Z.ID) + Z.JEB";
    QTest::newRow("expense") << "FYKZZB" << "(SELECT sum(JE) FROM FYKZ WHERE ZBID = Z.ID)";
}

void DemoTest::headerTotalsAreLineSums()
{
    QFETCH(QString, header);
    QFETCH(QString, amount);
    // The 0.0051 tolerance passes totals kept to two decimals: a line sum of 10.004 against a
    // stored 10.00 differs by 0.004 and passes, while 10.006 fails.
    QCOMPARE(value(*m_db, QStringLiteral("SELECT count(*) FROM \"%1\" Z WHERE abs(Z.JE - (%2)) > 0.0051").arg(header, amount)).toInt(), 0);
}

// Walks every column in the schema catalogue and checks each distinct stored value against the
// column width in gbkBytes. The failure message names the table, the column and the offending
// value.
void DemoTest::textsFitTheirColumns()
{
    for (const auto &table : jxc::schema::Catalogue::instance().tables()) {
        for (const auto &c : table.columns) {
            // Skips columns that are not stored, columns that are not text, and widths of zero or
            // less, which set no limit here.
            if (!c.isStored() || c.type != jxc::schema::Type::Text || c.width <= 0)
                continue;
            for (const auto &row : run(*m_db, QStringLiteral("SELECT DISTINCT \"%1\" FROM \"%2\"").arg(c.name, table.name)))
                QVERIFY2(gbkBytes(row[0].toString()) <= c.width,
                         qPrintable(QStringLiteral("%1.%2 '%3'").arg(table.name, c.name, row[0].toString())));
        }
    }
}

void DemoTest::documentNumbersFollowTheRule()
{
    // UNION ALL keeps every header of both tables, and QVERIFY(!rows.isEmpty()) guards against an
    // empty demo that would pass vacuously.
    const auto rows = run(*m_db, QStringLiteral("SELECT DJBH, RQ FROM XSKDZB UNION ALL SELECT DJBH, RQ FROM CGSHZB"));
    QVERIFY(!rows.isEmpty());
    const QDate epoch(1899, 12, 30);
    for (const auto &row : rows) {
        const QString number = row[0].toString();
        QCOMPARE(number.size(), 12);
        // RQ is a day serial counted from epoch. qint64 drops the fraction, so a time of day never
        // shifts the date. Characters 3 to 8 of the 12-character number must be that day as
        // yyMMdd.
        QCOMPARE(number.mid(2, 6), epoch.addDays(qint64(row[1].toDouble())).toString(QStringLiteral("yyMMdd")));
    }
    // count(*) - count(DISTINCT DJBH) is zero only when no XSKDZB number repeats.
    QCOMPARE(value(*m_db, QStringLiteral("SELECT count(*) - count(DISTINCT DJBH) FROM XSKDZB")).toInt(), 0);
}

void DemoTest::sameOptionsGiveTheSameBusiness()
{
    // Two runs with the same options must give identical statement streams. Changing only the seed
    // must change the stream, which shows the seed reaches the generator.
    const QByteArray first = statementsHash(smallBusiness());
    QCOMPARE(statementsHash(smallBusiness()), first);
    DemoOptions other = smallBusiness();
    other.seed += 1;
    QVERIFY(statementsHash(other) != first);
}

QTEST_GUILESS_MAIN(DemoTest)
#include "tst_demo.moc"
