// jxc-admin sql: the administrator's Jet SQL console. One statement per line on
// standard input; a SELECT prints a header and tab-separated rows, any other
// statement "OK <rows affected>". Lines beginning with a backslash are console
// commands.
#include "server/admin/Commands.h"

#include "server/jet/Engine.h"
#include "server/store/Database.h"

#include <QDateTime>
#include <QTextStream>
#include <charconv>
#include <cstdio>
#include <functional>

namespace jxc::admin {

namespace {

struct Console {
    jet::Engine &engine;
    QTextStream &out;
    QTextStream &err;
    bool quit = false;
};

struct ConsoleCommand {
    const char *name;
    const char *help;
    // Returns false after printing an error.
    std::function<bool(Console &, const QString &args)> run;
};

const std::vector<ConsoleCommand> &consoleCommands();

bool help(Console &c, const QString &)
{
    for (const ConsoleCommand &cmd : consoleCommands())
        c.out << '\\' << cmd.name << "\t" << QString::fromUtf8(cmd.help) << "\n";
    return true;
}

const std::vector<ConsoleCommand> &consoleCommands()
{
    static const std::vector<ConsoleCommand> commands = {
        {"help", "列出控制台命令", help},
        {"quit", "结束", [](Console &c, const QString &) { c.quit = true; return true; }},
    };
    return commands;
}

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

// Shortest text that reads back as the same double.
QString shortest(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString formatValue(const QVariant &v, schema::Type type)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\\N");
    switch (type) {
    case schema::Type::Date: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case schema::Type::YesNo: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case schema::Type::Integer:
    case schema::Type::SmallInt: return QString::number(v.toLongLong());
    case schema::Type::Double: return shortest(v.toDouble());
    case schema::Type::Text:
    case schema::Type::Memo: return escaped(v.toString());
    }
    return escaped(v.toString());
}

void runStatement(Console &c, const QString &sql)
{
    const jet::StatementInfo info = c.engine.analyse(sql);
    if (info.kind != jet::StatementInfo::Select && info.kind != jet::StatementInfo::Transform) {
        c.out << "OK " << c.engine.execute(sql) << "\n";
        return;
    }
    auto cursor = c.engine.query(sql);
    QStringList header;
    for (const ColumnMeta &m : cursor->columns())
        header << m.name;
    c.out << header.join(QLatin1Char('\t')) << "\n";
    bool more = true;
    while (more) {
        QList<Row> rows;
        more = cursor->fetch(256, rows);
        for (const Row &row : rows) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i)
                cells << formatValue(row[i], cursor->columns()[i].type);
            c.out << cells.join(QLatin1Char('\t')) << "\n";
        }
    }
}

bool runCommand(Console &c, const QString &line)
{
    const QString body = line.mid(1).trimmed();
    const QString name = body.section(QLatin1Char(' '), 0, 0);
    const QString args = body.section(QLatin1Char(' '), 1).trimmed();
    for (const ConsoleCommand &cmd : consoleCommands())
        if (name == QLatin1String(cmd.name))
            return cmd.run(c, args);
    c.err << "ERROR: 未知的控制台命令 \\" << name << "（\\help 列出命令）\n";
    return false;
}

} // namespace

int runSql(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int at = int(args.indexOf(QStringLiteral("--db")));
    if (at < 0 || at + 1 >= args.size()) {
        err << "usage: jxc-admin sql --db FILE   (Jet statements on standard input, one per line)\n";
        return 2;
    }
    std::unique_ptr<store::Database> db;
    try {
        db = store::Database::open(args[at + 1]);
    } catch (const ServiceError &e) {
        err << "ERROR: " << e.message() << "\n";
        return 1;
    }
    jet::EngineOptions options;
    options.hiddenColumns << QStringLiteral("AppUser.uPassword"); // password hashes are never shown
    options.protectedColumns << QStringLiteral("AppUser.uPassword");
    jet::Engine engine(*db, options);
    Console console{engine, out, err};

    QTextStream in(stdin);
    bool failed = false;
    QString line;
    while (!console.quit && in.readLineInto(&line)) {
        if (line.trimmed().isEmpty())
            continue;
        try {
            if (line.trimmed().startsWith(QLatin1Char('\\')))
                failed |= !runCommand(console, line.trimmed());
            else
                runStatement(console, line);
        } catch (const ServiceError &e) {
            out.flush();
            err << "ERROR: " << e.message() << "\n";
            err.flush();
            failed = true;
        }
        out.flush();
    }
    return failed ? 1 : 0;
}

} // namespace jxc::admin
