#pragma once
// The range dialogs a report command shows first. TfrmComForm gives them
// their keys; TfrmRangeDialog a date range (from the first day of the month
// to today) with 确定 and 取消, and on request a warehouse list; the entity
// dialogs (customer, supplier, goods, income/expense category, warehouse and
// goods) and the name dialogs (salesperson, region, goods category) are rows
// of two configuration tables. A dialog's result is one ReportRange, which the
// command hands to the report (rangeOf). The ageing and due-date dialogs are
// in AgeingDialogs.h.

#include "app/FormRegistry.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>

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
    QDate from, to; // the range; TfrmNdsz: from = to = the chosen date; ageing: to = the cut-off date
    qint64 warehouseId = 0; // 0 for "全部仓库"
    QString warehouseName;
    int days = 0;           // due-date dialog: due within this many days
    std::array<int, 8> limits{}; // ageing: E0 = 0 and the seven upper day limits
};

// A label named by its text.
QLabel *captionLabel(const QString &text, QWidget *parent);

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
    QString dataFolder() const { return m_dataFolder; }
    // The key the command gives the dialog ("ZLFXSZ_YSK"), as property "key" or in the context.
    QString storageKey() const;

    // Adds a row to the grid of rows: a label and a control spanning the rest.
    void addRow(const QString &caption, QWidget *control, QWidget *extra = nullptr);

protected:
    // A double-click (or F4) on an edit box: its lookup, when it has one.
    virtual void editDoubleClicked(QLineEdit *) {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void watch(QLineEdit *edit);
    QGridLayout *rowGrid() const { return m_grid; }
    // A push button named by its caption ("确认(&O)" is named "确认").
    QPushButton *button(const QString &caption, const char *objectName);

private:
    data::TData *m_data;
    QString m_dataFolder;
    QString m_key;
    QGridLayout *m_grid;
    int m_rows = 0;
};

// A date range with 确定 and 取消; rows of its own go above the dates.
class TfrmRangeDialog : public TfrmComForm {
    Q_OBJECT
public:
    TfrmRangeDialog(const app::FormContext &context, const QString &dateCaption, const QString &warningCaption,
                    const QString &okCaption = QStringLiteral("确定"),
                    const QString &cancelCaption = QStringLiteral("取消"));

    DateEdit *dtpFrom = nullptr;
    DateEdit *dtpTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QComboBox *cbxCk = nullptr; // the warehouse list, when asked for
    qint64 CKID = 0;

    // Adds the row "仓库": "全部仓库" first and chosen, then every warehouse.
    void addWarehouseRow();

    ReportRange range() const override;
    void accept() override;

protected:
    // Checks before the dates; false keeps the dialog open (after a message).
    virtual bool checkEntity() { return true; }
    void warn(const QString &text, QWidget *focus);
    void showEvent(QShowEvent *event) override;

private:
    bool checkWarehouse();
    QString m_warningCaption;
};

// "日期设置": the plain date range.
class TfrmRqdsz : public TfrmRangeDialog {
    Q_OBJECT
public:
    explicit TfrmRqdsz(const app::FormContext &context);
};

// A customer, supplier, goods or income/expense category chosen by its code.
struct EntityRangeConfig {
    const char *formClass;   // "TfrmKhRqd"
    const char *codeCaption; // "客户编号"
    const char *nameCaption; // "客户名称"
    const char *unitCaption; // "计量单位" for goods; "" for none
    const char *codeQuery;   // "select ID, MC from KH where BH = " (the code follows, quoted)
    const char *lookupForm;  // "TfrmKhHelp"
    const char *lookupDataSet; // "KhHelp"
    const char *warning;     // "无效的客户，请重新输入！"
    bool warehouse = false;  // a warehouse list above the code
    const char *okCaption = "确定";
    const char *cancelCaption = "取消";
};
const std::vector<EntityRangeConfig> &entityRangeConfigs();
// The row of a form class ("TfrmKhRqd"); throws when there is none.
const EntityRangeConfig &entityRangeConfig(const char *formClass);

// The code box of an entity with its name (and unit) boxes and the lookup
// button, added as rows of a range dialog. Leaving the code box (unless for
// cancel) looks the code up; a miss opens the lookup.
class EntityCodeBox : public QObject {
    Q_OBJECT
public:
    EntityCodeBox(TfrmComForm *form, const EntityRangeConfig &config);

    QLineEdit *edtBh = nullptr;
    QLineEdit *edtMc = nullptr;
    QLineEdit *edtDw = nullptr; // goods only
    QToolButton *btnHelp = nullptr;
    qint64 ID = 0;

    const EntityRangeConfig &config() const { return m_config; }
    // Leaving the code box for this widget resolves nothing.
    void setCancelButton(QWidget *cancel) { m_cancel = cancel; }
    // On show: no entity yet, the focus in the code box.
    void start();
    // Looks the typed code up: a hit stores the ID and fills the names; a
    // miss stores 0, clears them and opens the lookup.
    void resolveCode(bool openLookupOnMiss = true);
    // The lookup with the typed code; confirmed, its code is resolved.
    void openLookup();
    // Resolves a code typed and not yet left; false (after a warning) for an empty code box.
    bool check(const std::function<void(const QString &, QWidget *)> &warn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmComForm *m_form;
    const EntityRangeConfig &m_config;
    QWidget *m_cancel = nullptr;
    bool m_inLookup = false;
};

class TfrmEntityRqd : public TfrmRangeDialog {
    Q_OBJECT
public:
    TfrmEntityRqd(const app::FormContext &context, const EntityRangeConfig &config);

    EntityCodeBox *entity;
    QLineEdit *edtBh, *edtMc, *edtDw;

    ReportRange range() const override;

protected:
    bool checkEntity() override;
    void editDoubleClicked(QLineEdit *edit) override;
    void showEvent(QShowEvent *event) override;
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
