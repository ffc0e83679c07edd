#pragma once
// Codes proposed from the pinyin initials of a name: 北京大学 gives "bjdx".

#include <QSet>
#include <QString>

namespace jxc::masters {

// The initials of a name: the first letter of each Han character's pinyin,
// letters and digits kept (full-width ones folded), everything else dropped,
// lower case, cut to maxBytes (0: no limit).
QString pinyinInitials(const QString &name, int maxBytes = 0);

// The code itself when no row has it, else the code followed by the smallest
// number from 2 that no row has, the code cut so that the whole fits maxBytes.
// taken holds the codes in use, in lower case.
QString unusedCode(const QString &code, const QSet<QString> &taken, int maxBytes);

} // namespace jxc::masters
