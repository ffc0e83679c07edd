#pragma once
// The product's own name and contact line: the task bar text and the main
// window's caption.

#include <QString>

namespace jxc::app {

inline QString productName()
{
    return QStringLiteral("JXC 进销存管理系统 2.0");
}
inline QString contactText()
{
    return QStringLiteral("服务热线 400-000-2020  jxc@example.org");
}
inline QString applicationTitle()
{
    return productName() + QStringLiteral("  ") + contactText();
}

} // namespace jxc::app
