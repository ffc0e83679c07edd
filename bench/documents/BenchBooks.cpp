/*
 * Builds the books the document benchmarks share. The demo database is copied into a temporary
 * folder and an in-process service is opened on the copy and logged in as SYS. The current user,
 * data module and tool environment are set from that login, and the default CK and SJZL IDs are
 * taken as the lowest ID in each table. books() keeps one function-static instance, so only the
 * first call pays for the copy and login. The helpers then run statements or read a number, a date
 * or a column through the data module.
 */
#include "BenchBooks.h"

#include "app/CurrentUser.h"
#include "bench/jet/BenchDatabase.h"
#include "data/ScratchPool.h"
#include "tools/ToolEnvironment.h"
#include "widgets/MessageBox.h"

#include <QDateTime>
#include <QFile>

namespace jxc::bench {

namespace {
int g_messages = 0;
}

Books::Books()
{
    const QString source = demoDatabase();
    const QString path = dir.filePath(QStringLiteral("data.db"));
    // The main file and its -wal companion are copied only where present, so the benchmarks'
    // inserts change the copy and leave the source as it was.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")})
        if (QFile::exists(source + suffix))
            QFile::copy(source + suffix, path + suffix);
    service = std::make_unique<LocalService>(path);
    const LoginResult login = service->login(QStringLiteral("SYS"), QString(), QStringLiteral("bench"));
    app::currentUser() = app::CurrentUser{login.id, login.code, login.name, login.group, QStringLiteral("bench")};
    data = std::make_unique<data::TData>(*service);
    tools::toolEnvironment() = {data.get(), dir.path()};
    app::sharedDefaults().DefaultCkID = int(number(QStringLiteral("select min(ID) from CK")));
    app::sharedDefaults().DefaultSjzlID = int(number(QStringLiteral("select min(ID) from SJZL")));
    MessageBox::setResponder([](const MessageBox::Request &r) {
        ++g_messages;
        return (r.buttons & MessageBox::Yes) ? MessageBox::Yes : MessageBox::Ok;
    });
}

void Books::sql(const QString &s)
{
    service->execute(ServerObject::Datas, QStringLiteral("pTmp"), s);
}

qint64 Books::number(const QString &query)
{
    return data->QueryValue(query).toLongLong();
}

QDate Books::lastDay()
{
    return data->QueryValue(QStringLiteral("select max(RQ) from XSKDZB")).toDateTime().date();
}

QVariantList Books::column(const QString &query)
{
    data::DataSet &rows = data->AcquireScratchDataSet();
    data::ScratchUse use(rows);
    rows.setCommandText(query);
    rows.open();
    rows.fetchAll();
    QVariantList values;
    for (int r = 0; r < rows.recordCount(); ++r)
        values << rows.valueAt(r, *rows.field(0));
    return values;
}

void appendLine(data::DataSet &lines, const QList<std::pair<const char *, QVariant>> &values)
{
    lines.append();
    for (const auto &[field, value] : values)
        lines.fieldByName(QLatin1String(field)).setValue(value);
    lines.post();
}

Books &books()
{
    static Books b;
    return b;
}

int messagesShown()
{
    return g_messages;
}

} // namespace jxc::bench
