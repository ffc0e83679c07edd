/*
 * Wraps the shell's SQL traffic to the Datas object through the scratch provider pTmp. queryRows
 * pages through a server cursor 50 rows at a time and closes it, while queryValue reads a single
 * row. sqlText quotes text for embedding in statements, and appendLog builds on it.
 */
#include "app/ServerSql.h"

#include "app/CurrentUser.h"

#include <QDateTime>

namespace jxc::app {

namespace {
const QString kScratch = QStringLiteral("pTmp");
}

QString sqlText(const QString &text)
{
    // "O'Brien" becomes 'O''Brien', and empty text becomes ''.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

int execSql(Service &service, const QString &sql)
{
    return service.execute(ServerObject::Datas, kScratch, sql);
}

QList<Row> queryRows(Service &service, const QString &sql)
{
    OpenResult opened = service.open(ServerObject::Datas, kScratch, sql, 50);
    QList<Row> rows = opened.first.rows;
    // A cursor of 0 means the first packet holds everything and there is nothing to fetch or
    // close.
    if (opened.cursor != 0) {
        bool eof = opened.first.eof;
        while (!eof) {
            Packet next = service.fetch(opened.cursor, 50);
            rows += next.rows;
            // An empty packet also ends the loop, even without eof set.
            eof = next.eof || next.rows.isEmpty();
        }
        service.closeCursor(opened.cursor);
    }
    return rows;
}

QVariant queryValue(Service &service, const QString &sql)
{
    // Asks for one row and closes the cursor without reading further.
    OpenResult opened = service.open(ServerObject::Datas, kScratch, sql, 1);
    QVariant value;
    // A first row without columns also yields an invalid QVariant.
    if (!opened.first.rows.isEmpty() && !opened.first.rows.first().isEmpty())
        value = opened.first.rows.first().first();
    if (opened.cursor != 0) service.closeCursor(opened.cursor);
    return value;
}

void appendLog(Service &service, const CurrentUser &user, const QString &operation)
{
    // One timestamp supplies both RQ and SJ, so the date and the time always agree.
    const QDateTime now = QDateTime::currentDateTime();
    execSql(service,
            QStringLiteral("insert into AppLog (uName, cName, CZ, RQ, SJ) values (%1, %2, %3, %4, %5)")
                .arg(sqlText(user.uName), sqlText(user.cName), sqlText(operation),
                     sqlText(now.date().toString(QStringLiteral("yyyy-MM-dd"))),
                     sqlText(now.time().toString(QStringLiteral("hh:mm")))));
}

} // namespace jxc::app
