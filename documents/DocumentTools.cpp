#include "documents/DocumentTools.h"

#include "app/MainFrame.h"

#include <QAction>

namespace jxc::documents::tools {

namespace {

// Runs the main menu's command, when the main window has it and it is available.
void runShellCommand(const char *menuName)
{
    app::TfrmComMain *main = app::TfrmComMain::instance();
    if (!main)
        return;
    if (QAction *item = main->menuItem(QString::fromLatin1(menuName)); item && item->isEnabled())
        item->trigger();
}

} // namespace

void ApplySavedLayout(QWidget *, DBGrid *) {}

void OfferToSaveLayout(QWidget *, DBGrid *) {}

void DefaultChoiceForNewRecord(data::Field &) {}

void DefaultDatesForNewRecord(data::Field &) {}

void LearningAfterSave(data::Field &) {}

void RememberEnteredDatesAfterSave(data::Field &) {}

void EntryAid(QWidget *, data::Field &) {}

void GridEntryAid(DBGrid *, int, QWidget *) {}

void SetColumn(QWidget *, DBGrid *) {}

void ShowCalendar()
{
    runShellCommand("mnuCalendar");
}

void StartCalculator()
{
    runShellCommand("mnuCalculator");
}

void LoadPrintForm(QWidget *, DBGrid *, data::DataSet *, bool) {}

bool HpHelp(QWidget *, data::DataSet &, const QString &, const QString &, const QString &)
{
    return false;
}

} // namespace jxc::documents::tools
