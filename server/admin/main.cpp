// jxc-admin: the administrator's tool.
#include "server/admin/Commands.h"
#include "server/api/Version.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

// One subcommand: its name on the command line, the function that gets the remaining arguments and
// returns the exit status, and its line of usage text.
struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

// Dispatch table searched by main. The usage strings wrap onto an indented second line that lines
// up with the descriptions.
const Command kCommands[] = {
    {"sql", jxc::admin::runSql, "sql --db FILE | --server ADDRESS:PORT --user CODE [--password-file FILE]\n"
                              "                              Jet SQL console (statements on standard input)"},
    {"demo", jxc::admin::runDemo, "demo --db FILE [--years N] [--scale S]   create a demo business"},
    {"check", jxc::admin::runCheck, "check --db FILE | --server ADDRESS:PORT --user CODE [--password-file FILE] [--repair]\n"
                                  "                              check stock, costs and balances"},
    {"migrate", jxc::admin::runMigrate, "migrate --from SOURCE --to TARGET [--replace]\n"
                                      "                              copy every table between a database file and PostgreSQL"},
};

// Writes the usage to stdout for an explicit help request and to stderr for wrong use.
void printUsage(FILE *to)
{
    QTextStream out(to);
    out << "usage: jxc-admin COMMAND [options]\n";
    for (const Command &c : kCommands)
        out << "  jxc-admin " << c.usage << "\n";
    out << "  jxc-admin --help | --version\n"
        << "SOURCE, TARGET: a database file, or a PostgreSQL database as\n"
        << "  postgresql://user@host:port/dbname or postgresql:///dbname?host=/socket/folder\n"
        << "  (its password from PGPASSFILE or ~/.pgpass, never on the command line)\n";
}

// Wrong use prints the usage to stderr and exits with status 2.
int usage()
{
    printUsage(stderr);
    return 2;
}

} // namespace

// The first argument after the program name picks the command, and only the arguments after it are
// passed on.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    // Help and version are checked before the table, so no command can take those names.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(stdout);
        return 0;
    }
    if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
        QTextStream(stdout) << "jxc-admin " << jxc::programVersion() << "\n";
        return 0;
    }
    for (const Command &c : kCommands)
        if (name == QLatin1String(c.name))
            return c.run(args);
    // An unknown command name falls through to usage and exits with status 2.
    return usage();
}
