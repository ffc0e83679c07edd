#pragma once
// The one door from the master data forms (and the forms built on them) to the
// query and view tools and to printing. Each function carries the name of the
// operation it stands for; the forms call nothing else of those subsystems.
//
// Where the tool is not in this program yet, the function does the least that
// keeps the form usable (see FormTools.cpp).

#include <QString>

class QLabel;
class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::masters {

// --- column layouts and sort orders
// "Apply saved layout": the user's layout of the grid, when one is saved.
void ApplySavedLayout(QWidget *form, DBGrid *grid);
// "Offer to save layout": at close, asks whether changed layouts are kept.
void OfferToSaveLayout(QWidget *form, DBGrid *grid);
// "Restore saved sort": the user's sort of the grid's dataset, shown in labSort.
void RestoreSavedSort(QWidget *form, DBGrid *grid, QLabel *labSort);
// The column dialog "栏目布局" (aSetColumn, btnSetColumn).
void SetColumn(QWidget *form, DBGrid *grid);
// The sort dialog "数据排序" (aSetSort, a click on labSort).
void SetSort(QWidget *form, DBGrid *grid, QLabel *labSort);

// --- record filter
// The filter dialog "资料查询" for the grid (offering every searchable field of
// wholeDataSet when given, else the grid's columns); the condition chosen, or
// an empty text when the user cancelled. labSearch names the fields searched.
QString FilterCondition(QWidget *form, DBGrid *grid, data::DataSet *wholeDataSet, QLabel *labSearch);

// --- remembered choices and default dates (edit dialogs)
// The F4 / Alt+Down entry aid of the focused field.
void OpenEntryAid(QWidget *form, QWidget *editor);
// "Default choice for a new record" (only while FillRememberedDefaults is on).
void DefaultChoiceForNewRecord(QWidget *dialog, data::DataSet &dataSet);
// "Learning after save" (only while SaveRememberedDefaults is on).
void LearningAfterSave(QWidget *dialog, data::DataSet &dataSet);
// "Default dates for a new record".
void DefaultDatesForNewRecord(QWidget *dialog, data::DataSet &dataSet);
// "Remember entered dates after save".
void RememberEnteredDatesAfterSave(QWidget *dialog, data::DataSet &dataSet);

// --- printing
// LoadPrintForm: the print dialog for the form, its grid and the grid's dataset;
// previews or prints by itself and hands nothing back.
void LoadPrintForm(QWidget *form, DBGrid *grid, data::DataSet *dataSet, bool preview);
// The printer set-up dialog of the main window.
void PrinterSetup(QWidget *parent);

} // namespace jxc::masters
