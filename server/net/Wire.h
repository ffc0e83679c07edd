#pragma once
// The Service types as CBOR values, the same on both ends of a connection.

#include "server/api/Service.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

namespace jxc::wire {

// An integer as sent: a double is taken when it fits, anything else counts as 0 (never
// the undefined conversion of an out-of-range double).
qint64 integerOf(const QCborValue &value);
int intOf(const QCborValue &value); // the same, limited to int

QCborValue fromValue(const QVariant &value);
QVariant toValue(const QCborValue &value);

QCborValue fromRow(const Row &row);
Row toRow(const QCborValue &value);

QCborValue fromPacket(const Packet &packet);
Packet toPacket(const QCborValue &value);
// A packet's rows handed to sink as they are decoded; returns its eof.
bool sendPacket(const QCborValue &value, RowSink &sink);

QCborValue fromOpenResult(const OpenResult &result);
OpenResult toOpenResult(const QCborValue &value);

QCborValue fromChangeLogs(const QList<ChangeLog> &logs);
QList<ChangeLog> toChangeLogs(const QCborValue &value);

QCborValue fromApplyResult(const ApplyResult &result);
ApplyResult toApplyResult(const QCborValue &value);

QCborValue fromLoginResult(const LoginResult &result);
LoginResult toLoginResult(const QCborValue &value);

QCborValue fromDifferences(const QList<CheckDifference> &differences);
QList<CheckDifference> toDifferences(const QCborValue &value);

QCborValue fromError(const ServiceError &error);
ServiceError toError(const QCborValue &value);

} // namespace jxc::wire
