#pragma once
// The query and view tools as host forms call them: list windows, record
// cards, edit dialogs, lookups, document forms and lists, reports.
//
// A host form implements ToolHost (or uses PlainToolHost) and calls:
//
//   when it shows, for each grid, after preparing the design columns
//       ApplySavedLayout(form, grid)                       ColumnLayouts.h
//   then, for its main grid (list forms; document lists when a grid gets the focus)
//       RestoreSavedSort(formName, grid, labSort)          SavedSort.h
//   as it closes
//       OfferToSaveLayout(form)                            ColumnLayouts.h
//   aSearch (F3, Ctrl+F, click on labSearch)
//       condition = AskFilterCondition(host, grid[, dataSet]); non-empty: SetFilter and refresh
//   aAll
//       host.labSearch()->setText(noSearchCaption())
//   aSetColumn "栏目布局(&O)" (Ctrl+O)     SetColumnLayout(host, grid)
//   aSetSort "数据排序(&S)" (Ctrl+S)        SetSortOrder(host, grid)
//   F4 / Alt+Down in an entry field       OpenEntryAid(edit)          EntryAid.h
//   F4 / Alt+Down in a grid cell          OpenGridEntryAid(grid, column, linesPanel)
//   a new record                          DefaultChoiceForNewRecord(fields), DefaultDatesForNewRecord(fields)
//   after a record is posted              LearningAfterSave(fields), RememberEnteredDatesAfterSave(fields)
//       fields = editFields(form) or gridFields(grid)                  RememberedValues.h
//   aDefDate "默认日期范围"                 SetDefaultDateRange(form)   DefDateFile.h
//   aCalendar "万年历(&C)"                  ShowCalendar()              TfrmWnl.h
//   aCalculator "计算器(&A)" (F11)          StartCalculator(form)       TfrmSetCal.h
//
// Local sorts of datasets: data::AddIndexDef (data/DataSetSort.h). Files:
// UserFiles.h (layout paths; the print designer reads the ".int" file),
// PanelLayout.h (a document list's panels), DefDateFile.h (default date ranges).

#include "widgets/ActionList.h"

#include <QString>

class QLabel;
class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::tools {

// What a form that offers the tools tells them about itself.
class ToolHost {
public:
    virtual ~ToolHost() = default;
    // The form; its component name (objectName, "frmKh") keys the user's
    // layout files, sorts and remembered search comparisons.
    virtual QWidget *hostForm() const = 0;
    QString formName() const;
    // A list window (TfrmComJbzl and its descendants): the filter and sort
    // dialogs show what they did in its labels labSearch and labSort.
    virtual bool isListForm() const { return false; }
    virtual QLabel *labSearch() const { return nullptr; }
    virtual QLabel *labSort() const { return nullptr; }
    // A list with a record card (TfrmComLbzl): "初始化 " of the column dialog
    // sets the card panel back to half the screen width.
    virtual bool hasRecordCard() const { return false; }
    virtual void resetRecordCard() {}
};

// A host that is no list: dialogs, document forms, detail reports.
class PlainToolHost : public ToolHost {
public:
    explicit PlainToolHost(QWidget *form) : m_form(form) {}
    QWidget *hostForm() const override { return m_form; }

private:
    QWidget *m_form;
};

// "查询项目: 全部" and "排序方式: 默认": the labels of a list showing no search and no sort.
QString noSearchCaption();
QString noSortCaption();

// The record filter "资料查询" for the host's grid (and, when given, every
// offered field of the dataset): the condition text to send with SetFilter,
// empty when the user cancelled or entered nothing. TfrmFilter.h
QString AskFilterCondition(ToolHost &host, DBGrid &grid, data::DataSet *dataSet = nullptr);
// "栏目布局": columns reordered, hidden and shown. True when confirmed. TfrmSetColumn.h
bool SetColumnLayout(ToolHost &host, DBGrid &grid);
// "数据排序": the grid's dataset sorted and the sort kept. True when confirmed. TfrmSetSort.h
bool SetSortOrder(ToolHost &host, DBGrid &grid);

// The host actions' captions and shortcuts.
namespace toolactions {
ActionConfig aSearch();     // "查找(&F)", F3
ActionConfig aSetColumn();  // "栏目布局(&O)", Ctrl+O
ActionConfig aSetSort();    // "数据排序(&S)", Ctrl+S
ActionConfig aDefDate();    // "默认日期范围"
ActionConfig aCalendar();   // "万年历(&C)"
ActionConfig aCalculator(); // "计算器(&A)", F11
} // namespace toolactions

} // namespace jxc::tools
