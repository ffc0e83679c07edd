#pragma once
// The Chinese font names of layouts and designs ("宋体", "黑体", "楷体_GB2312"
// ...) on a workstation that has none of those fonts: one substitution table,
// installed at start-up, so that screen, preview, printer and PDF draw the
// same families. Names stay as the user chose them; only drawing is redirected.

#include <QString>
#include <QStringList>

namespace jxc::fonts {

// Installs the substitutions (once; later calls do nothing).
void installChineseSubstitutes();

// The family a name is drawn with: its substitute when it has one, else the name.
QString substituteFor(const QString &name);

// What a font list offers: the installed families and the table's names, sorted.
QStringList offeredFamilies();

} // namespace jxc::fonts
