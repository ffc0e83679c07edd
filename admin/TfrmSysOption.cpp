// TfrmSysOption "系统设置": the settings of the whole system, page "录入" with the two
// switches of remembered values (off unless stored on).

#include "admin/OptionDialog.h"
#include "app/FormRegistry.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc::admin {

namespace {

// Sets both the object name and the accessible name, so the box can be found by either.
QCheckBox *switchBox(QWidget *page, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    return box;
}

// Stored as "1" or "0"; showValues treats any value other than "1", including a missing one, as
// off.
QString flag(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

class TfrmSysOption : public OptionDialog {
    Q_OBJECT
public:
    TfrmSysOption(data::TData *data, QWidget *parent)
        : OptionDialog(data, QStringLiteral("frmSysOption"), QStringLiteral("系统设置"), parent)
    {
        // The page is added to PageControl1, which comes from OptionDialog.
        QWidget *page = addOptionPage(PageControl1, QStringLiteral("录入"));
        chkFill = switchBox(page, "chkFill", QStringLiteral("新增资料时填入记忆的默认值"));
        chkSave = switchBox(page, "chkSave", QStringLiteral("保存资料时记住录入内容"));
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(chkFill);
        layout->addWidget(chkSave);
        layout->addStretch();
        // Called last, once both boxes exist, because showValues writes to chkFill and chkSave.
        load();
    }

    QCheckBox *chkFill = nullptr;
    QCheckBox *chkSave = nullptr;

protected:
    int optionUser() const override { return 0; }
    void showValues(const app::OptionValues &values) override
    {
        chkFill->setChecked(values.value(app::option::FillRemembered) == QLatin1String("1"));
        chkSave->setChecked(values.value(app::option::SaveRemembered) == QLatin1String("1"));
    }
    // Writes the same two keys that showValues reads, so a saved value reads back as the same
    // check state.
    app::OptionValues chosenValues() const override
    {
        return {{app::option::FillRemembered, flag(chkFill)}, {app::option::SaveRemembered, flag(chkSave)}};
    }
};

} // namespace jxc::admin

JXC_REGISTER_FORMS(adminSysOption)
{
    // The factory passes only the context's data and parent to the constructor.
    jxc::app::FormRegistry::instance().add<jxc::admin::TfrmSysOption>(
        QStringLiteral("TfrmSysOption"),
        [](const jxc::app::FormContext &c) { return new jxc::admin::TfrmSysOption(c.data, c.parent); });
}

#include "TfrmSysOption.moc"
