// jxc-admin: the administrator's tool.
#include "server/admin/Commands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

const Command kCommands[] = {
    {"sql", jxc::admin::runSql, "sql --db FILE | --server ADDRESS:PORT --user CODE [--password-file FILE]\n"
                              "                              Jet SQL console (statements on standard input)"},
    {"demo", jxc::admin::runDemo, "demo --db FILE [--years N] [--scale S]   create a demo business"},
    {"check", jxc::admin::runCheck, "check --db FILE | --server ADDRESS:PORT --user CODE [--password-file FILE] [--repair]\n"
                                  "                              check stock, costs and balances"},
};

int usage()
{
    QTextStream err(stderr);
    err << "usage: jxc-admin COMMAND [options]\n";
    for (const Command &c : kCommands)
        err << "  jxc-admin " << c.usage << "\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Command &c : kCommands)
        if (name == QLatin1String(c.name))
            return c.run(args);
    return usage();
}
