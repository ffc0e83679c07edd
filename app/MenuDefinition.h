#pragma once
// The designed menu bars of the main window, as data. Every item's component
// name is a command's identity in AppMenu, AppGroupMenu, AppInCommonUse,
// AppGroupDesktop and AppMenuIcon, so these names never change.

#include <QString>
#include <QStringList>
#include <vector>

namespace jxc::app {

struct MenuItemDef {
    QString name;        // component name (objectName); empty for an unnamed separator
    QString caption;     // "-" marks a separator
    QString shortcut;    // QKeySequence text, e.g. "Esc", "F11"
    bool hidden = false; // designed invisible (Tag 1: the permission reset keeps it hidden)
    std::vector<MenuItemDef> items;

    bool isSeparator() const { return caption == QLatin1String("-"); }
    bool hasItems() const { return !items.empty(); }
};

// The frame's own menu bar (mnuFile, mnuWindow, mnuTools, mnuHelp).
std::vector<MenuItemDef> frameMenuBar();
// The application's menu bar: the frame's, with the business menus and the
// application's changes to the frame's items.
std::vector<MenuItemDef> mainMenuBar();

// Commands every user sees whatever the permissions; none has an AppMenu row.
const QStringList &alwaysVisibleCommands();
// Menus and items that are never filtered (mnuWindow and pop-up items "pmn...").
bool isNeverFiltered(const QString &name);

// The caption without its accelerator suffix: "文件(&F)" gives "文件".
QString captionWithoutAccelerator(const QString &caption);

// Depth-first lookup; nullptr when absent.
const MenuItemDef *findMenuItem(const std::vector<MenuItemDef> &bar, const QString &name);

} // namespace jxc::app
