#pragma once
// Text helpers shared by the forms.

#include <QString>

namespace jxc::data {

QString RepeatText(const QString &text, int count); // empty for count <= 0
// 1-based position of the n-th occurrence of separator in text; 0 when there are fewer.
int PosNth(QChar separator, const QString &text, int n);
// The workstation's computer name; throws DataError when it cannot be read.
QString LocalComputerName();

} // namespace jxc::data
