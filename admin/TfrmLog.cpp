// "操作日志": the operation log. Only the system writes it, so adding and changing
// are hidden; "删除" prunes every entry up to a chosen date instead of deleting a row.

#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"
#include "masters/MasterLists.h"
#include "widgets/DateEdit.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::admin {

namespace {

// The configuration handed to each TfrmLog the registry creates: the form name, caption, table
// AppLog and its field list.
const masters::ListConfig kLog{"TfrmLog", "操作日志", "AppLog", {{"uName"}, {"cName"}, {"CZ"}, {"RQ"}, {"SJ"}}};

class TfrmLog : public masters::TfrmMasterFile {
public:
    TfrmLog(const app::FormContext &context, const masters::ListConfig &config) : TfrmMasterFile(context, config)
    {
        // Both the action and its tool button are hidden. toolButton may return null, hence the
        // check.
        for (const char *name : {"aNew", "aModify"}) {
            action(QString::fromLatin1(name))->setVisible(false);
            if (QToolButton *button = toolButton(QString::fromLatin1(name)))
                button->setVisible(false);
        }
        buildPrunePanel();
    }

    QFrame *pnlDelete = nullptr;
    DateEdit *edtDate = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;

    // Empty overrides, so triggering the hidden actions does nothing.
    void aNewExecute() override {}
    void aModifyExecute() override {}

    // Shows the panel, centred, the date starting at the current entry's.
    void aDelExecute() override
    {
        // Today is the fallback when the dataset is inactive or empty or RQ is not a valid
        // date-time.
        QDate date = QDate::currentDate();
        if (MainDataSet && MainDataSet->isActive() && !MainDataSet->isEmpty())
            if (const QDateTime rq = MainDataSet->fieldByName(QStringLiteral("RQ")).asDateTime(); rq.isValid())
                date = rq.date();
        edtDate->setDate(date);
        pnlDelete->adjustSize();
        // Centred within the form. Example: a form 800 wide and a panel 300 wide give x = 250.
        pnlDelete->move((width() - pnlDelete->width()) / 2, (height() - pnlDelete->height()) / 2);
        pnlDelete->show();
        pnlDelete->raise();
        edtDate->setFocus();
        // Selecting all lets typing replace the proposed date.
        edtDate->selectAll();
    }

private:
    void buildPrunePanel()
    {
        // A child of the form, so it floats over the list. It stays hidden until aDelExecute shows
        // it.
        pnlDelete = new QFrame(this);
        pnlDelete->setObjectName(QStringLiteral("pnlDelete"));
        pnlDelete->setAccessibleName(QStringLiteral("资料删除"));
        pnlDelete->setFrameShape(QFrame::Panel);
        pnlDelete->setFrameShadow(QFrame::Raised);
        pnlDelete->setAutoFillBackground(true);
        auto *title = new QLabel(QStringLiteral(" 资料删除"), pnlDelete);
        title->setStyleSheet(QStringLiteral("background: #000080; color: white; padding: 2px;"));
        edtDate = new DateEdit(pnlDelete);
        edtDate->setObjectName(QStringLiteral("edtDate"));
        edtDate->setAccessibleName(QStringLiteral("日期"));
        btnYes = new QPushButton(QStringLiteral("是(&Y)"), pnlDelete);
        btnYes->setObjectName(QStringLiteral("btnYes"));
        btnYes->setAccessibleName(QStringLiteral("是"));
        btnNo = new QPushButton(QStringLiteral("否(&N)"), pnlDelete);
        btnNo->setObjectName(QStringLiteral("btnNo"));
        btnNo->setAccessibleName(QStringLiteral("否"));
        auto *sentence = new QHBoxLayout;
        sentence->addWidget(new QLabel(QStringLiteral("确定要删除"), pnlDelete));
        sentence->addWidget(edtDate);
        sentence->addWidget(new QLabel(QStringLiteral("及之前的日志资料吗?"), pnlDelete));
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(btnYes);
        buttons->addWidget(btnNo);
        auto *layout = new QVBoxLayout(pnlDelete);
        layout->setContentsMargins(1, 1, 8, 8);
        layout->addWidget(title);
        layout->addLayout(sentence);
        layout->addLayout(buttons);
        pnlDelete->hide();
        // The prune runs inside masters::guarded, so its errors take that route.
        connect(btnYes, &QPushButton::clicked, this, [this] { masters::guarded([this] { prune(); }); });
        connect(btnNo, &QPushButton::clicked, pnlDelete, &QWidget::hide);
    }

    void prune()
    {
        // An unparsable or blank date does nothing and leaves the panel open.
        if (!edtDate->commitText() || edtDate->isBlank())
            return;
        const QString date = edtDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        // Uses `<=`, so entries dated on the chosen day go too. The date is written as yyyy-MM-dd
        // between # signs.
        dataModule()->ExecSql(QStringLiteral("delete From AppLog where RQ <= #%1#").arg(date));
        // The list is refreshed before the message, so it already shows what remains.
        aRefreshExecute();
        MessageBox::information(this, QStringLiteral("已删除 %1 及之前的日志资料!").arg(date), QStringLiteral("资料删除"));
        // Hidden only after success. If the delete throws, the panel stays open.
        pnlDelete->hide();
    }
};

} // namespace

JXC_REGISTER_FORMS(adminLog)
{
    app::FormRegistry::instance().add<TfrmLog>(QStringLiteral("TfrmLog"), [](const app::FormContext &c) {
        return new TfrmLog(c, kLog);
    });
}

} // namespace jxc::admin
