#pragma once
// The one door from the forms (list windows, edit dialogs, lookups, and the
// document forms through documents/DocumentTools) to the query and view tools
// and to printing. Each function carries the name of the operation it stands
// for; the forms call nothing else of those subsystems.
//
// A list window (TfrmComJbzl and its descendants) is handed to the tools as a
// list, so the filter and sort dialogs write its labSearch and labSort; any
// other form as a plain host.

#include "tools/RememberedValues.h"

#include <QList>
#include <QString>

class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
class Field;
}

namespace jxc::masters {

// --- column layouts and sort orders
// "Apply saved layout": the user's layout of the grid, when one is saved.
void ApplySavedLayout(QWidget *form, DBGrid *grid);
// "Offer to save layout": at close, asks whether the grid's changed layout is kept.
void OfferToSaveLayout(QWidget *form, DBGrid *grid);
// "Restore saved sort": the user's sort of the grid's dataset, shown in the form's labSort.
void RestoreSavedSort(QWidget *form, DBGrid *grid);
// The column dialog "栏目布局" (aSetColumn, btnSetColumn).
void SetColumn(QWidget *form, DBGrid *grid);
// The sort dialog "数据排序" (aSetSort, a click on labSort).
void SetSort(QWidget *form, DBGrid *grid);
// "排序方式: 默认" and "查询项目: 全部": the labels of a list with no sort and no search.
QString NoSortCaption();
QString NoSearchCaption();

// --- record filter
// The filter dialog "资料查询" for the grid (offering every searchable field of
// wholeDataSet when given, else the grid's columns); the condition chosen, or
// an empty text when the user cancelled. A list form's labSearch names the
// fields searched.
QString FilterCondition(QWidget *form, DBGrid *grid, data::DataSet *wholeDataSet);

// --- entry aids, remembered choices and default dates
// The F4 / Alt+Down entry aid of an entry field: remembered choices for text,
// the date dialog for dates, the calculator for numbers.
void OpenEntryAid(QWidget *editor);
// The same for a grid cell; the dialogs line up with alignTo's top and right edge.
void OpenGridEntryAid(DBGrid *grid, int column, QWidget *alignTo);

// The fields the four record operations work on.
using EntryFields = QList<tools::EntryField>;
// Those of the form's data-aware edits, in creation order.
EntryFields editFieldsOf(QWidget *form);
// One field, seen by the user.
EntryFields oneField(data::Field &field);

// "Default choice for a new record" (only while FillRememberedDefaults is on).
void DefaultChoiceForNewRecord(const EntryFields &fields);
// "Learning after save" (only while SaveRememberedDefaults is on).
void LearningAfterSave(const EntryFields &fields);
// "Default dates for a new record".
void DefaultDatesForNewRecord(const EntryFields &fields);
// "Remember entered dates after save".
void RememberEnteredDatesAfterSave(const EntryFields &fields);

// --- printing
// LoadPrintForm: the print dialog "资料打印" for the form, its grid and the
// grid's dataset; previews or prints by itself and hands nothing back. The
// caller keeps Esc from closing its window meanwhile.
void LoadPrintForm(QWidget *form, DBGrid *grid, data::DataSet *dataSet, bool preview);
// The printer set-up dialog.
void PrinterSetup(QWidget *parent);

} // namespace jxc::masters
