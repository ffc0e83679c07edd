#pragma once
// The product's own name and contact line: the task bar text and the main
// window's caption, which also names the business whose books are open.

#include "server/api/Version.h"

#include <QString>

namespace jxc::app {

inline QString productName()
{
    return QStringLiteral("JXC 进销存管理系统 ") + programVersion();
}
inline QString contactText()
{
    return QStringLiteral("服务热线 400-000-2020  jxc@example.org");
}
inline QString applicationTitle()
{
    return productName() + QStringLiteral("  ") + contactText();
}

// The business a data folder holds the books of: [Business] Name= in its
// System/Business.ini (UTF-8), empty when the folder does not name one.
QString businessName(const QString &dataFolder);

// The main window's caption: the business first, when the folder names one.
// It ends with the application title, which the window system would otherwise append.
QString mainWindowTitle(const QString &dataFolder);

} // namespace jxc::app
