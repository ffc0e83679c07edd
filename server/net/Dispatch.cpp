/*
 * Maps a request's "op" name to a handler. Each handler reads its arguments from the CBOR map,
 * calls the Service or its AdminCalls extension, and converts the result to CBOR. dispatch wraps
 * the result as {"result": ...} and turns a thrown ServiceError or std::exception into {"error":
 * ...}, so such failures reach the client as replies. request builds the same map shape on the
 * sending side. The handler table is built once, on first use.
 */
#include "server/net/Dispatch.h"

#include "server/net/Wire.h"
#include "server/api/AdminCalls.h"

#include <QCborArray>

#include <QHash>
#include <functional>

namespace jxc::wire {

namespace {

using Handler = std::function<QCborValue(Service &, const QCborMap &)>;

QString text(const QCborMap &m, const char *key)
{
    // A missing key, or a value that is not text, gives an empty string.
    return m.value(QLatin1String(key)).toString();
}

int number(const QCborMap &m, const char *key)
{
    return intOf(m.value(QLatin1String(key)));
}

AdminCalls &admin(Service &s)
{
    // When the service has no admin extension, an admin-only operation is refused with the same
    // message as an unknown request.
    AdminCalls *calls = adminCalls(s);
    if (!calls)
        throw ServiceError(QStringLiteral("Unknown request"));
    return *calls;
}

ServerObject object(const QCborMap &m)
{
    // Any object number other than DatasBb's, including a missing one, selects Datas.
    return number(m, "object") == int(ServerObject::DatasBb) ? ServerObject::DatasBb : ServerObject::Datas;
}

const QHash<QString, Handler> &handlers()
{
    // A function-local static is initialised once, even when several connection threads reach it
    // together.
    static const QHash<QString, Handler> table{
        {op::login, [](Service &s, const QCborMap &m) {
             return fromLoginResult(s.login(text(m, "code"), text(m, "password"), text(m, "computer")));
         }},
        {op::setPassword, [](Service &s, const QCborMap &m) {
             s.setPassword(number(m, "user"), text(m, "password"));
             return QCborValue();
         }},
        {op::changePassword, [](Service &s, const QCborMap &m) {
             // An older client sends no confirmation: the new password stands for it.
             const QString confirmation = m.contains(QLatin1String("confirmation")) ? text(m, "confirmation") : text(m, "new");
             // Where the service has admin calls, the confirmation goes to changeOwnPassword.
             // Otherwise Service::changePassword gets only the old and new passwords.
             if (AdminCalls *calls = adminCalls(s))
                 calls->changeOwnPassword(text(m, "old"), text(m, "new"), confirmation);
             else
                 s.changePassword(text(m, "old"), text(m, "new"));
             return QCborValue();
         }},
        {op::open, [](Service &s, const QCborMap &m) {
             return fromOpenResult(
                 s.open(object(m), text(m, "provider"), text(m, "command"), number(m, "packet")));
         }},
        {op::fetch, [](Service &s, const QCborMap &m) {
             return fromPacket(s.fetch(number(m, "cursor"), number(m, "count")));
         }},
        {op::closeCursor, [](Service &s, const QCborMap &m) {
             s.closeCursor(number(m, "cursor"));
             return QCborValue();
         }},
        {op::execute, [](Service &s, const QCborMap &m) {
             return QCborValue(s.execute(object(m), text(m, "provider"), text(m, "command")));
         }},
        {op::executeAll, [](Service &s, const QCborMap &m) {
             QStringList commands;
             // Elements of "commands" that are not text become empty strings.
             for (const QCborValue &c : m.value(QLatin1String("commands")).toArray())
                 commands << c.toString();
             return QCborValue(admin(s).executeAll(object(m), text(m, "provider"), commands));
         }},
        {op::applyUpdates, [](Service &s, const QCborMap &m) {
             return fromApplyResult(s.applyUpdates(object(m), toChangeLogs(m.value(QLatin1String("logs"))),
                                                   number(m, "maxErrors")));
         }},
        {op::setFilter, [](Service &s, const QCborMap &m) {
             s.setFilter(object(m), text(m, "table"), text(m, "condition"));
             return QCborValue();
         }},
        {op::checkPostings, [](Service &s, const QCborMap &m) {
             // A missing "repair" reads as false, so the postings are only checked, not repaired.
             return fromDifferences(s.checkPostings(m.value(QLatin1String("repair")).toBool()));
         }},
        {op::backupSnapshot, [](Service &s, const QCborMap &) { return QCborValue(s.backupSnapshot()); }},
        {op::databaseFile, [](Service &s, const QCborMap &) { return QCborValue(admin(s).databaseFile()); }},
        {op::beginRestore, [](Service &s, const QCborMap &) {
             admin(s).beginRestore();
             return QCborValue();
         }},
        {op::restorePiece, [](Service &s, const QCborMap &m) {
             // Restore is a sequence: beginRestore, then each piece in order, then finishRestore.
             // Each step is a separate request on the same session.
             admin(s).sendRestorePiece(m.value(QLatin1String("piece")).toByteArray());
             return QCborValue();
         }},
        {op::finishRestore, [](Service &s, const QCborMap &) {
             admin(s).finishRestore();
             return QCborValue();
         }},
    };
    return table;
}

QCborValue errorReply(const ServiceError &e)
{
    return QCborMap{{QLatin1String("error"), fromError(e)}};
}

} // namespace

bool isRequest(const QCborValue &message)
{
    return message.isMap() && message.toMap().value(QLatin1String("op")).isString();
}

QCborValue dispatch(Service &service, const QCborMap &request)
{
    const QString name = request.value(QLatin1String("op")).toString();
    const auto it = handlers().constFind(name);
    // An unknown name is answered with a Refused error, and no handler runs.
    if (it == handlers().cend())
        return errorReply(ServiceError(QStringLiteral("Unknown operation: %1").arg(name), ServiceError::Refused));
    try {
        // Handlers of operations with nothing to return give a default QCborValue, so their reply
        // carries an undefined result.
        return QCborMap{{QLatin1String("result"), (*it)(service, request)}};
    } catch (const ServiceError &e) {
        return errorReply(e);
    } catch (const std::exception &e) {
        // Errors outside ServiceError keep their message and get ServiceError's default kind.
        return errorReply(ServiceError(QString::fromLocal8Bit(e.what())));
    }
}

// Builds a request map with "op" inserted first. Because QCborMap::insert replaces an existing
// key, an argument named "op" would overwrite the operation name.
QCborMap request(const QString &operation, std::initializer_list<std::pair<const char *, QCborValue>> arguments)
{
    QCborMap m;
    m.insert(QLatin1String("op"), operation);
    for (const auto &[key, value] : arguments)
        m.insert(QLatin1String(key), value);
    return m;
}

} // namespace jxc::wire
