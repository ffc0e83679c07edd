#pragma once
// TfrmComEdit: the modal dialog that adds or changes one record of a list's
// dataset. Required fields, defaults of new records, the next ID, rounding to
// the display format, "继续增加", walking the records with the navigator, and
// sending the record to the server are done here; a concrete dialog is its
// fields (EditLayout) plus the few reactions of its own.

#include "data/DataSetEvents.h"
#include "masters/EditFields.h"
#include "widgets/ActionList.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <functional>

class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace jxc {
class DBEdit;
class DBNavigator;
}
namespace jxc::data {
class DataSet;
class DataSource;
class Field;
class TData;
}

namespace jxc::masters {

// A note line under the fields ("注：红色为必填", an example).
struct EditNote {
    const char *text;
    bool red = false;
};

// A name shown beside an identifier: when the identifier changes while the
// record is edited, the name is read again ("select MC from <table> where ID = ...").
struct NameFollows {
    const char *idField;
    const char *nameField;
    const char *table;
};

struct EditLayout {
    const char *formClass = "";  // "TfrmDqEdit"
    const char *caption = "";    // the design caption, e.g. "地区资料"
    const char *dataSet = "";    // the data module's dataset it edits ("Dq")
    EditFields fields = {};
    int columns = 1;             // label-and-control pairs per row
    const char *mustFields = ""; // MustFields
    std::vector<EditNote> notes = {};
    // The name field whose pinyin initials propose BH for a new record ("MC", "PM", "XM").
    const char *codeFrom = nullptr;
    std::vector<const char *> opens = {}; // lookup datasets opened when closed
    std::vector<NameFollows> names = {};
    // A new record takes the next order number of its table in this field ("XH").
    const char *nextNumber = nullptr;
    // Values the server keeps, read again after a save and shown in the row as
    // read (never sent): the SQL with [FIELD] markers, then the fields it fills.
    const char *serverValues = nullptr;
    std::vector<const char *> serverFields = {};
};

class TfrmComEdit : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString EditMode MEMBER EditMode)
public:
    static constexpr const char *kBaseForm = "TfrmComEdit";
    static QList<ActionConfig> actionTable() { return {}; }

    TfrmComEdit(data::TData *data, const EditLayout &layout, QWidget *parent = nullptr);
    ~TfrmComEdit() override;

    // --- fields
    QString EditMode = QStringLiteral("A"); // "A" append, "I" insert, "M" modify
    QString MustFields;
    bool AssignNewID = true;
    data::DataSource *EditSource = nullptr;
    QVariantList OldValues;
    data::DataSetEvents SavedEvents;
    // Ours: the name field whose initials propose the code of a new record.
    QString CodeSourceField;

    // --- components
    QFrame *Bevel1 = nullptr;
    QLabel *Label1 = nullptr;
    DBEdit *DBEdit1 = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    DBNavigator *DBNavigator1 = nullptr;

    data::TData *dataModule() const { return m_data; }
    data::DataSet *dataSet() const;
    // The control and label of a field (nullptr when the dialog has none).
    QWidget *control(const QString &fieldName) const;
    QLabel *label(const QString &fieldName) const;
    const QList<EditControl> &controls() const { return m_controls; }

    // --- virtual operations, in their slot order
    virtual void FormShow();
    virtual void btnInsertClick();
    virtual void btnOkClick();
    virtual void btnCancelClick();
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual void FormClose();
    virtual void dsOnNewRecord(data::DataSet &dataSet);
    virtual void dsAfterInsert(data::DataSet &dataSet);
    virtual void dsBeforeEdit(data::DataSet &dataSet);
    virtual void dsBeforePost(data::DataSet &dataSet);
    virtual void dsAfterPost(data::DataSet &dataSet);
    virtual void dsBeforeScroll(data::DataSet &dataSet);
    virtual void dsAfterScroll(data::DataSet &dataSet);
    virtual void dsAfterApplyUpdates(data::DataSet &dataSet);
    virtual void sDataChange(data::DataSource &source, data::Field *field);
    virtual void DBNavigator1BeforeAction(int button);
    virtual void MyAfterApplyUpdates();
    QVariant OldValue(const QString &fieldName) const;

    // --- ours
    // Sends what is pending; false (the refusal shown once) when the server refused.
    virtual bool SaveChanges();
    virtual bool hasUnsentChanges() const;
    virtual void dropUnsentChanges();
    // Post, send, MyAfterApplyUpdates: the saving steps of OK and "继续增加".
    bool saveRecord();

    void reject() override;
    void done(int result) override;

protected:
    // Room under the fields for what a dialog adds (the goods grids).
    QVBoxLayout *extraLayout() const { return m_extraLayout; }
    void showEvent(QShowEvent *event) override;
    // Writes what the controls hold into their fields; false when one is refused.
    bool commitControls();
    // Values the server keeps, shown in the current row as read (nothing is sent).
    void showServerValues(const QString &sql, const QStringList &fields);

private:
    void bindControls();
    void installEvents();
    void placeAtMainWindow();
    void startNewRecord();
    void roundToDisplayFormats(data::DataSet &dataSet);
    void checkRequiredFields(data::DataSet &dataSet);
    void proposeCode(data::Field *field);
    void followName(data::Field *field);
    void onDataChange(data::DataSource &source, data::Field *field);

    data::TData *m_data;
    QString m_designCaption;
    QString m_formClass;
    QList<EditControl> m_controls;
    std::vector<const char *> m_opens;
    std::vector<NameFollows> m_names;
    QString m_nextNumber;
    QString m_serverValues;
    QStringList m_serverFields;
    QVBoxLayout *m_extraLayout = nullptr;
    QPointer<data::DataSource> m_source;
    std::function<void(data::DataSource &, data::Field *)> m_savedDataChange;
    QPointer<data::DataSet> m_dataSet;
    QString m_proposedCode;
    bool m_shown = false;
    bool m_closed = false;
    bool m_eventsInstalled = false;
};

} // namespace jxc::masters
