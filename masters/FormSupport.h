#pragma once
// Small pieces every master form uses: running a handler so that its errors
// reach the error handler, the server filter of a dataset's table, sending
// changes with one report of a refusal, and where the workstation files are.

#include "server/api/Service.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace jxc::data {
class DataSet;
class TData;
}

namespace jxc::masters {

// Runs fn; an error ends in the application's error handler (an Abort silently).
void guarded(const std::function<void()> &fn);

// Lets a form see the key presses of all its controls before they do (its
// FormKeyDown), for as long as the form lives. The handler returns true when
// it used the key; its errors end in the error handler.
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget *form, std::function<bool(QKeyEvent *)> handler);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    std::function<bool(QKeyEvent *)> m_handler;
};

// The table name SetFilter is given for a dataset: its provider without the "p".
QString filterTable(const data::DataSet &dataSet);
// The server's filter for that table; an empty condition lifts it.
void setServerFilter(data::DataSet &dataSet, const QString &condition);

// Sends the datasets' changes in one call, one transaction. A refusal is shown
// once, through the error table ("Key violation" reads "已有相同的编号，不能修改！"),
// and the changes stay pending; false then.
bool applyOrReport(const QList<data::DataSet *> &dataSets);
// The question before a row is deleted: "确定要删除此项资料吗?"; true on Yes.
bool confirmDelete(QWidget *parent);
// A delete (with what changed along) sent as applyOrReport does; refused or
// failed, every change is put back and never sent again.
void applyDeleteOrPutBack(const QList<data::DataSet *> &dataSets);

// The administrator ("SYS" in any letter case) is never restricted.
bool currentUserIsAdministrator();

// The "System" folder of the workstation's files.
QString systemFolder(const QString &dataFolder);

// The user's ID as files and INI sections name it: at least four digits.
QString userPrefix();

// The main window, when the forms run inside one (nullptr in tests).
QWidget *mainWindow();

} // namespace jxc::masters
