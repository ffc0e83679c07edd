#pragma once
// The text a PDF gives back when it is copied or searched. Qt's PDF writer maps
// each glyph back to the lowest code point that shows it; a CJK font draws
// several code points with one glyph, so "文件夹" would read "⽂件夹" (a Kangxi
// radical) and "户" would read "戶". The written file's ToUnicode maps are
// mended in place (entries keep their length): radicals become the ideographs
// they stand for, and in the CJK fonts of our substitution table a glyph reads
// as the character of the national standard set (GB 2312) that it shows.

#include <QByteArray>
#include <QString>

namespace jxc::printing::pdftext {

// Returns the number of entries mended.
int mendToUnicodeMaps(QByteArray &pdf);

// The character a code point drawn in that font is given back as: c itself
// when nothing better shows the same glyph. An empty family knows only the
// radicals' own decompositions.
char16_t preferredCharacter(char16_t c, const QString &family = {});

} // namespace jxc::printing::pdftext
