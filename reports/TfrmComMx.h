#pragma once
// TfrmComMx "明细": the detail report. A modal window for one entity and one
// date range listing its document lines (or documents) in DBGrid1, with
// parameter labels above the grid, totals under it, print and preview, column
// layout and sort, search and show-all through the report server's SetFilter,
// and 查看单据 opening the row's document read-only.
//
// Labels: a label with tag 1 is a value box (underlined); a label whose
// "totalField" property names a field is a total box for that field.

#include "app/FormRegistry.h"
#include "data/DataSetEvents.h"
#include "reports/RangeDialogs.h"
#include "widgets/ActionList.h"

#include <QDialog>

class QAction;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
class TData;
}

namespace jxc::reports {

class TDataBb;

class TfrmComMx : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmComMx";
    static QList<ActionConfig> actionTable();

    explicit TfrmComMx(const app::FormContext &context);
    ~TfrmComMx() override;

    // --- parameters, set by the opener before the show
    ReportRange Range;

    // --- state
    data::DataSet *MainDataSet = nullptr;
    data::DataSetEvents SavedEvents;
    int PreviewMode = 0;
    QString FitGridNames;

    // --- components
    QMenuBar *MainMenu1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *Panel3 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QWidget *Panel2 = nullptr;
    ActionList *ActionList1 = nullptr;

    QAction *action(const QString &name) const;
    data::TData *dataModule() const { return m_data; }
    TDataBb &reportData() const;

    // Adds a parameter label to Panel3 (a value box when valueBox).
    QLabel *addParameter(const QString &text, bool valueBox, const QString &name = QString());
    // Adds a total box for a field to Panel2, after its caption.
    QLabel *addTotal(const QString &caption, const QString &fieldName);

    // --- operations
    virtual void FormShow();
    virtual void IniRecord();
    virtual void SetButton();
    virtual void LoadPrintForm();
    virtual void aDjExecute();
    // Every total box: the sum of its field over all rows, in the field's format.
    virtual void computeTotals();
    void aSearchExecute();
    void aAllExecute();
    void aPreviewExecute();
    void aPrintExecute();
    // "导出": DBGrid1 to Excel or CSV, with the parameters and a "合计" row.
    void aExportExecute();
    virtual bool FormKeyDown(QKeyEvent *event);

    // "客户销售明细表" -> "客  户  销  售  明  细  表"
    static QString spacedTitle(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void refreshFiltered(const QString &condition);
    void formClose();

    data::TData *m_data = nullptr;
    QString m_dataFolder;
    QHBoxLayout *m_parameters = nullptr;
    QHBoxLayout *m_totals = nullptr;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace jxc::reports
