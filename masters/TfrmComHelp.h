#pragma once
// TfrmComHelp: the lookup. A modal window with search boxes above a grid of
// candidates; typing narrows the grid on the server, OK copies the chosen
// row's fields into the caller's record. Some lookups add, change or delete
// the master record through the master's own edit dialog.
//
// Search boxes: every plain edit or combo box with a "Hint" property names the
// field it searches; a hint beginning with "%" asks for a contains-match, any
// other for a begins-with match. A box with Tag 1 is left out of the server's
// condition (the lookup handles it itself).

#include "data/DataSetEvents.h"
#include "masters/ListColumns.h"
#include "widgets/ActionList.h"

#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
class TData;
}

namespace jxc::masters {

class TfrmComEdit;

class TfrmComHelp : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmComHelp";
    static QList<ActionConfig> actionTable() { return {}; }

    explicit TfrmComHelp(data::TData *data, QWidget *parent = nullptr);
    ~TfrmComHelp() override;

    // --- fields
    data::DataSet *LookupDataSet = nullptr;
    data::DataSet *TargetDataSet = nullptr;
    QString TargetFields;
    QString SourceFields;
    QString DelCheckTables;
    QString DelCheckWhere;
    TfrmComEdit *EditForm = nullptr;

    // --- components
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnSetColumn = nullptr;
    QLabel *Animate1 = nullptr; // shown while a search runs

    data::TData *dataModule() const { return m_data; }

    // --- virtual operations, in their slot order
    virtual void btnDelClick();
    virtual void FormShow();
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual void SetFilter(QObject *sender = nullptr);
    virtual QString GetFilter();
    virtual void btnOkClick();
    virtual void dsAfterOpen(data::DataSet &dataSet);
    virtual void dsAfterScroll(data::DataSet &dataSet);
    virtual void btnNewClick();
    virtual void btnModifyClick();
    virtual void LoadEditForm(const QString &mode);
    virtual void OpenDataSet();
    virtual void DBGrid1DblClick();

    // --- ours
    // The condition SetFilter sends now (GetFilter and the filled search boxes).
    QString searchCondition();
    // Moves to the first row whose code begins with text (letter case counts),
    // to the first row when none does.
    void locateCode(const QString &codeField, const QString &text);
    // A search box: label and box side by side in the search row.
    QLineEdit *addSearchBox(const QString &name, const QString &label, const QString &hint, int tag = 0);
    void addSearchWidget(QWidget *widget);
    // The search box of Edit1 locates codes in the grid instead of filtering (Tag 1).
    void locateByCode(const QString &codeField);
    // Sets the grid's dataset (of the data module) and its columns.
    void setLookupSource(const QString &dataSetName, const ColumnConfigs &columns);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    QHBoxLayout *searchRow() const { return m_searchRow; }
    QVBoxLayout *buttonColumn() const { return m_buttons; }
    // Search boxes in their order; their hints and tags decide the condition.
    QList<QWidget *> searchBoxes() const;
    void FormClose();
    // Buttons a lookup never shows (customers: new, modify and delete).
    void hideEditButtons();

private:
    void connectSearchBoxes();
    void updateButtons();
    bool buttonAllowed(QPushButton *button) const;
    void sendFilter(const QString &condition);

    data::TData *m_data;
    QHBoxLayout *m_searchRow = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    data::DataSetEvents m_savedEvents;
    QList<QMetaObject::Connection> m_searchConnections;
    QString m_codeField; // the code Edit1 locates, when it does
    QString m_ownCommandText; // a scratch-provider lookup narrows its own SQL
    bool m_shown = false;
    bool m_closed = false;
    bool m_firstSearch = true;
    bool m_searching = false;
};

} // namespace jxc::masters
