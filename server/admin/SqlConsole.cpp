#include "server/admin/SqlConsole.h"

#include "server/admin/SqlConsoleText.h"

#include <QTextStream>
#include <functional>
#include <vector>

namespace jxc::admin {

namespace {

// The console works on the ordinary data object; free SQL goes through its scratch provider.
constexpr ServerObject kObject = ServerObject::Datas;
const QString kFreeSqlProvider = QStringLiteral("pTmp");
constexpr int kPacketRows = 500;

struct Console {
    Service &service;
    QTextStream &out;
    bool quit = false;
};

struct ConsoleCommand {
    const char *name;
    const char *arguments;
    const char *help;
    // Throws ServiceError when it fails.
    std::function<void(Console &, const QString &args)> run;
};

const std::vector<ConsoleCommand> &consoleCommands();

// Thrown by a command given the wrong arguments: the console shows its usage.
struct WrongArguments {};

// Prints the header and every row, fetching the remaining packets.
void print(Console &c, const OpenResult &opened)
{
    QStringList header;
    for (const ColumnMeta &m : opened.columns)
        header << m.name;
    c.out << header.join(QLatin1Char('\t')) << "\n";
    const auto printRows = [&](const QList<Row> &rows) {
        for (const Row &row : rows) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i)
                cells << consoleText(row[i], i < opened.columns.size() ? opened.columns[i].type : schema::Type::Text);
            c.out << cells.join(QLatin1Char('\t')) << "\n";
        }
    };
    printRows(opened.first.rows);
    bool eof = opened.first.eof;
    try {
        while (!eof) {
            const Packet packet = c.service.fetch(opened.cursor, kPacketRows);
            printRows(packet.rows);
            eof = packet.eof;
        }
    } catch (const ServiceError &) {
        try {
            c.service.closeCursor(opened.cursor);
        } catch (const ServiceError &) {
            // The connection is gone: so is the cursor.
        }
        throw;
    }
}

void help(Console &c, const QString &)
{
    for (const ConsoleCommand &cmd : consoleCommands()) {
        QString line = u'\\' + QLatin1String(cmd.name);
        if (*cmd.arguments)
            line += u' ' + QString::fromUtf8(cmd.arguments);
        c.out << line << "\t" << QString::fromUtf8(cmd.help) << "\n";
    }
}

// \filter TABLE [CONDITION]: the table's filter for this session; no condition lifts it.
void filter(Console &c, const QString &args)
{
    const QString table = args.section(QLatin1Char(' '), 0, 0);
    if (table.isEmpty())
        throw WrongArguments();
    const QString condition = args.section(QLatin1Char(' '), 1).trimmed();
    c.service.setFilter(kObject, table, condition);
}

// \open PROVIDER: the provider's own query, narrowed by its table's filter.
void open(Console &c, const QString &args)
{
    if (args.isEmpty() || args.contains(QLatin1Char(' ')))
        throw WrongArguments();
    print(c, c.service.open(kObject, args, QString(), kPacketRows));
}

const std::vector<ConsoleCommand> &consoleCommands()
{
    static const std::vector<ConsoleCommand> commands = {
        {"help", "", "列出控制台命令", help},
        {"filter", "TABLE [CONDITION]", "为本会话设置表的过滤条件（不给条件则取消）", filter},
        {"open", "PROVIDER", "打开提供者自己的查询（按其表的过滤条件筛选）并列出", open},
        {"quit", "", "结束", [](Console &c, const QString &) { c.quit = true; }},
    };
    return commands;
}

// SELECT and TRANSFORM return rows; everything else is a statement.
bool returnsRows(const QString &sql)
{
    QStringView text = QStringView(sql).trimmed();
    while (text.startsWith(u'('))
        text = text.mid(1).trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    const QStringView word = text.left(end);
    return word.compare(u"SELECT", Qt::CaseInsensitive) == 0 || word.compare(u"TRANSFORM", Qt::CaseInsensitive) == 0;
}

void runStatement(Console &c, const QString &sql)
{
    if (returnsRows(sql)) {
        print(c, c.service.open(kObject, kFreeSqlProvider, sql, kPacketRows));
    } else {
        const int rows = c.service.execute(kObject, kFreeSqlProvider, sql); // nothing printed when it fails
        c.out << "OK " << rows << "\n";
    }
}

void runCommand(Console &c, const QString &line)
{
    const QString body = line.mid(1).trimmed();
    const QString name = body.section(QLatin1Char(' '), 0, 0);
    const QString args = body.section(QLatin1Char(' '), 1).trimmed();
    for (const ConsoleCommand &cmd : consoleCommands()) {
        if (name != QLatin1String(cmd.name))
            continue;
        try {
            return cmd.run(c, args);
        } catch (const WrongArguments &) {
            throw ServiceError(QStringLiteral("用法: \\%1 %2").arg(name, QString::fromUtf8(cmd.arguments)));
        }
    }
    throw ServiceError(QStringLiteral("未知的控制台命令 \\%1（\\help 列出命令）").arg(name));
}

} // namespace

int runSqlConsole(Service &service, QTextStream &in, QTextStream &out, QTextStream &err)
{
    Console console{service, out};
    bool failed = false;
    QString line;
    while (!console.quit && in.readLineInto(&line)) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        try {
            if (text.startsWith(QLatin1Char('\\')))
                runCommand(console, text);
            else
                runStatement(console, line);
        } catch (const ServiceError &e) {
            out.flush();
            err << "ERROR: " << e.message() << "\n";
            err.flush();
            failed = true;
            // Without a connection every further line would fail the same way.
            console.quit |= e.kind() == ServiceError::Connection;
        }
        out.flush();
    }
    return failed ? 1 : 0;
}

} // namespace jxc::admin
