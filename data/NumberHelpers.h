#pragma once
// Number helpers shared by the forms.

#include <QString>
#include <QVariant>

namespace jxc::data {

// The value as a number; 0 for null, empty or text that is not a number.
double VarToFloatDef(const QVariant &value);
// The same, rounded to an integer (halves away from zero).
qint64 VarToIntDef(const QVariant &value);
// General number text, up to 15 significant digits; "0" for null or empty.
QString VarToNumberText(const QVariant &value);
// The number after removing every ","; 0 for an empty text. Throws DataError otherwise.
double TextToFloat(const QString &text);
// Rounded to n decimals, halves away from zero.
double RoundToDecimals(double value, int decimals);
inline QVariant VarIIf(bool condition, const QVariant &whenTrue, const QVariant &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

} // namespace jxc::data
