/*
 * TfrmMain supplies the business menu bar through menuDefinition and, on the first show, follows
 * the frame's defaults with the current user's options; a failure there is reported and the show
 * goes on.
 */
#include "app/MainWindow.h"

#include "app/CurrentUser.h"
#include "app/Options.h"
#include "widgets/ErrorHandler.h"

namespace jxc::app {

std::vector<MenuItemDef> TfrmMain::menuDefinition() const
{
    return mainMenuBar();
}

void TfrmMain::firstShow()
{
    TfrmComMain::firstShow();
    operatorChanged();
}

void TfrmMain::operatorChanged()
{
    try {
        applyOptions(service(), currentUser());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

void TfrmMain::mnuBbzxClick()
{
    openCommand(QStringLiteral("mnuBbzx"));
}

} // namespace jxc::app
