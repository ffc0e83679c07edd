#pragma once
// TfrmComJbzl: the list window. A child window of the main window showing a
// dataset of the data module in DBGrid1, with add, modify, delete, total,
// search, show all, refresh, print and preview, column layout and sort. The
// master files, the document lists and the summary reports are built on it:
// a concrete form names its dataset, columns, edit dialog and delete guard and
// overrides the few operations it needs. Nothing here knows a master file.
//
// The shell adds the window-bar button and writes the AppLog row when it opens
// the form (app/FormRegistry.h); everything else of the show is done here.

#include "app/FormRegistry.h"
#include "data/DataSetEvents.h"
#include "masters/ListColumns.h"
#include "widgets/ActionList.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <QWidget>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class QKeyEvent;

namespace jxc {
class DBGrid;
class DBNavigator;
}
namespace jxc::data {
class DataSet;
class DataSource;
class Field;
class TData;
}

namespace jxc::masters {

class TfrmComJbzl : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmComJbzl";
    // The actions of the list window, with their captions and shortcuts.
    static QList<ActionConfig> actionTable();

    explicit TfrmComJbzl(const app::FormContext &context, QWidget *parent = nullptr);
    ~TfrmComJbzl() override;

    // --- fields (set by concrete forms before the inherited show runs, or by the framework)
    data::DataSet *MainDataSet = nullptr;
    data::DataSetEvents SavedEvents;
    QString OpenedCommandText;
    QDialog *EditForm = nullptr;
    QString FitGridNames;
    QString TotalFieldNames;
    QString DelCheckTables;
    QString DelCheckWhere;
    int PreviewMode = 0;
    // The search hands the whole dataset to the filter dialog (all its
    // searchable fields), not only the grid's columns.
    bool SearchWholeDataSet = false;

    // --- components
    QMenuBar *MainMenu1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QWidget *ControlBar1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolBar *ToolBar3 = nullptr;
    DBNavigator *DBNavigator1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *labSearch = nullptr;
    QLabel *labSort = nullptr;
    DBGrid *DBGrid1 = nullptr;
    ActionList *ActionList1 = nullptr;

    QAction *action(const QString &name) const;
    data::TData *dataModule() const { return m_data; }
    QString dataFolder() const { return m_dataFolder; }
    // The tool button of an action ("btnNew" for aNew).
    QToolButton *toolButton(const QString &actionName) const;

    // --- virtual operations, in their slot order
    virtual void FormClose();
    virtual void SetButton();
    virtual void LoadEditForm(const QString &mode);
    virtual void LoadPrintForm();
    virtual void FormCreate();
    virtual void dsOnNewRecord(data::DataSet &dataSet);
    virtual void dsAfterScroll(data::DataSet &dataSet);
    virtual void sDataChange(data::DataSource &source, data::Field *field);
    virtual void OpenDataSet();
    virtual void FormShow();
    virtual void aPreviewExecute();
    virtual void aPrintExecute();
    virtual void aPrinterSetupExecute();
    virtual void aExitExecute();
    virtual void aNewExecute();
    virtual void aModifyExecute();
    virtual void aDelExecute();
    virtual void aTotalExecute();
    virtual void aRefreshExecute();
    virtual void aSearchExecute();
    virtual void aAllExecute();
    virtual void FormActivate();
    virtual void aSetColumnExecute();
    virtual void aSetSortExecute();
    virtual void FormResize();
    // true when the key was used
    virtual bool FormKeyDown(QKeyEvent *event);

    // --- our own
    // Rows of other datasets deleted with the current row in the same server
    // transaction (a goods item's stock and price rows). Called after the
    // user confirmed, before the row is deleted; the datasets returned hold the
    // deletions.
    virtual QList<data::DataSet *> deleteWithRow();
    // The total message of aTotal for a grid ("总记录数 : " ...).
    QString totalMessage(DBGrid *grid) const;
    // Closes the window (its MDI frame when it has one).
    void closeForm();
    // A record card beside the grid, which "初始化 " of the column dialog sets
    // back to its default width.
    virtual bool hasRecordCard() const { return false; }
    virtual void resetRecordCard() {}

protected:
    // Widgets above the grid (a "查看方式：" choice) go here, in order.
    void addAboveGrid(QWidget *widget);
    // The area right of Panel1 that holds DBGrid1; TfrmComLbzl adds its card to it.
    QHBoxLayout *clientLayout() const { return m_clientLayout; }
    // The grids of the form, DBGrid1 first.
    QList<DBGrid *> grids() const;
    // The grid with the focus, else DBGrid1.
    DBGrid *focusedGrid() const;
    // A tool button with its own caption that runs the action and follows its state.
    QToolButton *addToolButton(QToolBar *toolBar, const QString &actionName, const QString &caption);
    // Sets DBGrid1's data source (a data source of the data module) and columns.
    void setListSource(const QString &dataSetName, const GridColumns &columns);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void connectActions();
    void applyPermissions();
    void widenGrids();
    void borrowEvents();
    void giveBackEvents();
    void followMdiActivation();

    data::TData *m_data = nullptr;
    QString m_dataFolder;
    QVBoxLayout *m_bodyLayout = nullptr;
    QHBoxLayout *m_clientLayout = nullptr;
    QHash<QString, QToolButton *> m_toolButtons;
    std::function<void(data::DataSource &, data::Field *)> m_savedDataChange;
    QPointer<data::DataSource> m_borrowedSource;
    QPointer<QObject> m_lastActive; // the child window active before, in the MDI area
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace jxc::masters
