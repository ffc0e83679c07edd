/*
 * Turns doubles and dates into text by the form formats, and user text back into numbers and
 * dates. formatFloat picks a ';'-separated section by the value's sign, reads its placeholders
 * with parseSection and rounds the magnitude with roundedDigits, which works on the value's
 * 15-significant-digit decimal form. roundToDecimals reuses that digit string, so a rounded number
 * and its shown text agree. Date formatting walks the format token by token. Date parsing matches
 * regular expressions and leaves range checks to QDate and QTime.
 */
#include "data/Formatter.h"

#include <QByteArray>
#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace jxc::data::Formatter {

namespace {

// The value |a| rounded to `decimals` places, as a string of decimal digits
// with the last `decimals` of them after the point (at least decimals + 1 long).
QByteArray roundedDigits(double a, int decimals)
{
    // Stays empty for zero and non-finite input, so the padding at the end yields all zeros, "000"
    // for two decimals.
    QByteArray result;
    if (a != 0 && std::isfinite(a)) {
        // One digit before the point and 14 after, 15 significant digits in all.
        const QByteArray e = QByteArray::number(a, 'e', 14); // d.dddddddddddddde+XX
        const int epos = e.indexOf('e');
        // Drops the point, so "2.67500000000000e+00" gives "267500000000000".
        const QByteArray digits = e.left(1) + e.mid(2, epos - 2);
        // An exponent of 0 means one digit before the point; 0.006 has e-03 and so -2.
        const int point = e.mid(epos + 1).toInt() + 1; // digits before the decimal point
        // How many leading digits survive rounding; zero or less means none do.
        const int keep = point + decimals;
        bool roundUp = false;
        // Only when the first dropped digit is the leading one can the value round up to one unit
        // in the last place. For example, 0.006 at two decimals has keep 0, and '6' rounds up to
        // "1", padded to "001", that is 0.01.
        if (keep <= 0) {
            roundUp = keep == 0 && digits[0] >= '5';
        } else if (keep < digits.size()) {
            // 2.675 at two decimals: keep 3 gives "267", and the next digit '5' rounds it to
            // "268".
            result = digits.left(keep);
            roundUp = digits[keep] >= '5';
        } else {
            // More places are asked for than the 15 digits hold, so zeros fill the rest.
            result = digits + QByteArray(keep - digits.size(), '0');
        }
        if (roundUp) {
            int i = result.size() - 1;
            // The carry runs through trailing nines: 9.995 at two decimals goes from "999" to
            // "000", then a '1' is prepended, giving "1000", that is 10.00.
            while (i >= 0 && result[i] == '9')
                result[i--] = '0';
            if (i < 0)
                result.prepend('1');
            else
                result[i] = char(result[i] + 1);
            if (keep <= 0)
                result = "1";
        }
    }
    // Ensures at least one integer digit: 0.05 at two decimals gives "5", padded to "005".
    if (result.size() < decimals + 1)
        result.prepend(QByteArray(decimals + 1 - result.size(), '0'));
    return result;
}

// One number-format section as parsed: literal text before and after the digits, the minimum
// integer digits, the minimum and maximum fraction digits, and whether to group thousands.
struct Section {
    QString prefix, suffix;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool thousands = false;
};

// Scans the section once. The first placeholder or '.' divides prefix text from suffix text.
Section parseSection(const QString &s)
{
    Section sec;
    bool inFraction = false, seenPlaceholder = false, seenZero = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            // A quote with no closing partner takes the rest of the section as literal text.
            const qsizetype end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            (seenPlaceholder ? sec.suffix : sec.prefix) += lit;
            i = end < 0 ? s.size() : end;
        } else if (c == u'0' || c == u'#') {
            seenPlaceholder = true;
            // maxFrac counts every fraction placeholder and minFrac stops at the last '0', so
            // "0.0#0#" gives 4 and 3.
            if (inFraction) {
                ++sec.maxFrac;
                if (c == u'0')
                    sec.minFrac = sec.maxFrac;
            } else if (c == u'0' || seenZero) {
                seenZero = true;
                ++sec.minInt;
            }
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
            seenPlaceholder = true;
        } else if (c == u',' && !inFraction) {
            sec.thousands = true;
        } else {
            (seenPlaceholder ? sec.suffix : sec.prefix) += c;
        }
    }
    return sec;
}

// Quote characters stay in the section text so parseSection still sees the literals, and a ';'
// inside quotes does not split. The result always has at least one entry, which keeps sections[0]
// valid.
QStringList splitSections(const QString &format)
{
    QStringList parts;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// Puts a comma before every group of three counted from the right: "1234567" gives "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return generalText(value);
    const QStringList sections = splitSections(format);
    QString pattern = sections[0];
    // The '-' comes only with the first section. A non-empty negative section is used as written
    // for the magnitude. If the negative section is empty, as in "0.00;;", the first section is
    // used with a sign.
    bool showSign = value < 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        pattern = sections[1];
        showSign = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        pattern = sections[2];
    }
    const Section sec = parseSection(pattern);
    const QByteArray digits = roundedDigits(std::abs(value), sec.maxFrac);
    QString intPart = QString::fromLatin1(digits.left(digits.size() - sec.maxFrac));
    QString frac = QString::fromLatin1(digits.right(sec.maxFrac));
    // Leading zeros are stripped and then padded back to minInt, so "#.00" shows 0.5 as ".50".
    while (intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.size() < sec.minInt)
        intPart.prepend(QString(sec.minInt - intPart.size(), u'0'));
    // Trailing zeros are trimmed down to minFrac: "0.0#" shows 1.50 as "1.5" and keeps 1.25 as
    // "1.25".
    while (frac.size() > sec.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    // True when the value rounds to zero, so -0.001 with "0.00" shows "0.00" without a '-'.
    const bool isZero = !digits.contains('1') && !digits.contains('2') && !digits.contains('3')
                        && !digits.contains('4') && !digits.contains('5') && !digits.contains('6')
                        && !digits.contains('7') && !digits.contains('8') && !digits.contains('9');
    QString number = sec.thousands ? groupThousands(intPart) : intPart;
    if (!frac.isEmpty())
        number += u'.' + frac;
    return (showSign && !isZero ? QStringLiteral("-") : QString()) + sec.prefix + number + sec.suffix;
}

std::optional<double> parseFloat(const QString &text)
{
    QString t;
    t.reserve(text.size());
    // Full-width digits, full-width and ideographic full stops, and full-width minus and plus map
    // to ASCII. Commas, full-width commas and whitespace are dropped anywhere, so "1, 234.5" reads
    // as 1234.5.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            t += QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E || u == 0x3002)
            t += u'.';
        else if (u == 0xFF0D)
            t += u'-';
        else if (u == 0xFF0B)
            t += u'+';
        else if (c == u',' || u == 0xFF0C || c.isSpace())
            continue;
        else
            t += c;
    }
    // The percent sign is dropped without scaling, so "12%" gives 12.
    if (t.endsWith(u'%') || t.endsWith(QChar(0xFF05)))
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    // Accepts forms such as "5.", ".5" and "1e3", and rejects "1.2.3", "e5" or a lone sign.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Rejects overflowing text such as "1e999".
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    return formatDateTime(format, value.date(), value.time());
}

QString formatDateTime(const QString &format, QDate d, QTime t)
{
    QString out;
    qsizetype i = 0;
    // Counts how long the run of the same letter at i is, ignoring case, so "YYYY" and "yyyy"
    // behave alike.
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            // A quote with no closing partner copies the rest of the format.
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        const qsizetype n = (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u'n' || lc == u's') ? run(lc) : 0;
        auto num = [&](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        if (lc == u'y') {
            // One or two 'y' give a two-digit year, and three or more give four digits: 2024
            // becomes "24" or "2024".
            out += n <= 2 ? num(d.year() % 100, 2) : num(d.year(), 4);
        } else if (lc == u'm') {
            // Runs longer than two, such as "mmm", still give two digits. 'm' always means month;
            // minutes are 'n'.
            out += num(d.month(), n >= 2 ? 2 : 1);
        } else if (lc == u'd') {
            out += num(d.day(), n >= 2 ? 2 : 1);
        } else if (lc == u'h') {
            out += num(t.hour(), n >= 2 ? 2 : 1);
        } else if (lc == u'n') {
            out += num(t.minute(), n >= 2 ? 2 : 1);
        } else if (lc == u's') {
            out += num(t.second(), n >= 2 ? 2 : 1);
        } else {
            // Any other character is copied on its own, one position at a time.
            out += c;
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Seconds default to 0. QTime rejects out-of-range fields, so "25:00" or "12:60" yields
    // nullopt.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    // Separators may be mixed ("2024-3/1"), and the time may follow spaces or a 'T'.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{2}|\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}:\\d{1,2}(?::\\d{1,2})?))?$"));
    // Only an eight-digit form with a four-digit year and no time.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    auto m = re.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    // Two-digit years pivot at 50: "49" becomes 2049 and "50" becomes 1950.
    if (m.captured(1).size() == 2)
        year += year < 50 ? 2000 : 1900;
    // QDate rejects impossible days, such as "2023-02-29".
    const QDate d(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // The compact pattern has only three groups, so the time group is checked before it is read.
    if (m.lastCapturedIndex() >= 4 && !m.captured(4).isEmpty()) {
        const auto parsed = parseTime(m.captured(4));
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return QDateTime(d, time, Qt::UTC);
}

double roundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // A negative count is treated as zero decimals.
    if (decimals < 0)
        decimals = 0;
    const QByteArray digits = roundedDigits(std::abs(value), decimals);
    // Rebuilds the rounded value as "int.frac" text and parses it: 1.005 gives digits "101" and so
    // "1.01". The sign is restored afterwards.
    QByteArray text = digits.left(digits.size() - decimals);
    if (decimals > 0)
        text += '.' + digits.right(decimals);
    const double r = text.toDouble();
    return value < 0 ? -r : r;
}

QString generalText(double value)
{
    // Infinity and NaN show as "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0)
        return s;
    // 1e+20 -> 1E20, 1e-05 -> 1E-5
    QString mantissa = s.left(e);
    int exponent = s.mid(e + 1).toInt();
    return mantissa + u'E' + QString::number(exponent);
}

} // namespace jxc::data::Formatter
