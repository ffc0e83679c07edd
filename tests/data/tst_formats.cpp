// Formats both ways, rounding, GBK widths and the small helpers.

#include "data/DataError.h"
#include "data/DateHelpers.h"
#include "data/Formatter.h"
#include "data/Gbk.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "data/TextHelpers.h"

#include <QTest>

using namespace jxc::data;

// Checks the text and number helpers with no database: Formatter's number, date and time formats
// in both directions, rounding, GBK byte lengths and cuts, separator search, month lengths and the
// variant conversions. Each pair of slots follows the Qt data-driven pattern. The _data slot adds
// named columns and one row per case, and the slot of the same name runs once per row, reading the
// columns with QFETCH and checking results with QCOMPARE. Only smallHelpers checks a fixed list of
// calls without a table.
class FormatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatFloat_data();
    void formatFloat();
    void parseFloat_data();
    void parseFloat();
    void dates_data();
    void dates();
    void typedDates_data();
    void typedDates();
    void roundToDecimals_data();
    void roundToDecimals();
    void gbk_data();
    void gbk();
    void posNth_data();
    void posNth();
    void daysInMonth_data();
    void daysInMonth();
    void numberTexts_data();
    void numberTexts();
    void smallHelpers();
};

void FormatsTest::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("readBack"); // what the text parses to
    QTest::newRow("money") << "#,0.00" << 1234.5 << "1,234.50" << 1234.5;
    QTest::newRow("money zero") << "#,0.00" << 0.0 << "0.00" << 0.0;
    QTest::newRow("money negative") << "#,0.00" << -1234.567 << "-1,234.57" << -1234.57;
    QTest::newRow("money half up 2.675") << "#,0.00" << 2.675 << "2.68" << 2.68;
    // 2.675 and 1.005 are stored as doubles just under the half. These rows show that rounding
    // still goes up, as the decimal text reads.
    QTest::newRow("money half up 1.005") << "#,0.00" << 1.005 << "1.01" << 1.01;
    // The carry runs through every digit and adds a group: 999999.995 becomes 1,000,000.00.
    QTest::newRow("money carry") << "#,0.00" << 999999.995 << "1,000,000.00" << 1000000.0;
    // A negative that rounds to zero is shown without a minus sign.
    QTest::newRow("money tiny negative") << "0.00" << -0.001 << "0.00" << 0.0;
    QTest::newRow("quantity") << "#,0.###" << 1234.5 << "1,234.5" << 1234.5;
    QTest::newRow("quantity rounds") << "#,0.###" << 12.3456 << "12.346" << 12.346;
    QTest::newRow("quantity zero") << "#,0.###" << 0.0 << "0" << 0.0;
    // With '#' before the point and no digit required, zero shows as nothing and 0.5 as '.5', with
    // no leading zero.
    QTest::newRow("remaining zero") << "#,#.###" << 0.0 << "" << 0.0;
    QTest::newRow("remaining") << "#,#.###" << 1234567.125 << "1,234,567.125" << 1234567.125;
    QTest::newRow("remaining fraction") << "#,#.###" << 0.5 << ".5" << 0.5;
    QTest::newRow("credit limit zero") << "#,#.##" << 0.0 << "" << 0.0;
    QTest::newRow("credit limit") << "#,#.##" << 1000.0 << "1,000" << 1000.0;
    QTest::newRow("rate") << "0.#" << 17.0 << "17" << 17.0;
    QTest::newRow("rate half") << "0.#" << 13.5 << "13.5" << 13.5;
    QTest::newRow("rate rounds") << "0.#" << 13.45 << "13.5" << 13.5;
    QTest::newRow("edit quantity") << "0.###" << 0.1 << "0.1" << 0.1;
    QTest::newRow("user id") << "0000" << 3.0 << "0003" << 3.0;
    // The zeros pad to at least four digits; a wider value is shown whole, not cut.
    QTest::newRow("user id wide") << "0000" << 12345.0 << "12345" << 12345.0;
    // The second section formats negatives in brackets with no sign. Its readBack is never
    // checked, because bracketed text skips the parse.
    QTest::newRow("sections") << "0.0;(0.0);-" << -2.0 << "(2.0)" << 2.0;
}

void FormatsTest::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, readBack);
    QCOMPARE(Formatter::formatFloat(format, value), text);
    // Empty and bracketed texts have no number to read back. value_or(-999) turns a failed parse
    // into a value no row expects, so the compare fails.
    if (!text.isEmpty() && !text.startsWith(u'('))
        QCOMPARE(Formatter::parseFloat(text).value_or(-999), readBack);
}

void FormatsTest::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("separators") << "1,234.50" << true << 1234.5;
    QTest::newRow("blanks") << " 12 " << true << 12.0;
    // Full-width digits and point, as an input method types them, read as their ASCII forms.
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３．５") << true << 123.5;
    // The percent sign is dropped, not divided out: 17% reads as 17.
    QTest::newRow("percent") << "17%" << true << 17.0;
    QTest::newRow("negative") << "-0.5" << true << -0.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // A second point makes the whole text invalid rather than stopping at 1.2.
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void FormatsTest::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = Formatter::parseFloat(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void FormatsTest::dates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("value"); // invalid: refused
    QTest::addColumn<QString>("shown");   // as "yyyy-mm-dd"
    // Builds UTC date-times, with hour and minute defaulting to midnight.
    const auto d = [](int y, int m, int day, int h = 0, int n = 0) {
        return QDateTime(QDate(y, m, day), QTime(h, n), Qt::UTC);
    };
    QTest::newRow("iso") << "2024-03-01" << d(2024, 3, 1) << "2024-03-01";
    QTest::newRow("short") << "2024-3-1" << d(2024, 3, 1) << "2024-03-01";
    QTest::newRow("slashes") << "2024/03/01" << d(2024, 3, 1) << "2024-03-01";
    QTest::newRow("compact") << "20240301" << d(2024, 3, 1) << "2024-03-01";
    // The parsed value keeps 10:30, though the date format shows only the day.
    QTest::newRow("with time") << "2024-03-01 10:30" << d(2024, 3, 1, 10, 30) << "2024-03-01";
    QTest::newRow("leap day") << "2024-02-29" << d(2024, 2, 29) << "2024-02-29";
    // 2023 is not a leap year, so February 29 is refused rather than rolled into March.
    QTest::newRow("no such day") << "2023-02-29" << QDateTime() << "";
    QTest::newRow("words") << "yesterday" << QDateTime() << "";
}

void FormatsTest::dates()
{
    QFETCH(QString, typed);
    QFETCH(QDateTime, value);
    QFETCH(QString, shown);
    const auto parsed = Formatter::parseDateTime(typed);
    QCOMPARE(parsed.has_value(), value.isValid());
    // An invalid expected value means the parse had to fail, so there is nothing more to check.
    if (!value.isValid())
        return;
    QCOMPARE(*parsed, value);
    QCOMPARE(Formatter::formatDateTime(Formatter::dateFormat(), *parsed), shown);
}

// What a date field takes from the keyboard: five spellings, nothing else.
void FormatsTest::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date"); // invalid: refused
    const QDate jan20(2023, 1, 20);
    QTest::newRow("iso") << "2023-01-20" << jan20;
    QTest::newRow("short month") << "2023-1-20" << jan20;
    QTest::newRow("slashes") << "2023/1/20" << jan20;
    QTest::newRow("dots") << "2023.1.20" << jan20;
    QTest::newRow("eight digits") << "20230120" << jan20;
    QTest::newRow("spaces around") << " 2023-01-20 " << jan20;
    // Full-width digits and minus count the same as the ASCII spelling.
    QTest::newRow("full-width from an input method") << "２０２３－１－２０" << jan20;
    QTest::newRow("leap day") << "2024/2/29" << QDate(2024, 2, 29);
    QTest::newRow("no such day") << "2023-02-29" << QDate();
    QTest::newRow("month 13") << "2023-13-01" << QDate();
    QTest::newRow("mixed separators") << "2023-1/20" << QDate();
    QTest::newRow("two-digit year") << "23-1-20" << QDate();
    QTest::newRow("year and month only") << "2023-01" << QDate();
    QTest::newRow("seven digits") << "2023120" << QDate();
    QTest::newRow("with a time") << "2023-01-20 10:30" << QDate();
    // Years before 1900 are refused even though the date exists.
    QTest::newRow("before 1900") << "1899-12-31" << QDate();
    QTest::newRow("words") << "明天" << QDate();
    // Digits other than ASCII and full-width ones, here Arabic-Indic, are refused.
    QTest::newRow("other digits") << "٢٠٢٣-١-٢٠" << QDate();
}

void FormatsTest::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    // value_or(QDate()) maps a refused text to an invalid date, which is what the refused rows
    // hold.
    QCOMPARE(parseTypedDate(typed).value_or(QDate()), date);
}

void FormatsTest::roundToDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("rounded");
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("price 12.346") << 12.346 << 2 << 12.35;
    // Halves go away from zero: 0.5 to 1, -0.5 to -1, and 2.5 to 3 rather than to the even 2.
    QTest::newRow("half") << 0.5 << 0 << 1.0;
    QTest::newRow("minus half") << -0.5 << 0 << -1.0;
    QTest::newRow("2.5") << 2.5 << 0 << 3.0;
    QTest::newRow("small") << 0.004 << 2 << 0.0;
    QTest::newRow("already") << 3.1 << 2 << 3.1;
}

void FormatsTest::roundToDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, rounded);
    QCOMPARE(RoundToDecimals(value, decimals), rounded);
}

void FormatsTest::gbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cut");
    QTest::newRow("ascii") << "abcdef" << 6 << 4 << "abcd";
    QTest::newRow("chinese fits") << QString::fromUtf8("中文") << 4 << 4 << QString::fromUtf8("中文");
    // Each Chinese character takes 2 bytes. With width 3, 中 uses 2 and 文 would need 4, so the cut
    // stops before it.
    QTest::newRow("never half a character") << QString::fromUtf8("中文abc") << 7 << 3 << QString::fromUtf8("中");
    QTest::newRow("mixed") << QString::fromUtf8("a中文") << 5 << 2 << "a";
    QTest::newRow("four Chinese of a user name") << QString::fromUtf8("欧阳小明同学") << 12 << 8
                                                 << QString::fromUtf8("欧阳小明");
    // The emoji counts as 4 bytes (1 + 4 + 1 = 6). At width 4 it would need 5, so only "a" is
    // kept.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("a😀b") << 6 << 4 << "a";
    // Width 0 sets no limit, and the text comes back whole.
    QTest::newRow("no width") << "abc" << 3 << 0 << "abc";
}

void FormatsTest::gbk()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, width);
    QFETCH(QString, cut);
    QCOMPARE(Gbk::byteLength(text), bytes);
    QCOMPARE(Gbk::cut(text, width), cut);
}

void FormatsTest::posNth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("position");
    // Positions are 1-based: in a;b;c the separators sit at 2 and 4. A result of 0 means there is
    // no such separator, as with n = 3, n = 0 or empty text.
    QTest::newRow("second") << "a;b;c" << 2 << 4;
    QTest::newRow("fewer") << "a;b;c" << 3 << 0;
    QTest::newRow("first") << "a;b;c" << 1 << 2;
    QTest::newRow("zero") << "a;b;c" << 0 << 0;
    QTest::newRow("empty") << "" << 1 << 0;
}

void FormatsTest::posNth()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(int, position);
    QCOMPARE(PosNth(u';', text, n), position);
}

void FormatsTest::daysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("leap February") << 2024 << 2 << 29;
    QTest::newRow("February") << 2023 << 2 << 28;
    // The Gregorian century rule: 2100 is not a leap year, but 2000 is.
    QTest::newRow("century") << 2100 << 2 << 28;
    QTest::newRow("400 years") << 2000 << 2 << 29;
    QTest::newRow("April") << 2024 << 4 << 30;
    QTest::newRow("December") << 2024 << 12 << 31;
}

void FormatsTest::daysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(DaysInMonth(year, month), days);
    // Day 10 exists in every month, so the first-day and last-day checks start from inside the
    // month.
    const QDate inside(year, month, 10);
    QCOMPARE(FirstDayOfMonth(inside), QDate(year, month, 1));
    QCOMPARE(LastDayOfMonth(inside), QDate(year, month, days));
}

void FormatsTest::numberTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<qint64>("integer");
    // Null and an empty string both count as zero.
    QTest::newRow("null") << QVariant() << "0" << 0.0 << qint64(0);
    QTest::newRow("empty text") << QVariant(QString()) << "0" << 0.0 << qint64(0);
    QTest::newRow("fraction") << QVariant(1234.5) << "1234.5" << 1234.5 << qint64(1235);
    // The integer rounds half away from zero: 1234.5 gives 1235 and -2.5 gives -3.
    QTest::newRow("negative half") << QVariant(-2.5) << "-2.5" << -2.5 << qint64(-3);
    // The text drops the binary noise to show 0.3, while the float comes back exactly as 0.1 +
    // 0.2.
    QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << "0.3" << 0.1 + 0.2 << qint64(0);
    // Large values are written in exponent form.
    QTest::newRow("large") << QVariant(1e20) << "1E20" << 1e20 << qint64(0);
    QTest::newRow("integer") << QVariant(qint64(7)) << "7" << 7.0 << qint64(7);
    // Text is parsed as a number, group separators included; a word gives 0 instead of failing.
    QTest::newRow("text number") << QVariant(QStringLiteral("1,234.5")) << "1234.5" << 1234.5 << qint64(1235);
    QTest::newRow("text word") << QVariant(QStringLiteral("abc")) << "0" << 0.0 << qint64(0);
}

void FormatsTest::numberTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(qint64, integer);
    QCOMPARE(VarToNumberText(value), text);
    QCOMPARE(VarToFloatDef(value), number);
    // 1e20 lies beyond the range of qint64 (about 9.2e18), so its integer is not compared.
    if (number < 1e18)
        QCOMPARE(VarToIntDef(value), integer);
}

void FormatsTest::smallHelpers()
{
    QCOMPARE(TextToFloat(QStringLiteral("1,234.5")), 1234.5);
    // Empty text reads as 0, but text that is not a number throws DataError, unlike VarToFloatDef,
    // which gives 0.
    QCOMPARE(TextToFloat(QString()), 0.0);
    QVERIFY_THROWS_EXCEPTION(DataError, TextToFloat(QStringLiteral("x1")));
    QCOMPARE(RepeatText(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    QCOMPARE(RepeatText(QStringLiteral("ab"), 0), QString());
    // Each single quote is doubled and the whole text is wrapped in quotes, as SQL string literals
    // need.
    QCOMPARE(QuotedStr(QStringLiteral("O'Brien's")), QStringLiteral("'O''Brien''s'"));
    QCOMPARE(VarIIf(true, 1, 2), QVariant(1));
    QCOMPARE(VarIIf(false, 1, 2), QVariant(2));
    QVERIFY(!LocalComputerName().isEmpty());
    // The time format shows 24-hour hh:mm with leading zeros, so 9:05 becomes 09:05, while
    // parseTime accepts the hour without one.
    QCOMPARE(Formatter::formatDateTime(Formatter::timeFormat(), QDateTime(QDate(2024, 1, 2), QTime(9, 5), Qt::UTC)),
             QStringLiteral("09:05"));
    QCOMPARE(Formatter::parseTime(QStringLiteral("9:05")), QTime(9, 5));
}

QTEST_GUILESS_MAIN(FormatsTest)
#include "tst_formats.moc"
