#pragma once
// The main window's menu bar built from its definition, and the permission
// rules applied to it: every item is a QAction whose objectName is its
// component name; a submenu's QMenu carries the same name as its item. An
// item designed hidden has Tag 1.

#include "app/MenuDefinition.h"

#include <QSet>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace jxc::app {

void buildMenuBar(QMenuBar *bar, const std::vector<MenuItemDef> &defs);

// Every item of the bar, depth first (submenus are given by their menu action).
QList<QAction *> allMenuItems(const QMenuBar *bar);
QAction *findMenuAction(const QMenuBar *bar, const QString &name);

// The upper-cased code "SYS" is the administrator: menus are never filtered for it.
bool isAdministrator(const QString &userCode);

// MenuPopedom: the items of GRANTED (AppGroupMenu.mName of the user's group) and the
// always-visible commands stay visible, every other command is hidden, then the bar
// is tidied. Does nothing for the administrator.
void applyMenuPermissions(QMenuBar *bar, const QString &userCode, const QSet<QString> &granted);
// MenuRepair: no leading, trailing or doubled separators; a menu without a visible
// item is hidden, one with a visible item is shown.
void repairMenuBar(QMenuBar *bar);
// SetMenuEnabled: back to the designed visibility before another user's rights apply.
void resetMenuVisibility(QMenuBar *bar);

} // namespace jxc::app
