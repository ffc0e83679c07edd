/*
 * Supplies the shared parts of the host interface: the form name, the captions of a list that is
 * neither searched nor sorted, the main window, and the action definitions that host forms add to
 * their ActionList.
 */
#include "tools/ToolHost.h"

#include "app/MainFrame.h"
#include "tools/SharedDialogs.h"

#include <QWidget>

namespace jxc::tools {

QString ToolHost::formName() const
{
    // Without a form the name is empty, so keys built from it, such as the sort dialog's, consist
    // of the grid name alone.
    return hostForm() ? hostForm()->objectName() : QString();
}

// What a list says while no search narrows it and no sort of the user's orders it.
QString noSearchCaption()
{
    return QStringLiteral("查询项目: 全部");
}

QString noSortCaption()
{
    return QStringLiteral("排序方式: 默认");
}

QWidget *mainWindow()
{
    return app::TfrmComMain::instance();
}

namespace toolactions {
ActionConfig aSearch() { return {QStringLiteral("aSearch"), QStringLiteral("查找(&F)"), QKeySequence(Qt::Key_F3)}; }
ActionConfig aSetColumn()
{
    return {QStringLiteral("aSetColumn"), QStringLiteral("栏目布局(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O)};
}
ActionConfig aSetSort()
{
    return {QStringLiteral("aSetSort"), QStringLiteral("数据排序(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S)};
}
// aDefDate and aCalendar are given no key sequence.
ActionConfig aDefDate() { return {QStringLiteral("aDefDate"), QStringLiteral("默认日期范围")}; }
ActionConfig aCalendar() { return {QStringLiteral("aCalendar"), QStringLiteral("万年历(&C)")}; }
ActionConfig aCalculator()
{
    return {QStringLiteral("aCalculator"), QStringLiteral("计算器(&A)"), QKeySequence(Qt::Key_F11)};
}
} // namespace toolactions

} // namespace jxc::tools
