// The document forms' tools go through the same door as every other form's
// (masters/FormTools.h); only the lookups and the shell's commands are here.

#include "documents/DocumentTools.h"
#include "documents/LineLookup.h"

#include "app/MainFrame.h"
#include "masters/FormTools.h"

#include <QAction>

namespace jxc::documents::tools {

namespace {

// Runs the main menu's command, when the main window has it and it is available.
void runShellCommand(const char *menuName)
{
    // instance() can return null, for example when no main window exists; the command is then
    // silently dropped.
    app::TfrmComMain *main = app::TfrmComMain::instance();
    if (!main)
        return;
    // The menu item is looked up by its object name, such as "mnuCalendar". A missing or disabled
    // item is skipped, so the tool runs only when the main menu itself would allow it.
    if (QAction *item = main->menuItem(QString::fromLatin1(menuName)); item && item->isEnabled())
        item->trigger();
}

} // namespace

void ApplySavedLayout(QWidget *form, DBGrid *grid)
{
    masters::ApplySavedLayout(form, grid);
}

void OfferToSaveLayout(QWidget *form, DBGrid *grid)
{
    masters::OfferToSaveLayout(form, grid);
}

// These four wrappers pass the single field through masters::oneField, because the masters'
// helpers take that form instead of a bare field.
void DefaultChoiceForNewRecord(data::Field &field)
{
    masters::DefaultChoiceForNewRecord(masters::oneField(field));
}

void DefaultDatesForNewRecord(data::Field &field)
{
    masters::DefaultDatesForNewRecord(masters::oneField(field));
}

void LearningAfterSave(data::Field &field)
{
    masters::LearningAfterSave(masters::oneField(field));
}

void RememberEnteredDatesAfterSave(data::Field &field)
{
    masters::RememberEnteredDatesAfterSave(masters::oneField(field));
}

void EntryAid(QWidget *edit, data::Field &)
{
    masters::OpenEntryAid(edit);
}

void GridEntryAid(DBGrid *grid, int column, QWidget *linesPanel)
{
    masters::OpenGridEntryAid(grid, column, linesPanel);
}

void SetColumn(QWidget *form, DBGrid *grid)
{
    masters::SetColumn(form, grid);
}

void ShowCalendar()
{
    // Runs the same menu command the user would pick, so its enabled state and its behaviour
    // follow the main window.
    runShellCommand("mnuCalendar");
}

void StartCalculator()
{
    runShellCommand("mnuCalculator");
}

void LoadPrintForm(QWidget *form, DBGrid *grid, data::DataSet *dataSet, bool preview)
{
    masters::LoadPrintForm(form, grid, dataSet, preview);
}

bool ChooseInLookup(const QString &lookupClass, QWidget *owner, data::TData &data, const QString &dataFolder,
                    data::DataSet &target, const QString &targetFields, const QString &sourceFields,
                    const QString &typed)
{
    // The lookup class and both field lists go into a LineLookup with no caption, so the lookup
    // keeps its own title. The arguments are reordered to match chooseInLookup, which takes the
    // data before the owner.
    return chooseInLookup(data, owner, dataFolder, target, LineLookup{lookupClass, targetFields, sourceFields}, typed);
}

bool HpHelp(QWidget *owner, data::TData &data, const QString &dataFolder, data::DataSet &target,
            const QString &targetFields, const QString &sourceFields, const QString &typed)
{
    // Identical to ChooseInLookup with the class fixed to "TfrmHpHelp".
    return ChooseInLookup(QStringLiteral("TfrmHpHelp"), owner, data, dataFolder, target, targetFields, sourceFields,
                          typed);
}

} // namespace jxc::documents::tools
