#pragma once
// Pieces the report queries share: dates, range conditions, unions.

#include <QDate>
#include <QString>
#include <QStringList>

namespace jxc::reports::sql::parts {

// "col between #first# and #last#"; with an empty first date "col <= #last#".
QString range(const QString &column, const QDate &first, const QDate &last);
// " and col = id" when id is above 0, else nothing.
QString andKey(const QString &column, qint64 id);
QString unionAll(const QStringList &parts);

} // namespace jxc::reports::sql::parts
