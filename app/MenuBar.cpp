/*
 * Builds the main window's QMenuBar from MenuItemDef trees and applies per-user visibility to it.
 * Each definition becomes a QAction named after it, with submenus reached through their QMenu's
 * menu action, and a Tag of 1 when it is designed hidden. For a non-administrator, permission
 * filtering hides every command outside the granted set and then re-shows the always-visible
 * commands. A repair pass then removes stray separators and hides menus that have no visible
 * command left. resetMenuVisibility reads the Tag to restore the designed state, so it must run
 * before another user's rights are applied.
 */
#include "app/MenuBar.h"

#include "widgets/Components.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace jxc::app {

namespace {

// Works recursively: a submenu's QMenu is parented to its container and filled before its menu
// action is added. The name is set on both the QMenu and its action.
void addItems(QWidget *container, const std::vector<MenuItemDef> &defs)
{
    for (const MenuItemDef &d : defs) {
        QAction *action = nullptr;
        if (d.hasItems()) {
            auto *menu = new QMenu(d.caption, container);
            menu->setObjectName(d.name);
            addItems(menu, d.items);
            action = menu->menuAction();
            container->addAction(action);
        } else {
            // Separators get empty text. Their "-" caption serves only to mark them.
            action = new QAction(d.isSeparator() ? QString() : d.caption, container);
            action->setSeparator(d.isSeparator());
            if (!d.shortcut.isEmpty()) action->setShortcut(QKeySequence(d.shortcut));
            container->addAction(action);
        }
        action->setObjectName(d.name);
        // The Tag is the only record of the designed visibility once permissions start changing
        // setVisible.
        components::setTag(action, d.hidden ? 1 : 0);
        action->setVisible(!d.hidden);
    }
}

void collect(const QList<QAction *> &items, QList<QAction *> &out)
{
    for (QAction *a : items) {
        out.append(a);
        // Parents come before their children, so findMenuAction returns the first match in
        // depth-first order.
        if (a->menu()) collect(a->menu()->actions(), out);
    }
}

// Returns whether any item of the list is visible after tidying.
bool repairItems(const QList<QAction *> &items)
{
    // "leading" stays true until a visible command is met. A visible separator met while leading,
    // or right after another visible separator, is hidden. For example, [sep, A, sep, sep, B, sep]
    // keeps A, the second sep and B. The final sep survives this pass and is removed by the
    // backward pass.
    bool leading = true;
    bool lastWasSeparator = false;
    for (QAction *a : items) {
        // A submenu is tidied first, so that an emptied one counts as hidden.
        if (QMenu *sub = a->menu()) {
            const bool any = repairItems(sub->actions());
            // Sets the submenu's visibility from its own contents, so this can also show a menu
            // that was hidden before.
            a->setVisible(any);
        }
        if (a->isSeparator() && a->isVisible() && (leading || lastWasSeparator)) a->setVisible(false);
        if (a->isVisible()) {
            if (!a->isSeparator()) leading = false;
            lastWasSeparator = a->isSeparator();
        }
    }
    // Walks back from the end and hides visible separators until the first visible command.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QAction *a = *it;
        if (!a->isVisible()) continue;
        if (!a->isSeparator()) break;
        a->setVisible(false);
    }
    for (QAction *a : items)
        if (a->isVisible() && !a->isSeparator()) return true;
    return false;
}

// A never-filtered name skips its whole subtree, so none of mnuWindow's items are touched. A
// submenu's own action is left for the repair pass to show or hide.
void filterItems(const QList<QAction *> &items, const QSet<QString> &granted)
{
    for (QAction *a : items) {
        if (isNeverFiltered(a->objectName())) continue;
        if (QMenu *sub = a->menu()) {
            filterItems(sub->actions(), granted);
            continue;
        }
        if (a->isSeparator()) continue;
        a->setVisible(granted.contains(a->objectName()));
    }
}

} // namespace

void buildMenuBar(QMenuBar *bar, const std::vector<MenuItemDef> &defs)
{
    addItems(bar, defs);
}

QList<QAction *> allMenuItems(const QMenuBar *bar)
{
    QList<QAction *> out;
    collect(bar->actions(), out);
    return out;
}

QAction *findMenuAction(const QMenuBar *bar, const QString &name)
{
    for (QAction *a : allMenuItems(bar))
        if (a->objectName() == name) return a;
    return nullptr;
}

bool isAdministrator(const QString &userCode)
{
    return userCode.toUpper() == QLatin1String("SYS");
}

void applyMenuPermissions(QMenuBar *bar, const QString &userCode, const QSet<QString> &granted)
{
    // Returns before any filtering or repair, so the administrator keeps the bar exactly as it was
    // built.
    if (isAdministrator(userCode)) return;
    filterItems(bar->actions(), granted);
    // Runs after filtering, which hides every name missing from GRANTED. Re-showing a command does
    // not show its parent menu; the repair pass below does that.
    for (const QString &name : alwaysVisibleCommands())
        if (QAction *a = findMenuAction(bar, name)) a->setVisible(true);
    repairMenuBar(bar);
}

void repairMenuBar(QMenuBar *bar)
{
    repairItems(bar->actions());
}

// Restores every action, including menus and separators that an earlier repair hid.
void resetMenuVisibility(QMenuBar *bar)
{
    for (QAction *a : allMenuItems(bar))
        a->setVisible(components::tag(a) == 0);
}

} // namespace jxc::app
