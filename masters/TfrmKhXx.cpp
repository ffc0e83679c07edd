// TfrmKhXx "客户资料": the read-only card of one customer that sales documents
// open with "客户资料(&K)". The caller sets ID, shows it modally and frees it.

#include "masters/TfrmKhXx.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {
// Each pair is a caption and the KH field shown beside it; the array order is the row order.
const std::pair<const char *, const char *> kLines[] = {
    {"客户全称：", "QC"}, {"地    址：", "DZ"}, {"电    话：", "DH"},
    {"纳 税 号：", "NSH"}, {"开户银行：", "KHYH"}, {"银行帐号：", "YHZH"},
};
} // namespace

TfrmKhXx::TfrmKhXx(data::TData *data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("frmKhXx"));
    setWindowTitle(QStringLiteral("客户资料"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &[caption, field] : kLines) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("lab") + QString::fromLatin1(field));
        // The accessible name is the caption with spaces and the full-width colon removed, e.g. "地
        // 址：" becomes "地址".
        value->setAccessibleName(QString::fromUtf8(caption).remove(QLatin1Char(' ')).remove(QStringLiteral("：")));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(260);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row++, 1);
        // Each label is kept with its field name so load() can fill it by name.
        m_values.append({QString::fromLatin1(field), value});
    }
    outer->addLayout(grid);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAccessibleName(QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    outer->addWidget(close, 0, Qt::AlignRight);
}

void TfrmKhXx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens on every show, after the base handler, so the ID set before showing is the
    // one used and showing again with another ID refreshes the card.
    guarded([this] { load(); });
}

void TfrmKhXx::load()
{
    data::DataSet &tmp = m_data->AcquireScratchDataSet();
    data::ScratchUse use(tmp);
    tmp.setCommandText(QStringLiteral("select * from KH where ID = %1").arg(ID));
    tmp.open();
    for (const auto &[field, label] : m_values) {
        // With no matching customer or no such field the label is emptied, so text from an earlier
        // showing does not remain.
        const data::Field *f = tmp.isEmpty() ? nullptr : tmp.findField(field);
        label->setText(f ? f->displayText() : QString());
    }
}

JXC_REGISTER_FORMS(customerCard)
{
    app::FormRegistry::instance().add<TfrmKhXx>(QStringLiteral("TfrmKhXx"), [](const app::FormContext &c) {
        return new TfrmKhXx(c.data, c.parent);
    });
}

} // namespace jxc::masters
