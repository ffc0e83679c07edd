#include "app/MainWindow.h"

#include "app/CurrentUser.h"
#include "app/ServerSql.h"
#include "widgets/ErrorHandler.h"

namespace jxc::app {

namespace {
int firstId(Service &service, const QString &sql)
{
    try {
        return queryValue(service, sql).toInt(); // no row: 0
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return 0;
    }
}
} // namespace

std::vector<MenuItemDef> TfrmMain::menuDefinition() const
{
    return mainMenuBar();
}

void TfrmMain::firstShow()
{
    TfrmComMain::firstShow();
    SharedDefaults &defaults = sharedDefaults();
    defaults.FillRememberedDefaults = false;
    defaults.SaveRememberedDefaults = false;
    defaults.DefaultCkID = firstId(service(), QStringLiteral("select Top 1 ID from CK order by XH"));
    defaults.DefaultSjzlID = firstId(service(), QStringLiteral("select Top 1 ID from SJZL order by XH"));
}

void TfrmMain::mnuBbzxClick()
{
    openCommand(QStringLiteral("mnuBbzx"));
}

} // namespace jxc::app
