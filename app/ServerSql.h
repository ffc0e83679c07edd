#pragma once
// The few statements the shell sends, through the scratch provider pTmp.

#include "server/api/Service.h"

#include <QString>
#include <QVariant>

namespace jxc::app {

struct CurrentUser;

// A Jet string literal: the text in single quotes with every quote doubled.
QString sqlText(const QString &text);

int execSql(Service &service, const QString &sql);
QList<Row> queryRows(Service &service, const QString &sql);
// First column of the first row; an invalid QVariant when there is no row.
QVariant queryValue(Service &service, const QString &sql);

// One AppLog row for USER: CZ = operation, RQ today, SJ the time "hh:nn".
void appendLog(Service &service, const CurrentUser &user, const QString &operation);

} // namespace jxc::app
