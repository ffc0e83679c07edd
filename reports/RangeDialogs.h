#pragma once
// The range dialogs a report command shows first. TfrmComForm gives them
// their keys; TfrmRangeDialog a date range (from the first day of the month
// to today) with 确定 and 取消; the entity dialogs (customer, supplier, goods)
// and the name dialogs (salesperson, region, goods category) are rows of two
// configuration tables. A dialog's result is one ReportRange, which the
// command hands to the report (rangeOf).

#include "app/FormRegistry.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {
class DateEdit;
}
namespace jxc::data {
class TData;
}

namespace jxc::reports {

struct ReportRange {
    qint64 id = 0;  // the entity's ID (customer, supplier, goods)
    QString name;   // salesperson, region or category name ("" for "其他")
    bool noName = false; // "其他": documents without a salesperson
    QDate from, to; // the range; TfrmNdsz: from = to = the chosen date
};

// The range the confirmed dialog holds; a default range (this month) for none.
ReportRange rangeOf(const QDialog *dialog);

// Keys of every range dialog: Enter and Shift+Enter move between controls,
// Esc closes, F4 or Alt+Down in an edit box acts as a double-click on it.
class TfrmComForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmComForm";
    static QList<ActionConfig> actionTable() { return {}; }
    explicit TfrmComForm(const app::FormContext &context);

    virtual ReportRange range() const { return {}; }
    data::TData *dataModule() const { return m_data; }

protected:
    // A double-click (or F4) on an edit box: its lookup, when it has one.
    virtual void editDoubleClicked(QLineEdit *) {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void watch(QLineEdit *edit);

private:
    data::TData *m_data;
};

// A date range with 确定 and 取消; rows of its own go above the dates.
class TfrmRangeDialog : public TfrmComForm {
    Q_OBJECT
public:
    TfrmRangeDialog(const app::FormContext &context, const QString &dateCaption, const QString &warningCaption);

    DateEdit *dtpFrom = nullptr;
    DateEdit *dtpTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    ReportRange range() const override;
    void accept() override;

protected:
    // Checks before the dates; false keeps the dialog open (after a message).
    virtual bool checkEntity() { return true; }
    // Adds a row above the dates: a label and a control spanning the rest.
    void addRow(const QString &caption, QWidget *control, QWidget *extra = nullptr);
    void warn(const QString &text, QWidget *focus);
    QGridLayout *grid() const { return m_grid; }
    void showEvent(QShowEvent *event) override;

private:
    QGridLayout *m_grid;
    QString m_warningCaption;
    int m_rows = 0;
};

// "日期设置": the plain date range.
class TfrmRqdsz : public TfrmRangeDialog {
    Q_OBJECT
public:
    explicit TfrmRqdsz(const app::FormContext &context);
};

// A customer, supplier or goods chosen by its code.
struct EntityRangeConfig {
    const char *formClass;   // "TfrmKhRqd"
    const char *codeCaption; // "客户编号"
    const char *nameCaption; // "客户名称"
    const char *unitCaption; // "计量单位" for goods; "" for none
    const char *codeQuery;   // "select ID, MC from KH where BH = " (the code follows, quoted)
    const char *lookupForm;  // "TfrmKhHelp"
    const char *lookupDataSet; // "KhHelp"
    const char *warning;     // "无效的客户，请重新输入！"
};
const std::vector<EntityRangeConfig> &entityRangeConfigs();

class TfrmEntityRqd : public TfrmRangeDialog {
    Q_OBJECT
public:
    TfrmEntityRqd(const app::FormContext &context, const EntityRangeConfig &config);

    QLineEdit *edtBh = nullptr;
    QLineEdit *edtMc = nullptr;
    QLineEdit *edtDw = nullptr; // goods only
    QToolButton *btnHelp = nullptr;
    qint64 ID = 0;

    ReportRange range() const override;
    // Looks the typed code up: a hit stores the ID and fills the names; a
    // miss stores 0, clears them and opens the lookup.
    void resolveCode(bool openLookupOnMiss = true);
    // The lookup with the typed code; confirmed, its code is resolved.
    void openLookup();

protected:
    bool checkEntity() override;
    void editDoubleClicked(QLineEdit *edit) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const EntityRangeConfig &m_config;
    bool m_inLookup = false;
};

// A salesperson, region or goods category chosen by name.
struct NameRangeConfig {
    const char *formClass;  // "TfrmDqRqd"
    const char *caption;    // "地区"
    const char *listQuery;  // "select MC from DQ"
    bool editable;          // the salesperson combo takes typed text and staff codes
    const char *warning;    // "" for none
};
const std::vector<NameRangeConfig> &nameRangeConfigs();

class TfrmNameRqd : public TfrmRangeDialog {
    Q_OBJECT
public:
    TfrmNameRqd(const app::FormContext &context, const NameRangeConfig &config);

    QComboBox *cbxName = nullptr;

    ReportRange range() const override;
    // A typed staff code becomes that person's name (salesperson dialog).
    void takeStaffCode();

protected:
    bool checkEntity() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const NameRangeConfig &m_config;
};

// "年份设置": one date, of which the year counts.
class TfrmNdsz : public TfrmComForm {
    Q_OBJECT
public:
    explicit TfrmNdsz(const app::FormContext &context);
    DateEdit *dtpDate = nullptr;
    ReportRange range() const override;
};

} // namespace jxc::reports
