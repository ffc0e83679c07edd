#pragma once
// Values written into SQL text: always as literals, text in single quotes with
// every single quote doubled, so that no value can change what a statement does.

#include <QString>

namespace jxc::data {

class DataSet;
class Field;

QString QuotedStr(const QString &text);
// The literal of a field's current value: quoted text, a number, a date between
// "#" signs ("#yyyy-mm-dd#"), True/False, or Null.
QString SqlLiteral(const Field &field);
// text with each "[FIELD]" replaced by the literal of that field of the current
// record. A "[" without a closing "]" is kept as it is.
QString SubstituteFields(const DataSet &dataSet, const QString &text);

} // namespace jxc::data
