#pragma once
// Errors of the Jet front end: a Chinese text for the user, the English text
// after it, and the character position in the statement when there is one.

#include "server/api/Service.h"

namespace jxc::jet {

[[noreturn]] void fail(int position, const QString &chinese, const QString &english);

} // namespace jxc::jet
