#pragma once
// The settings dialogs' common part: a page control, "确认(&O)" storing the
// dialog's settings, "默认值" deleting them after asking, "取消(&C)" storing
// nothing. Each dialog says whose settings it keeps and what its pages show.

#include "app/Options.h"
#include "widgets/ActionList.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace jxc::data {
class TData;
}

namespace jxc::admin {

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TForm";
    static QList<ActionConfig> actionTable() { return {}; }

    QTabWidget *PageControl1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnDefault = nullptr;

    // Stores the settings, applies them and reports "设置已保存！"; a failed write
    // goes to the error handler and the dialog stays.
    void btnOKClick();
    // Asks, then deletes the settings and reports "已恢复默认设置！".
    void btnDefaultClick();

protected:
    OptionDialog(data::TData *data, const QString &name, const QString &caption, QWidget *parent);
    // Builds the pages from the stored settings; called once the subclass is built.
    void load();
    data::TData &data() { return *m_data; }

    virtual int optionUser() const = 0;                             // 0: the whole system
    virtual void showValues(const app::OptionValues &values) = 0;  // into the controls
    virtual app::OptionValues chosenValues() const = 0;            // from the controls

private:
    bool store(const app::OptionValues &values);
    data::TData *m_data;
};

// A page of the dialog's page control, with its accessible name.
QWidget *addOptionPage(QTabWidget *pages, const QString &caption);

} // namespace jxc::admin
