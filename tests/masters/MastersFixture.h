#pragma once
// An in-process server on a fresh database with a few master rows, the data
// module, the administrator logged in, message boxes answered and recorded,
// and the forms of the masters library created by class name.

#include "app/CurrentUser.h"
#include "app/ErrorTranslation.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "server/net/LocalService.h"
#include "tools/ToolEnvironment.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace jxc::test {

struct Shown {
    QString caption, text;
    MessageBox::Icon icon;
};

class MastersFixture {
public:
    QTemporaryDir folder;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;
    QList<Shown> shown;
    QList<MessageBox::Button> answers; // the next questions' answers; Yes (Ok) when none

    explicit MastersFixture(const QStringList &rows = {})
    {
        app::installErrorTranslation();
        net::ServerSettings settings;
        settings.databasePath = folder.filePath(QStringLiteral("data.db"));
        service = std::make_unique<LocalService>(settings);
        const LoginResult login = service->login(QStringLiteral("SYS"), QString(), QStringLiteral("test"));
        app::CurrentUser &user = app::currentUser();
        user = {};
        user.ID = login.id;
        user.uCode = login.code;
        user.uName = login.name;
        user.gName = login.group;
        user.cName = QStringLiteral("test");
        for (const QString &sql : rows)
            exec(sql);
        data = std::make_unique<data::TData>(*service);
        // What the shell gives the tools at start-up.
        tools::toolEnvironment() = {data.get(), folder.path()};
        MessageBox::setResponder([this](const MessageBox::Request &r) {
            shown.append({r.caption, r.text, r.icon});
            if (!answers.isEmpty())
                return answers.takeFirst();
            return (r.buttons & MessageBox::Yes) ? MessageBox::Yes : MessageBox::Ok;
        });
    }
    ~MastersFixture()
    {
        MessageBox::setResponder({});
        tools::toolEnvironment() = {};
        data.reset();
    }

    // Runs a statement of the fixture; a refused one ends the test program with its text.
    void exec(const QString &sql)
    {
        try {
            service->execute(ServerObject::Datas, QStringLiteral("pTmp"), sql);
        } catch (const std::exception &e) {
            qFatal("%s: %s", qPrintable(sql), e.what());
        }
    }
    QVariant value(const QString &sql) { return data->QueryValue(sql); }
    int count(const QString &sql) { return value(sql).toInt(); }

    app::FormContext context(QWidget *parent = nullptr) const
    {
        app::FormContext c;
        c.parent = parent;
        c.data = data.get();
        c.dataFolder = folder.path();
        return c;
    }

    template <typename T = QWidget>
    T *create(const QString &className, QWidget *parent = nullptr)
    {
        QWidget *w = app::FormRegistry::instance().create(className, context(parent));
        auto *typed = qobject_cast<T *>(w);
        if (!typed)
            qFatal("no form %s of that type", qPrintable(className));
        return typed;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }
};

// Runs fn on the next modal dialog of type T once it is shown.
template <typename T>
void whenModal(std::function<void(T *)> fn)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

// Shows a window and waits until it is the active one, so that the focus moves
// between its controls (and edits are written when they lose it) as for a user.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Types text into a control as a user would, key by key, Chinese included.
inline void typeText(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Gives the control the focus, selects what it shows and types over it.
inline void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit()) {
        c->lineEdit()->selectAll();
        w = c->lineEdit();
    }
    typeText(w, text);
}

// The regions, categories, costing methods, warehouses and price levels most tests start from.
inline QStringList basicRows()
{
    return {
        QStringLiteral("insert into DQ (ID, MC) values (1, '北京')"),
        QStringLiteral("insert into DQ (ID, MC) values (2, '上海')"),
        QStringLiteral("insert into HPLB (ID, MC, BZ) values (1, '五金', '')"),
        QStringLiteral("insert into HPHSFF (ID, MC, LB) values (1, '移动加权平均', 1)"),
        QStringLiteral("insert into HPHSFF (ID, MC, LB) values (2, '服务', 2)"),
        QStringLiteral("insert into CK (ID, XH, MC, WZ, BZ) values (1, 1, '总仓', '', '')"),
        QStringLiteral("insert into CK (ID, XH, MC, WZ, BZ) values (2, 2, '门市', '', '')"),
        QStringLiteral("insert into CK (ID, XH, MC, WZ, BZ) values (3, 3, '退货仓', '', '')"),
        QStringLiteral("insert into SJZL (ID, XH, MC, BZ) values (1, 1, '零售价', '')"),
        QStringLiteral("insert into SJZL (ID, XH, MC, BZ) values (2, 2, '批发价', '')"),
    };
}

} // namespace jxc::test
