#pragma once
// Byte encodings of the workstation files and rich text: GBK (code page 936)
// for print layouts and RTF bytes, UTF-8 for everything else.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace jxc::codecs {

QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool isValidUtf8(QByteArrayView bytes);

} // namespace jxc::codecs
