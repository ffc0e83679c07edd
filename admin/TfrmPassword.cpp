/*
 * Lets the user change his own password. Three starred fields sit in a grid with Enter navigation.
 * With admin calls the server does the checking and storing. Without them the dialog only checks
 * that the new and confirm fields match, then calls the service's changePassword. Refused errors
 * become warnings, while any other error is rethrown into masters::guarded. The dialog is
 * registered as "TfrmPassword".
 */
#include "admin/TfrmPassword.h"

#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "masters/FormSupport.h"
#include "server/api/AdminCalls.h"
#include "widgets/EnterNavigation.h"
#include "widgets/MessageBox.h"
#include "widgets/PasswordEcho.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::admin {

namespace {

const QString kCaption = QStringLiteral("更改密码");

QLineEdit *passwordBox(QWidget *parent, QGridLayout *grid, const QString &name, const QString &label)
{
    // Reads the row count before adding, so each call places its label and field below the rows
    // already in the grid.
    const int row = grid->rowCount();
    auto *caption = new QLabel(label, parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    showStars(edit);
    // Ties the label to its field for focus and screen readers.
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

TfrmPassword::TfrmPassword(data::TData *data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    auto *grid = new QGridLayout;
    edtOld = passwordBox(this, grid, QStringLiteral("edtOld"), QStringLiteral("原 密 码:"));
    edtNew = passwordBox(this, grid, QStringLiteral("edtNew"), QStringLiteral("新 密 码:"));
    edtConfirm = passwordBox(this, grid, QStringLiteral("edtConfirm"), QStringLiteral("核对密码:"));
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAccessibleName(QStringLiteral("确定"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog keeps the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab order runs top to bottom, and EnterNavigation follows the same chain.
    setTabOrder(edtOld, edtNew);
    setTabOrder(edtNew, edtConfirm);
    setTabOrder(edtConfirm, btnOk);
    setTabOrder(btnOk, btnCancel);
    EnterNavigation::install(this);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPassword::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPassword::btnOkClick()
{
    // The server runs the checks in order and stores the credential; a refusal names
    // which check failed. Anything else (a lost connection) goes to the error handler.
    masters::guarded([this] {
        try {
            // The server path sends all three fields, so the server does the checking.
            if (AdminCalls *calls = adminCalls(m_data->service()))
                calls->changeOwnPassword(edtOld->text(), edtNew->text(), edtConfirm->text());
            else if (edtNew->text() != edtConfirm->text())
                throw ServiceError(QStringLiteral("口令核对错误，不能成功修改！"), ServiceError::Refused);
            else
                m_data->service().changePassword(edtOld->text(), edtNew->text());
        } catch (const ServiceError &e) {
            // Only refusals are shown here; everything else goes up to masters::guarded.
            if (e.kind() != ServiceError::Refused)
                throw;
            MessageBox::warning(this, e.message(), kCaption);
            // Returning from the lambda skips only the success message.
            return;
        }
        MessageBox::information(this, QStringLiteral("口令已成功修改，请紧记！"), kCaption);
    });
    accept();
}

} // namespace jxc::admin

JXC_REGISTER_FORMS(adminPassword)
{
    jxc::app::FormRegistry::instance().add<jxc::admin::TfrmPassword>(
        QStringLiteral("TfrmPassword"),
        [](const jxc::app::FormContext &c) { return new jxc::admin::TfrmPassword(c.data, c.parent); });
}
