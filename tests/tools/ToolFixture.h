#pragma once
// The tools' tests: a data folder with the in-process server on a fresh
// database, the data module, a clerk as the current user, message boxes
// answered and recorded, and a test host: a list window with DBGrid1 on the
// customers, labSearch and labSort.

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "server/net/LocalService.h"
#include "tools/ToolEnvironment.h"
#include "tools/ToolHost.h"
#include "widgets/DBGrid.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace jxc::test {

struct ToolFixture {
    QTemporaryDir folder;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    ToolFixture()
    {
        for (const char *sub : {"Column", "Filter", "System"})
            QDir(folder.path()).mkpath(QString::fromLatin1(sub));
        service = std::make_unique<LocalService>(folder.filePath(QStringLiteral("data.db")));
        if (service->login(QStringLiteral("SYS"), QString(), QStringLiteral("test")).status != LoginResult::Ok)
            qFatal("cannot log in to the in-process server");
        data = std::make_unique<data::TData>(*service);
        tools::toolEnvironment() = {data.get(), folder.path()};
        setUser(7, QStringLiteral("clerk"));
    }
    ~ToolFixture()
    {
        tools::toolEnvironment() = {};
        data.reset();
        service.reset();
    }

    static void setUser(int id, const QString &code)
    {
        app::currentUser().ID = id;
        app::currentUser().uCode = code;
    }
    void sql(const QString &statement) { service->execute(ServerObject::Datas, QStringLiteral("pTmp"), statement); }
    QVariant value(const QString &query) { return data->QueryValue(query); }
    QString path(const QString &relative) const { return folder.filePath(relative); }
};

// Types text as a user would, key by key, into whatever has the focus (the
// first key may open an editor that takes the rest); Chinese too.
inline void typeText(QWidget *start, const QString &text)
{
    for (QChar c : text) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : start;
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A region and a few customers, enough for a list.
inline void addCustomers(ToolFixture &f)
{
    f.sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    const char *const rows[] = {
        "(1, 'K001', '张记商行', 1, '021-1234', 500, 0, 100)",
        "(2, 'K002', '阿里贸易', 1, '0571-888', 0, 0, 0)",
        "(3, 'K003', 'beta公司', 1, '010-555', 1200, 0, 2500)",
        "(4, 'K004', 'O''Neil', 1, '', 80, 0, 20)",
    };
    for (const char *r : rows)
        f.sql(QStringLiteral("insert into KH (ID, BH, MC, DQID, DH, QCJE, YXJE, QMJE) values ") + QString::fromUtf8(r));
}

// Records every message box and answers with the queued answers (Yes/Ok when none).
class MessageRecorder {
public:
    MessageRecorder()
    {
        MessageBox::setResponder([this](const MessageBox::Request &r) {
            shown.append(r);
            if (onShow)
                onShow(r);
            if (!answers.isEmpty())
                return answers.takeFirst();
            return (r.buttons & MessageBox::Yes) ? MessageBox::Yes : MessageBox::Ok;
        });
    }
    ~MessageRecorder() { MessageBox::setResponder({}); }
    QStringList texts() const
    {
        QStringList out;
        for (const MessageBox::Request &r : shown)
            out << r.text;
        return out;
    }
    QList<MessageBox::Request> shown;
    QList<MessageBox::Button> answers;
    std::function<void(const MessageBox::Request &)> onShow;
};

// Runs fn on the first modal widget of type T that becomes active (the dialog
// is then driven inside its own event loop).
template <typename T>
void whenModal(std::function<void(T *)> fn)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            w->activateWindow(); // keys go where the focus is, as for a user
            if (!QTest::qWaitForWindowActive(w))
                qWarning("the dialog did not become active");
            fn(w);
        }
    });
    timer->start();
}

// A list window as the tools see it.
class TestHost : public QWidget, public tools::ToolHost {
public:
    explicit TestHost(const QString &name = QStringLiteral("frmKh"), bool list = true) : m_list(list)
    {
        setObjectName(name);
        auto *layout = new QVBoxLayout(this);
        search = new QLabel(tools::noSearchCaption(), this);
        search->setObjectName(QStringLiteral("labSearch"));
        sort = new QLabel(tools::noSortCaption(), this);
        sort->setObjectName(QStringLiteral("labSort"));
        grid = new DBGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        layout->addWidget(search);
        layout->addWidget(sort);
        layout->addWidget(grid);
        resize(600, 400);
    }
    QWidget *hostForm() const override { return const_cast<TestHost *>(this); }
    bool isListForm() const override { return m_list; }
    QLabel *labSearch() const override { return search; }
    QLabel *labSort() const override { return sort; }
    bool hasRecordCard() const override { return card; }
    void resetRecordCard() override { ++cardResets; }

    QLabel *search;
    QLabel *sort;
    DBGrid *grid;
    bool card = false;
    int cardResets = 0;

private:
    bool m_list;
};

// A fixture with the customers in it.
inline std::unique_ptr<ToolFixture> customerFixture()
{
    auto f = std::make_unique<ToolFixture>();
    addCustomers(*f);
    return f;
}

// Columns of the customers' fields with their labels.
inline GridColumns customerColumns(ToolFixture &f, const QStringList &fields, int width = 64)
{
    data::DataSet &kh = f.data->dataSet(QStringLiteral("Kh"));
    if (!kh.isActive())
        kh.open(); // its fields
    GridColumns columns;
    for (const QString &name : fields) {
        GridColumn c;
        c.fieldName = name;
        c.title = kh.findField(name) ? kh.findField(name)->displayLabel() : name;
        c.width = width;
        columns << c;
    }
    return columns;
}

// The host shows the customers (reopened) in DBGrid1 with those columns.
inline void showCustomers(ToolFixture &f, TestHost &host, const GridColumns &columns)
{
    data::DataSet &kh = f.data->dataSet(QStringLiteral("Kh"));
    kh.close();
    host.grid->setDataSource(&f.data->dataSource(QStringLiteral("sKh")));
    kh.open();
    host.grid->setColumns(columns);
    host.show();
}

} // namespace jxc::test
