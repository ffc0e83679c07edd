#pragma once
// The version the three programs report with --version and the client shows
// in its title; it comes from the project's version in CMakeLists.txt.

#include <QString>

namespace jxc {

inline QString programVersion()
{
    return QStringLiteral(JXC_VERSION);
}

} // namespace jxc
