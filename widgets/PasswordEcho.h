#pragma once
// Password boxes show '*' for every character typed, whatever the style.

class QLineEdit;

namespace jxc {

// Puts the box into password mode with '*' as its echo character.
void showStars(QLineEdit *edit);

} // namespace jxc
