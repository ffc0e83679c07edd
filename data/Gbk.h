#pragma once
// Text widths of the tables count bytes in the Chinese code page (GBK): ASCII
// takes one byte, every other character two (four for characters outside the
// basic plane, as GB18030 stores them).

#include <QString>
#include <QStringView>

namespace jxc::data::Gbk {

int byteLength(QStringView text);
int charByteLength(char32_t codePoint);
// The longest prefix of text that fits in maxBytes, never ending inside a character.
QString cut(const QString &text, int maxBytes);

} // namespace jxc::data::Gbk
