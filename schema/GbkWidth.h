#pragma once
// Text widths of the tables count bytes in the Chinese code page (GBK): ASCII
// takes one byte, every other character two (four for characters outside the
// basic plane, as GB18030 stores them). The client cuts typed text by this count
// and the server refuses longer values by the same one.

#include <QStringView>

namespace jxc::schema {

int gbkCharBytes(char32_t codePoint);
int gbkByteLength(QStringView text);

} // namespace jxc::schema
