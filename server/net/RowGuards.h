#pragma once
// Rows refused before they are written, whatever path the write takes: by triggers
// that raise the guard's message when its condition holds. On SQLite they are TEMP
// triggers of the connection; on PostgreSQL triggers of the database (made once),
// whose conditions read the session's settings (the user, see setSessionUser).

#include "server/store/Database.h"

#include <QList>
#include <QString>

namespace jxc::net {

struct RowGuard {
    QString name;      // unique among all guards, e.g. jxc_rights_3
    QString table;     // as the catalogue spells it
    QString event;     // "INSERT", "UPDATE", "UPDATE OF uCode", "DELETE"
    QString condition; // over new and old, in the SQL of the database's back end
    QString message;   // the refusal the client shows
};

// Installs the guards; those named prefix... of an earlier text go on PostgreSQL.
void installRowGuards(store::Database &db, const QString &prefix, const QList<RowGuard> &guards);

// The session's user as the PostgreSQL guards see it (jxc_user_id(), jxc_is_admin()).
void setSessionUser(store::Database &db, int userId, bool administrator);

// "main." on SQLite, where the connection's TEMP tables could stand in front of the
// file's; nothing on PostgreSQL.
QString mainSchema(const store::Database &db);

} // namespace jxc::net
