#pragma once
// The command and action catalogues (AppMenu, App.txt, AppAction) regenerated
// from the designed menu bar and the registered forms, for a new database.

#include "app/MenuDefinition.h"
#include "server/api/Service.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace jxc::data {
class TData;
}

namespace jxc::app {

struct AppMenuRow {
    QString mName;
    QString mCaption;
    int mLevel = 0;
    int mIndex = 0;
    bool mIsParent = false;
};

struct AppActionRow {
    QString mName;
    QString fName;
    QString aName;
    QString aCaption;
    int aIndex = 0;
};

// Every designed-visible, non-separator item below the menu bar, depth first,
// numbered from 1; the always-visible commands and mnuWindow have no row.
std::vector<AppMenuRow> appMenuRows(const std::vector<MenuItemDef> &bar);

// App.txt: one line per command that opens a form.
QString appTxt(const std::vector<MenuItemDef> &bar);

// The AppAction rows of the master data commands; stems whose form is not
// registered are listed in MISSING and skipped.
std::vector<AppActionRow> appActionRows(data::TData *data, QStringList *missing);

// Replace the whole table: AppMenu in one transaction; AppAction row by row.
void writeAppMenu(Service &service, const std::vector<AppMenuRow> &rows);
void writeAppAction(Service &service, const std::vector<AppActionRow> &rows);

} // namespace jxc::app
