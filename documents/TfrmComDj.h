#pragma once
// TfrmComDj "单据": the entry form every business document derives from. It
// binds a header dataset (ZbSet) and a lines dataset (MxSet) of the data
// module and does what is the same for all documents: the four open modes,
// the group's denied actions, default values, required fields, the header's
// next ID, linking and numbering the lines, saving the whole document in one
// server call, totals kept by differences, moving between documents, the
// keyboard, the entry aids, printing and the questions before unsaved work is
// lost. A document form is its DjSettings plus the few operations below that
// it overrides; it adds no operations of its own to this set.
//
// Opened modally by its document list ("I", "M", "V") or by the viewer
// (ViewDocument, "V" with NoNavigate) on the opener's current header row.

#include "app/FormRegistry.h"
#include "data/DataSetEvents.h"
#include "data/DataSource.h"
#include "documents/DjSettings.h"
#include "widgets/ActionList.h"

#include <QDialog>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QGridLayout;
class QHBoxLayout;

namespace jxc {
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace jxc
namespace jxc::data {
class DataSet;
class Field;
class TData;
} // namespace jxc::data

namespace jxc::documents {

class TfrmComDj : public QDialog {
    Q_OBJECT
public:
    TfrmComDj(const app::FormContext &context, const DjSettings &settings);
    ~TfrmComDj() override;

    // What the form registry and the action catalogue know of a document form
    // without creating one: its base form and its actions.
    static constexpr const char *kBaseForm = "TfrmComDj";
    static QList<ActionConfig> actionTable();

    // --- form state (set by the opener: EditMode, NoNavigate, the delete guard)
    QString EditMode;         // "A"/"I" new document, "M" modify, "V" view only
    bool CanSave = false;     // unsaved changes; written through SetCanSave only
    bool NoNavigate = false;  // one document only: no moves
    bool NoColumnLayout = false;
    QString FitGridNames;
    QString ZbMustFields, MxMustFields, ZbHelpFields, MxHelpFields;
    QString LinkFields;
    QString LineNoField;
    bool AssignNewID = true;
    QString DelCheckTables, DelCheckWhere;     // handed over by the opening list
    QString MxDelCheckTables, MxDelCheckWhere; // none of the documents sets them
    QVariantList OldValues;   // the current line's values before this change
    bool LineEditing = false;
    bool CancelWasEdit = false;
    QPointer<QWidget> ReturnControl;
    int PreviewMode = 0;
    struct {
        data::DataSetEvents zb, mx;
    } SavedEvents;
    data::DataSet *ZbSet = nullptr;
    data::DataSet *MxSet = nullptr;

    QVariant OldValue(const QString &fieldName) const;
    const DjSettings &settings() const { return m_settings; }
    data::TData &data() const { return *m_data; }

    // --- components
    ActionList *actionList() const { return m_actions; }
    QAction *action(const QString &name) const;
    DBNavigator *DBNavigator1 = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Panel3 = nullptr;
    DBEdit *DBEdit1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QFrame *Panel2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    // The header control bound to a field (nullptr when none).
    QWidget *headerControl(const QString &fieldName) const;
    // The grid of the header panel, for what a form adds of its own (a status panel).
    QGridLayout *headerLayout() const { return m_headerLayout; }

    // The number NewDjbh gave the current new header, empty when none.
    QString givenNumber() const { return m_givenNumber; }

    // --- virtual operations, in slot order
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormCloseQuery();
    virtual void FormClose();
    virtual void sZbStateChange(data::DataSource &source);
    virtual void SetCanSave(bool value);
    virtual void sZbDataChange(data::DataSource &source, data::Field *field);
    virtual void sMxDataChange(data::DataSource &source, data::Field *field);
    virtual void ZbOnNewRecord(data::DataSet &dataSet);
    virtual void ZbBeforeEdit(data::DataSet &dataSet);
    virtual void ZbBeforePost(data::DataSet &dataSet);
    virtual void ZbAfterPost(data::DataSet &dataSet);
    virtual void ZbBeforeScroll(data::DataSet &dataSet);
    virtual void ZbAfterScroll(data::DataSet &dataSet);
    virtual void MxBeforeApplyUpdates();
    virtual void MxBeforeInsert(data::DataSet &dataSet);
    virtual void MxOnNewRecord(data::DataSet &dataSet);
    virtual void MxAfterInsert(data::DataSet &dataSet);
    virtual void MxBeforeEdit(data::DataSet &dataSet);
    virtual void MxBeforePost(data::DataSet &dataSet);
    virtual void MxAfterPost(data::DataSet &dataSet);
    virtual void MxBeforeDelete(data::DataSet &dataSet);
    virtual void MxAfterDelete(data::DataSet &dataSet);
    virtual void MxBeforeCancel(data::DataSet &dataSet);
    virtual void MxAfterCancel(data::DataSet &dataSet);
    virtual void aSaveExecute();
    virtual void aCancelExecute();
    virtual void aPreviewExecute();
    virtual void aPrintExecute();
    virtual void aExitExecute();
    virtual void aNewExecute();
    virtual void aDelExecute();
    virtual void aInsertExecute();
    virtual void aDeleteExecute();
    virtual void aFirstExecute();
    virtual void aPriorExecute();
    virtual void aNextExecute();
    virtual void aLastExecute();
    virtual void aCalendarExecute();
    virtual void aCalculatorExecute();
    virtual void DBGrid1EditButtonClick();
    virtual void IniRecord();
    virtual void SaveQuery();
    virtual void SetButton();
    virtual void LoadPrintForm();
    virtual void TotalField(const QString &kind, data::Field *field);
    virtual bool FormKeyDown(QKeyEvent &key);
    virtual void DBGrid1ColExit(int column);
    // not virtual
    void aSetColumnExecute();
    // Leaving a hooked edit empty opens its lookup; always does when `always`
    // (the edit's "…" button).
    void DBEditExit(DBEdit *edit, bool always = false);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    // Sets DJBH to the next number of the header's date (NewDjbh) and remembers it.
    void assignNewNumber();
    // The focus goes on to the next control, as Enter moves it.
    void moveFocusOn() { walkFocus(true); }
    // Label1 shows the caption with blanks between its Chinese characters.
    void spaceTitle();
    // Runs an action's operation as the user's command: a silent abort ends it
    // quietly, any other error is reported.
    void runCommand(const std::function<void()> &operation);

private:
    void buildDesign();
    void buildActions();
    void buildMenus(QMenuBar *bar);
    void buildHeader();
    void buildTotals();
    QWidget *makeHeaderControl(const HeaderControl &control);
    QWidget *withLookupButton(QWidget *control, const HeaderControl &settings);
    void connectAction(const char *name, void (TfrmComDj::*operation)());
    void takeOverDataSets();
    void giveBackDataSets();
    void applyGroupRestrictions();
    void fillPickLists();
    void decorateGrids();
    void decorateControls();
    void connectEntryAids();
    void walkFocus(bool forward);
    bool handleEnter(QKeyEvent &key);
    bool handleEscape();
    bool claimsKey(const QKeyEvent &key) const;
    bool isHeaderField(const data::Field &field) const;
    bool lineHasAnyRequiredValue() const;
    bool saveDocument();
    void renewRefusedNumber();
    void normaliseNumbers(data::DataSet &dataSet);
    void requireLineFields();
    void requireHeaderFields();
    void takeOldValues();
    void afterLineChange();
    void moveHeader(void (data::DataSet::*move)());
    QList<data::Field *> editFields() const;
    QList<data::Field *> gridFields() const;

    DjSettings m_settings;
    data::TData *m_data;
    ActionList *m_actions = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *m_controlBar = nullptr;
    QGridLayout *m_headerLayout = nullptr;
    QList<QPair<QString, QWidget *>> m_headerControls; // field, control
    data::DataSource *m_zbSource = nullptr;
    data::DataSource *m_mxSource = nullptr;
    // The data sources' handlers before the form took them over, given back at close.
    struct SourceHandlers {
        data::DataSource::StateChangeHandler zbState, mxState;
        data::DataSource::DataChangeHandler zbData, mxData;
    };
    std::unique_ptr<SourceHandlers> m_savedSourceHandlers;
    bool m_zbWasReadOnly = false, m_mxWasReadOnly = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_linking = false; // MxBeforeApplyUpdates is posting the lines
    QString m_givenNumber;
};

} // namespace jxc::documents
