/*
 * A common base for the settings dialogs. The constructor builds a tab control with OK, Cancel and
 * Default buttons, and a subclass adds its pages and then calls load. load reads the options for
 * optionUser() and passes them to showValues. OK and Default both go through store, which writes
 * the values and then applies the options for the current user. Each closes the dialog only when
 * store succeeds.
 */
#include "admin/OptionDialog.h"

#include "admin/TDataBakform.h"
#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc::admin {

QWidget *addOptionPage(QTabWidget *pages, const QString &caption)
{
    // The page is parented to the tab widget, which owns it from then on.
    auto *page = new QWidget(pages);
    page->setAccessibleName(caption);
    pages->addTab(page, caption);
    return page;
}

OptionDialog::OptionDialog(data::TData *data, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent), m_data(data)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setModal(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(caption);
    btnOK = dialogButton(this, "btnOK", QStringLiteral("确认(&O)"));
    btnCancel = dialogButton(this, "btnCancel", QStringLiteral("取消(&C)"));
    btnDefault = dialogButton(this, "btnDefault", QStringLiteral("默认值"));
    // Being the default button, OK is what Enter presses in the dialog.
    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &OptionDialog::btnOKClick);
    connect(btnDefault, &QPushButton::clicked, this, &OptionDialog::btnDefaultClick);
    // Cancel only rejects; nothing is written.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionDialog::load()
{
    // If the read fails, the error goes to the handler and the controls keep whatever the subclass
    // built.
    try {
        showValues(app::readOptions(m_data->service(), optionUser()));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

bool OptionDialog::store(const app::OptionValues &values)
{
    try {
        app::writeOptions(m_data->service(), optionUser(), values);
        // Applied after the write, so a failed write skips applying. It is applied for the current
        // user even when optionUser() is 0.
        app::applyOptions(m_data->service(), app::currentUser());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return false;
    }
    return true;
}

void OptionDialog::btnOKClick()
{
    if (!store(chosenValues()))
        return;
    MessageBox::information(this, QStringLiteral("设置已保存！"), windowTitle());
    accept();
}

void OptionDialog::btnDefaultClick()
{
    const MessageBox::Button answer =
        MessageBox::show(this, {windowTitle(), QStringLiteral("确定把所有设置设成默认值吗?"), MessageBox::Question,
                                MessageBox::Yes | MessageBox::No, MessageBox::No});
    // Any answer but Yes returns, No being preselected. Defaults are stored as an empty
    // OptionValues.
    if (answer != MessageBox::Yes || !store({}))
        return;
    MessageBox::information(this, QStringLiteral("已恢复默认设置！"), windowTitle());
    accept();
}

} // namespace jxc::admin
