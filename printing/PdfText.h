#pragma once
// The text a PDF gives back when it is copied or searched. Qt's PDF writer maps
// each glyph back to the lowest code point that shows it; with the CJK fonts
// that is often a radical (U+2F42 "⽂" for "文", U+2EC6 for "角"), so "文件夹"
// would be found as "⽂件夹". The radicals in the written file's ToUnicode maps
// are turned back into the ideographs they stand for, in place (same length).

#include <QByteArray>

namespace jxc::printing::pdftext {

// Returns the number of entries mended.
int mendToUnicodeMaps(QByteArray &pdf);

// The ideograph a radical stands for; 0 when c is no radical or has none.
char16_t ideographOf(char16_t radical);

} // namespace jxc::printing::pdftext
