#pragma once
// The server end of the wire protocol: a request is a CBOR map {"op": name, ...arguments};
// the reply is {"result": value} or {"error": {"message", "kind"}}.

#include "server/api/Service.h"

#include <QCborMap>
#include <QCborValue>

namespace jxc::wire {

// Operation names and argument keys, shared by both ends.
namespace op {
inline const QString login = QStringLiteral("login");
inline const QString setPassword = QStringLiteral("setPassword");
inline const QString changePassword = QStringLiteral("changePassword");
inline const QString executeAll = QStringLiteral("executeAll");
inline const QString open = QStringLiteral("open");
inline const QString fetch = QStringLiteral("fetch");
inline const QString closeCursor = QStringLiteral("closeCursor");
inline const QString execute = QStringLiteral("execute");
inline const QString applyUpdates = QStringLiteral("applyUpdates");
inline const QString setFilter = QStringLiteral("setFilter");
inline const QString checkPostings = QStringLiteral("checkPostings");
inline const QString backupSnapshot = QStringLiteral("backupSnapshot");
inline const QString databaseFile = QStringLiteral("databaseFile");
inline const QString beginRestore = QStringLiteral("beginRestore");
inline const QString restorePiece = QStringLiteral("restorePiece");
inline const QString finishRestore = QStringLiteral("finishRestore");
} // namespace op

// True when the message has the shape of a request (a map with a text "op").
bool isRequest(const QCborValue &message);

// Runs one request on the service and returns the reply; never throws for the
// service's own errors, which travel in the reply.
QCborValue dispatch(Service &service, const QCborMap &request);

QCborMap request(const QString &operation, std::initializer_list<std::pair<const char *, QCborValue>> arguments);

} // namespace jxc::wire
