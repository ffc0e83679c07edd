#pragma once
// The subcommands of jxc-admin. Each returns the process exit status.

#include <QStringList>

namespace jxc::admin {

int runSql(const QStringList &args);   // sql --db FILE | --server ADDRESS:PORT --user CODE
int runDemo(const QStringList &args);  // demo --db FILE [--years N] [--scale S]
int runCheck(const QStringList &args); // check --db FILE [--repair]
int runMigrate(const QStringList &args); // migrate --from SOURCE --to TARGET [--replace]

} // namespace jxc::admin
