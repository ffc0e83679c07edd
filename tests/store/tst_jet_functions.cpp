// The SQL functions behind val(format(...)), format, val and month.
#include "StoreTestSupport.h"

#include <QtTest>

#include <cmath>

using jxc::store::Database;
using namespace storetest;

// One in-memory database serves every slot. Only usableInIndexes creates anything in it.
class JetFunctionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_db = Database::openInMemory(); }
    void round_data();
    void round();
    void format_data();
    void format();
    void val_data();
    void val();
    void month_data();
    void month();
    void usableInIndexes();

private:
    std::unique_ptr<Database> m_db;
};

void JetFunctionsTest::round_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. This row expects the written decimal to round up to 2.68.
    QTest::newRow("2.675 rounds up") << QVariant(2.675) << 2 << 2.68;
    QTest::newRow("1.005 rounds up") << QVariant(1.005) << 2 << 1.01;
    // Halves round away from zero for both signs.
    QTest::newRow("-2.5 away from zero") << QVariant(-2.5) << 0 << -3.0;
    QTest::newRow("2.5 away from zero") << QVariant(2.5) << 0 << 3.0;
    QTest::newRow("-1.005") << QVariant(-1.005) << 2 << -1.01;
    QTest::newRow("0.125") << QVariant(0.125) << 2 << 0.13;
    QTest::newRow("three decimals") << QVariant(1234.5678) << 3 << 1234.568;
    QTest::newRow("1e-7 is zero") << QVariant(1e-7) << 2 << 0.0;
    QTest::newRow("small negative is zero") << QVariant(-0.001) << 2 << 0.0;
    QTest::newRow("0.005 rounds up") << QVariant(0.005) << 2 << 0.01;
    QTest::newRow("9.995 carries") << QVariant(9.995) << 2 << 10.0;
    QTest::newRow("integer") << QVariant(qint64(42)) << 2 << 42.0;
    QTest::newRow("Null is 0") << QVariant() << 2 << 0.0;
    // round() turns any string argument into an explicit empty string, so this row binds empty
    // text.
    QTest::newRow("empty text is 0") << QVariant(QString()) << 2 << 0.0;
    QTest::newRow("sum with float noise") << QVariant(0.1 + 0.2) << 2 << 0.3;
    QTest::newRow("large money") << QVariant(12345678.905) << 2 << 12345678.91;
}

void JetFunctionsTest::round()
{
    QFETCH(QVariant, x);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QVariant xv = x;
    if (x.typeId() == QMetaType::QString)
        xv = QVariant(QStringLiteral(""));
    const QVariant result = value(*m_db, QStringLiteral("SELECT jet_round(?, ?)"), {xv, decimals});
    // The result must be a double even for integer, Null and text inputs.
    QCOMPARE(result.typeId(), QMetaType::Double);
    QCOMPARE(result.toDouble(), expected);
    // -0.0 == 0.0, so QCOMPARE alone would accept a negative zero. The sign bit may only be set
    // when the expected value is negative.
    QVERIFY(!std::signbit(result.toDouble()) || expected < 0);
}

void JetFunctionsTest::format_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("2.675") << QVariant(2.675) << "0.00" << QVariant(QStringLiteral("2.68"));
    QTest::newRow("-2.5") << QVariant(-2.5) << "0.00" << QVariant(QStringLiteral("-2.50"));
    QTest::newRow("1e-7") << QVariant(1e-7) << "0.000" << QVariant(QStringLiteral("0.000"));
    QTest::newRow("0.0005") << QVariant(0.0005) << "0.000" << QVariant(QStringLiteral("0.001"));
    QTest::newRow("integer") << QVariant(qint64(5)) << "0.000" << QVariant(QStringLiteral("5.000"));
    QTest::newRow("no grouping") << QVariant(1234567.891) << "0.00" << QVariant(QStringLiteral("1234567.89"));
    // Unlike jet_round, jet_format keeps the minus sign of a negative value that rounds to zero.
    QTest::newRow("negative rounding to zero keeps sign") << QVariant(-0.001) << "0.00" << QVariant(QStringLiteral("-0.00"));
    // Null gives Null here, whereas jet_round turns Null into 0.
    QTest::newRow("Null") << QVariant() << "0.00" << QVariant();
}

void JetFunctionsTest::format()
{
    QFETCH(QVariant, x);
    QFETCH(QString, pattern);
    QFETCH(QVariant, expected);
    QCOMPARE(value(*m_db, QStringLiteral("SELECT jet_format(?, ?)"), {x, pattern}), expected);
}

void JetFunctionsTest::val_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << QVariant(0.0);
    QTest::newRow("Null") << QVariant() << QVariant();
    QTest::newRow("plain") << QVariant(QStringLiteral("2.68")) << QVariant(2.68);
    // Blanks are skipped between digits, and reading stops at the first letter, so " 12 34 abc"
    // reads as 1234.
    QTest::newRow("blanks inside") << QVariant(QStringLiteral(" 12 34 abc")) << QVariant(1234.0);
    QTest::newRow("exponent") << QVariant(QStringLiteral("-2.5e2x")) << QVariant(-250.0);
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << QVariant(0.0);
    QTest::newRow("second point stops") << QVariant(QStringLiteral("1.5.6")) << QVariant(1.5);
    QTest::newRow("leading point") << QVariant(QStringLiteral(".5")) << QVariant(0.5);
    QTest::newRow("bare exponent letter") << QVariant(QStringLiteral("1e")) << QVariant(1.0);
    QTest::newRow("hexadecimal") << QVariant(QStringLiteral("&HFF")) << QVariant(255.0);
    // "&HFF" reads as 255, while "&HFFFF" reads as -1, a 16-bit value with its top bit set.
    QTest::newRow("hexadecimal 16-bit") << QVariant(QStringLiteral("&HFFFF")) << QVariant(-1.0);
    QTest::newRow("Chinese text") << QVariant(QStringLiteral("数量12")) << QVariant(0.0);
    QTest::newRow("negative zero text") << QVariant(QStringLiteral("-0.00")) << QVariant(0.0);
    // A numeric argument passes through unchanged.
    QTest::newRow("a number") << QVariant(3.25) << QVariant(3.25);
}

void JetFunctionsTest::val()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, expected);
    const QVariant result = value(*m_db, QStringLiteral("SELECT jet_val(?)"), {text});
    QCOMPARE(result, expected);
}

void JetFunctionsTest::month_data()
{
    QTest::addColumn<QVariant>("serial");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("2024-03-15") << QVariant(45366.0) << QVariant(qint64(3));
    // The fraction is the time of day and never moves the month: 45366.75 is still month 3.
    QTest::newRow("2024-03-15 18:00") << QVariant(45366.75) << QVariant(qint64(3));
    QTest::newRow("2023-12-31") << QVariant(45291.0) << QVariant(qint64(12));
    QTest::newRow("2024-01-01") << QVariant(45292.0) << QVariant(qint64(1));
    QTest::newRow("zero is 1899-12-30") << QVariant(0.0) << QVariant(qint64(12));
    QTest::newRow("Null") << QVariant() << QVariant();
}

void JetFunctionsTest::month()
{
    QFETCH(QVariant, serial);
    QFETCH(QVariant, expected);
    QCOMPARE(value(*m_db, QStringLiteral("SELECT jet_month(?)"), {serial}), expected);
}

void JetFunctionsTest::usableInIndexes()
{
    // Deterministic and innocuous: allowed in an index expression with trusted_schema off.
    run(*m_db, QStringLiteral("CREATE TABLE amounts (x REAL)"));
    run(*m_db, QStringLiteral("CREATE INDEX amounts_rounded ON amounts (jet_round(x, 2))"));
    run(*m_db, QStringLiteral("INSERT INTO amounts VALUES (2.675)"));
    // The row is found through the indexed expression. 2.675 rounds to 2.68 exactly as in
    // round_data.
    QCOMPARE(value(*m_db, QStringLiteral("SELECT count(*) FROM amounts WHERE jet_round(x, 2) = 2.68")).toInt(), 1);
}

QTEST_GUILESS_MAIN(JetFunctionsTest)
#include "tst_jet_functions.moc"
