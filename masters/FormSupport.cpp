/*
 * Shared helpers for the master forms. guarded sends any exception from a callback to
 * ErrorHandler. KeyPreview narrows application-wide key presses to those aimed at one form and
 * runs its handler through guarded. applyOrReport mutes each dataset's OnReconcileError, sends all
 * changes through DataSet::applyTogether and reports at most one refusal. applyDeleteOrPutBack
 * builds on it and cancels pending updates on failure.
 */
#include "masters/FormSupport.h"

#include "app/CurrentUser.h"
#include "app/MainFrame.h"
#include "app/MenuBar.h"
#include "data/DataSet.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

namespace jxc::masters {

void guarded(const std::function<void()> &fn)
{
    // catch (...) takes every type, so nothing fn throws gets past this call; it reaches the
    // handler as a std::exception_ptr.
    try {
        fn();
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

KeyPreview::KeyPreview(QWidget *form, std::function<bool(QKeyEvent *)> handler)
    : QObject(form), m_form(form), m_handler(std::move(handler))
{
    // Installed on the application rather than on the form, so a press is seen before the focused
    // control gets it; with the form as QObject parent the filter goes when the form does.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w != QApplication::focusWidget() && w != m_form)
        return false; // the same press also reaches the focus widget's parents
    if (w != m_form && !m_form->isAncestorOf(w))
        return false;
    bool used = false;
    // When the handler throws, used stays false and the press goes on to the control.
    guarded([&] { used = m_handler(static_cast<QKeyEvent *>(event)); });
    return used;
}

QString filterTable(const data::DataSet &dataSet)
{
    // mid(1) drops the first character: a provider named pKH gives KH.
    return dataSet.providerName().mid(1);
}

void setServerFilter(data::DataSet &dataSet, const QString &condition)
{
    if (Service *service = dataSet.service())
        service->setFilter(dataSet.serverObject(), filterTable(dataSet), condition);
}

bool applyOrReport(const QList<data::DataSet *> &dataSets)
{
    // The data module's own report of refused rows is held back here: the
    // refusal is shown once, in the words of the error table.
    QList<std::function<void(data::DataSet &, const QList<RowError> &)>> reporters;
    // std::exchange clears each handler and keeps it at the same index, so reporters[i] belongs to
    // dataSets[i] on both restore paths.
    for (data::DataSet *ds : dataSets)
        reporters << std::exchange(ds->OnReconcileError, nullptr);
    int failed = 0;
    try {
        failed = data::DataSet::applyTogether(dataSets);
    } catch (...) {
        for (int i = 0; i < dataSets.size(); ++i)
            dataSets[i]->OnReconcileError = reporters[i];
        throw;
    }
    for (int i = 0; i < dataSets.size(); ++i)
        dataSets[i]->OnReconcileError = reporters[i];
    if (failed == 0)
        return true;
    // The first error of the first dataset in list order wins; the generic text stays only when
    // failures were counted but no dataset kept an error.
    QString message = QStringLiteral("资料保存失败");
    for (data::DataSet *ds : dataSets)
        if (!ds->lastApplyErrors().isEmpty()) {
            message = ds->lastApplyErrors().first().message;
            break;
        }
    ErrorHandler::handle(std::make_exception_ptr(ServiceError(message)));
    return false;
}

bool confirmDelete(QWidget *parent)
{
    return MessageBox::question(parent, QStringLiteral("确定要删除此项资料吗?"), QStringLiteral("资料删除"),
                                MessageBox::Yes | MessageBox::No, MessageBox::No)
           == MessageBox::Yes;
}

void applyDeleteOrPutBack(const QList<data::DataSet *> &dataSets)
{
    bool saved = false;
    // A throw and a refusal both call cancelUpdates on every dataset in the list; the throw is
    // then passed on.
    try {
        saved = applyOrReport(dataSets);
    } catch (...) {
        for (data::DataSet *ds : dataSets)
            ds->cancelUpdates();
        throw;
    }
    if (!saved)
        for (data::DataSet *ds : dataSets)
            ds->cancelUpdates();
}

bool currentUserIsAdministrator()
{
    return app::isAdministrator(app::currentUser().uCode);
}

QString systemFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("System"));
}

QString userPrefix()
{
    // Zero-padded to four decimal digits: ID 7 gives 0007, ID 12345 stays 12345.
    return QStringLiteral("%1").arg(app::currentUser().ID, 4, 10, QLatin1Char('0'));
}

QWidget *mainWindow()
{
    return app::TfrmComMain::instance();
}

} // namespace jxc::masters
