#pragma once
// Rich text of the print layouts as RTF: fonts, colours, bold, italic,
// underline, size, paragraph alignment and paragraphs, Chinese text as GBK
// bytes (\'xx under \ansicpg936) or \uN escapes. Reads what common rich edit
// controls write and everything writeRtf() writes.

#include <QByteArray>

class QTextDocument;

namespace jxc::rtf {

// The document as RTF on one line (no line breaks), so that joining the lines
// of a stored text never changes it. Equal documents give equal bytes.
QByteArray write(const QTextDocument &document);

// Replaces the document's content with the RTF text. Text that is not RTF
// (no "{\rtf" at its start) is taken as plain text. Unknown control words and
// destinations are skipped.
void read(const QByteArray &rtf, QTextDocument *document);

} // namespace jxc::rtf
