/*
 * Asks for the group to copy rights from, as a modal dialog. Its combo lists every group except
 * the target, starts with no selection, and OK is enabled only while an entry is chosen. The
 * caller reads source() after exec returns Accepted.
 */
#include "admin/TfrmPopedomCopy.h"

#include "admin/QueryRows.h"
#include "data/SqlLiterals.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::admin {

TfrmPopedomCopy::TfrmPopedomCopy(data::TData &data, const QString &target, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPopedomCopy"));
    setWindowTitle(QStringLiteral("权限复制"));
    setAccessibleName(QStringLiteral("权限复制"));
    cbSource = new QComboBox(this);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    cbSource->setAccessibleName(QStringLiteral("确定从"));
    cbSource->setMinimumWidth(140);
    // The target is quoted into the filter, so it can never be offered as its own source.
    cbSource->addItems(queryTexts(data, QStringLiteral("select * from AppUserGroup where gName <> %1")
                                            .arg(data::QuotedStr(target))));
    // Nothing is preselected, so OK stays disabled until the user picks a group.
    cbSource->setCurrentIndex(-1);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAccessibleName(QStringLiteral("确定"));
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(QStringLiteral("取消"));

    auto *sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("确定从"), this));
    sentence->addWidget(cbSource);
    sentence->addWidget(new QLabel(QStringLiteral("制复"), this));
    sentence->addWidget(new QLabel(QStringLiteral("权限给'%1'吗？").arg(target), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sentence);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbSource, &QComboBox::currentIndexChanged, this, [this](int index) { btnOk->setEnabled(index >= 0); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the combo's text, which is a listed group whenever OK could be pressed.
QString TfrmPopedomCopy::source() const
{
    return cbSource->currentText();
}

} // namespace jxc::admin
