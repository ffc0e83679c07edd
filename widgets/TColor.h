#pragma once
// Colour numbers as the layout files and the forms' designs give them:
// 0x00BBGGRR for plain colours (white 16777215), 0xFF0000nn for the system
// colour nn (button face, window, highlight, ...).

#include <QColor>

namespace jxc::tcolor {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
// Light grey of read-only columns and edits.
constexpr int kReadOnly = 15724527;
// Pale blue-grey (RGB 174, 215, 215) of the selected row in an unfocused grid.
constexpr int kInactiveSelection = 14145454;

QColor toColor(int tcolor);
// Plain colour number of the colour (alpha dropped).
int fromColor(const QColor &colour);

} // namespace jxc::tcolor
