#pragma once
// The one place where the document forms call the query and view tools, the
// print dialog, the lookups and the shell's calendar and calculator. Each
// function carries the name of the operation it stands for.

#include <QString>

class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
class Field;
class TData;
} // namespace jxc::data

namespace jxc::documents::tools {

// Column layouts of a grid: "Apply saved layout" at show (writes ".int", loads
// or creates ".cur") and "Offer to save layout" at close.
void ApplySavedLayout(QWidget *form, DBGrid *grid);
void OfferToSaveLayout(QWidget *form, DBGrid *grid);

// Remembered choices and default dates of one field.
void DefaultChoiceForNewRecord(data::Field &field);
void DefaultDatesForNewRecord(data::Field &field);
void LearningAfterSave(data::Field &field);
void RememberEnteredDatesAfterSave(data::Field &field);

// F4 / Alt+Down on a field without a lookup of its own: remembered choices for
// text, the date dialog for dates, the calculator for numbers. In an edit the
// date dialog and calculator go just below it (above when that leaves the
// screen); in a grid cell they align with the top and right edge of the lines
// panel.
void EntryAid(QWidget *edit, data::Field &field);
void GridEntryAid(DBGrid *grid, int column, QWidget *linesPanel);

// The column layout dialog for a grid of the form.
void SetColumn(QWidget *form, DBGrid *grid);

// The shell's calendar ("万年历") and calculator commands, as the main menu runs them.
void ShowCalendar();
void StartCalculator();

// The print dialog for a form, its grid and the grid's dataset, previewing or
// printing.
void LoadPrintForm(QWidget *form, DBGrid *grid, data::DataSet *dataSet, bool preview);

// A lookup of the shell's form registry (lookupClass, a TfrmComHelp) on the
// form's data module: OK copies the chosen row's sourceFields into target's
// targetFields; typed goes into its first search box. True after OK.
bool ChooseInLookup(const QString &lookupClass, QWidget *owner, data::TData &data, const QString &dataFolder,
                    data::DataSet &target, const QString &targetFields, const QString &sourceFields,
                    const QString &typed);

// The goods lookup "选择货品" (TfrmHpHelp) of a document line: the chosen goods'
// fields (sourceFields) are copied into target's fields (targetFields); typed
// is the text already in the cell. True after a choice.
bool HpHelp(QWidget *owner, data::TData &data, const QString &dataFolder, data::DataSet &target,
            const QString &targetFields, const QString &sourceFields, const QString &typed);

} // namespace jxc::documents::tools
