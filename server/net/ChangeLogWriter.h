#pragma once
// Writes the change logs of one apply-updates call: every row by a parameterised
// statement on the provider's table, located by the table key (else by all its
// original values). Columns computed by queries (a...) or by the client (c...),
// columns the table does not have, columns kept by the postings and the server's
// protected columns are never written.

#include "server/api/Service.h"

#include <QSet>

namespace jxc::store { class Database; }

namespace jxc::net {

// Applies every log inside one transaction of db. When more rows fail than maxErrors
// allows (a negative maxErrors allows any number), nothing of the call stays written.
// Throws ServiceError when the call as a whole cannot be applied (unknown provider,
// a refusal of the postings at commit).
ApplyResult applyChangeLogs(store::Database &db, ServerObject object, const QList<ChangeLog> &logs,
                            int maxErrors, const QSet<QString> &protectedColumns);

} // namespace jxc::net
