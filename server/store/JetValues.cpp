/*
 * Holds the number and date rules behind the Jet functions. jetRound rounds a double half away
 * from zero on its 15 significant decimal digits. jetFormatFixed prints that rounded value with a
 * fixed number of decimals, for the "0" and "0.0..." patterns that fixedPatternDecimals accepts.
 * jetVal reads the leading number of a text, &H and &O forms included. Date serials count days
 * from kEpoch, with the time of day as the fraction.
 */
#include "server/store/JetValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace jxc::store {

namespace {

// std::to_chars/from_chars: exact and independent of the C locale.
std::optional<double> parseDouble(const std::string &text)
{
    double v = 0;
    // The whole string must be consumed, so a partial parse gives nullopt; from_chars does not
    // accept a leading '+'.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

} // namespace

double jetRound(double value, int decimals)
{
    // Both zeros return +0, and NaN and infinities pass through unchanged.
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;
    // d.dddddddddddddde±x: the 15 significant digits Jet works with.
    char buf[64];
    // Precision 14 gives one digit before the point and 14 after. For example, 2.675 prints as
    // 2.67500000000000e+00: digits 267500000000000, exponent 0.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t e = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2); // 15 digits
    const int exponent = std::stoi(s.substr(e + 1));
    // value = 0.d1d2...d15 * 10^(exponent + 1); keep this many leading digits:
    const int keep = exponent + 1 + decimals;
    double result;
    // Nothing to drop, so the value is rebuilt from all 15 digits.
    if (keep >= int(digits.size())) {
        result = *parseDouble(digits + "e" + std::to_string(exponent + 1 - int(digits.size())));
    } else if (keep < 0) {
        result = 0;
    } else {
        std::string kept = digits.substr(0, size_t(keep));
        // In the 2.675 example with 2 decimals, keep is 3 and kept is "267"; the next digit is
        // '5', so kept becomes "268" and the result is 268e-2 = 2.68.
        if (digits[size_t(keep)] >= '5') {
            int i = int(kept.size()) - 1;
            // The carry turns trailing 9s to 0s and may add a leading 1. For example, 9.996 with 2
            // decimals: "999" becomes "1000", and 1000e-2 = 10. When keep is 0, as for 0.6 with 0
            // decimals, kept is empty and becomes "1", giving 1.
            while (i >= 0 && kept[size_t(i)] == '9')
                kept[size_t(i--)] = '0';
            if (i >= 0)
                ++kept[size_t(i)];
            else
                kept.insert(kept.begin(), '1');
        }
        // kept is an integer worth kept * 10^(exponent + 1 - keep).
        result = kept.empty() ? 0 : *parseDouble(kept + "e" + std::to_string(exponent + 1 - keep));
    }
    // A negative value that rounds to zero returns +0, not -0.
    if (result == 0)
        return 0.0;
    return negative ? -result : result;
}

QString jetFormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double r = jetRound(value, decimals);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    // jetRound returns +0 for such values, so the sign is put back: -0.001 with 2 decimals prints
    // "-0.00".
    if (r == 0 && value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

std::optional<int> fixedPatternDecimals(std::string_view pattern)
{
    // "0" gives 0 and "0.00" gives 2; "0.", "0.0#" and "#.00" are rejected.
    if (pattern.empty() || pattern[0] != '0')
        return std::nullopt;
    if (pattern.size() == 1)
        return 0;
    if (pattern[1] != '.' || pattern.size() < 3)
        return std::nullopt;
    for (size_t i = 2; i < pattern.size(); ++i)
        if (pattern[i] != '0')
            return std::nullopt;
    return int(pattern.size() - 2);
}

std::optional<double> jetVal(std::string_view utf8)
{
    std::string s;
    s.reserve(utf8.size());
    // Spaces, tabs and newlines are removed anywhere, so "1 2 3" reads as 123.
    for (char c : utf8)
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);

    // &H / &O: 16-bit when the digits fit in four (three for octal up to 0xFFFF), else 32-bit.
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H' || s[1] == 'o' || s[1] == 'O')) {
        const bool hex = s[1] == 'h' || s[1] == 'H';
        const int base = hex ? 16 : 8;
        std::uint64_t v = 0;
        size_t i = 2;
        // Digits stop at the first character that is not valid in the base; "&H" alone gives 0.
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            if (d >= base)
                break;
            v = v * std::uint64_t(base) + std::uint64_t(d);
            // More than 32 bits of digits gives nullopt, which the SQL wrapper returns as NULL.
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // For example, "&HFFFF" is 65535, which reads as the 16-bit value -1; "&H10000" stays
        // 65536; "&HFFFFFFFF" is the 32-bit value -1.
        if (v <= 0xFFFF)
            return double(std::int16_t(std::uint16_t(v)));
        return double(std::int32_t(std::uint32_t(v)));
    }

    std::string number;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        number.push_back(s[i++] == '-' ? '-' : '+');
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        number.push_back(s[i++]);
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        number.push_back(s[i++]);
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            number.push_back(s[i++]);
            digits = true;
        }
    }
    // Text with no digits, such as "abc" or "-", gives 0.
    if (!digits)
        return 0.0;
    // D is taken as an exponent letter like E. An exponent without digits is dropped, so "1e"
    // reads as 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            exponent.push_back(s[j++]);
        bool expDigits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exponent.push_back(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    if (number[0] == '+')
        number.erase(0, 1);
    // "-.5" becomes "-0.5", ".5" becomes "0.5", and after the next step "5." becomes "5".
    if (number[0] == '.' || (number[0] == '-' && number.size() > 1 && number[1] == '.'))
        number.insert(number[0] == '-' ? 1 : 0, "0");
    if (number.back() == '.')
        number.pop_back();
    auto v = parseDouble(number);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    // "-0" comes back as +0.
    return *v == 0 ? 0.0 : *v;
}

double toDateSerial(QDate date)
{
    return double(kEpoch.daysTo(date));
}

double toDateSerial(const QDateTime &dateTime)
{
    const qint64 days = kEpoch.daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // The fraction takes the sign of the day part: 06:00 on the day before kEpoch is -1 - 0.25 =
    // -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDateSerial(double serial)
{
    if (!std::isfinite(serial))
        return {};
    double day = std::trunc(serial);
    // Going the other way, the serial is truncated toward zero and the fraction's magnitude gives
    // the time: -1.25 is day -1 at 06:00.
    qint64 ms = std::llround(std::fabs(serial - day) * double(kMsPerDay));
    // For example, 0.9999999999 rounds to 86400000 ms and becomes day 1 at 00:00.
    if (ms >= kMsPerDay) { // rounding reached midnight of the next day
        ms -= kMsPerDay;
        day += serial < 0 ? -1 : 1;
    }
    // UTC, so no time-zone or daylight-saving shift applies to the time.
    return QDateTime(kEpoch.addDays(qint64(day)), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

std::optional<int> jetMonth(double serial)
{
    // Serials beyond ±3e6 days give no month.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return std::nullopt;
    // The fraction is dropped, so -1.25 gives the month of day -1.
    return kEpoch.addDays(qint64(std::trunc(serial))).month();
}

double dateOnly(double serial)
{
    const double d = std::trunc(serial);
    // For example, -0.5 truncates to -0, which is returned as +0.
    return d == 0 ? 0.0 : d;
}

} // namespace jxc::store
