/*
 * Implements the one-line input box. The prompt label is the edit's buddy and also becomes its
 * accessible name. accept refuses an empty entry with a message and keeps the box open; reject
 * clears the result, so result() is empty after any cancel. ask builds a box on the stack, sets
 * the caption only when one is given, and returns result() after exec.
 */
#include "tools/TfrmInputString.h"

#include "widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::tools {

TfrmInputString::TfrmInputString(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputString"));
    setWindowTitle(QStringLiteral("资料录入"));
    setAccessibleName(windowTitle());

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(260);
    m_prompt->setBuddy(m_edit);

    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAccessibleName(cancel->text());
    connect(ok, &QPushButton::clicked, this, &TfrmInputString::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmInputString::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

void TfrmInputString::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
    m_edit->setAccessibleName(prompt);
}

void TfrmInputString::setText(const QString &text)
{
    m_edit->setText(text);
    // Selecting the initial text means the first keystroke replaces it.
    m_edit->selectAll();
}

void TfrmInputString::accept()
{
    // Only a completely empty string is refused; text made of spaces is accepted as it is.
    if (m_edit->text().isEmpty()) {
        MessageBox::information(this, m_prompt->text() + QStringLiteral("不能为空, 请重输入!"), windowTitle());
        m_edit->setFocus();
        return;
    }
    m_result = m_edit->text();
    QDialog::accept();
}

void TfrmInputString::reject()
{
    m_result.clear();
    QDialog::reject();
}

QString TfrmInputString::ask(QWidget *parent, const QString &caption, const QString &prompt, const QString &text)
{
    TfrmInputString box(parent);
    if (!caption.isEmpty()) box.setWindowTitle(caption);
    // Read again after the optional caption, so the accessible name matches the title actually
    // shown.
    box.setAccessibleName(box.windowTitle());
    box.setPrompt(prompt);
    box.setText(text);
    box.exec();
    return box.result();
}

} // namespace jxc::tools
