#pragma once
// One client's session on the server: its own database connection and engine, its
// login, its rights, its filters per table and its open cursors. Both transports
// call it; every call runs under the session's time limit.

#include "server/api/AdminCalls.h"
#include "server/api/Service.h"

#include <QHash>
#include <QTemporaryFile>
#include <QSet>
#include <map>
#include <memory>
#include <optional>

namespace jxc::store { class Database; }
namespace jxc::jet { class Engine; class Cursor; }

namespace jxc::net {

class Server;
class CallLimit;
class Rights;
struct LoginOutcome;
struct ProviderInfo;

class Session : public Service, public AdminCalls {
public:
    Session(Server &server, QString peer);
    ~Session() override;

    QString peer() const { return m_peer; }
    bool loggedIn() const { return m_user.has_value(); }
    QString userCode() const { return m_user ? m_user->code : QString(); }

    LoginResult login(const QString &code, const QString &password, const QString &computerName) override;
    // A login the server's login desk has already verified (TCP sessions begin with it).
    void adopt(const LoginOutcome &outcome);
    // In-process only, never reachable over the wire: whoever holds the database file is
    // its administrator, so a tool working on the file (jxc-admin) acts as SYS without a
    // password. Writes no log-in row.
    LoginResult loginAsAdministrator();
    void setPassword(int userId, const QString &password) override;
    void changePassword(const QString &oldPassword, const QString &newPassword) override;
    void changeOwnPassword(const QString &oldPassword, const QString &newPassword,
                           const QString &confirmation) override;

    OpenResult open(ServerObject object, const QString &provider, const QString &commandText,
                    int packetSize) override;
    Packet fetch(int cursor, int count) override;
    bool fetchInto(int cursor, int count, RowSink &sink) override;
    void closeCursor(int cursor) override;
    int execute(ServerObject object, const QString &provider, const QString &commandText) override;
    int executeAll(ServerObject object, const QString &provider, const QStringList &commands) override;
    ApplyResult applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors) override;
    void setFilter(ServerObject object, const QString &table, const QString &condition) override;

    QList<CheckDifference> checkPostings(bool repair) override;
    QByteArray backupSnapshot() override;

    QString databaseFile() override;
    void beginRestore() override;
    void sendRestorePiece(const QByteArray &piece) override;
    void finishRestore() override;

    // Any thread: ends the running statement and every later one (client gone, server stopping).
    void cancel();
    // Raises or lowers the time limit of this session's calls (0: none).
    void setCallLimitSeconds(int seconds);

private:
    void requireLogin() const;
    void requireAdministrator() const;
    void requireRestoreRight() const;
    QString filterOf(ServerObject object, const ProviderInfo &provider) const;
    template<typename Read>
    bool readCursor(int cursorId, int count, Read read);
    void checkWrites(ServerObject object, const QList<ChangeLog> &logs) const;
    void rememberInserts(ServerObject object, const QList<ChangeLog> &logs);

    struct User {
        int id = 0;
        QString code;
        bool administrator = false;
    };

    Server &m_server;
    QString m_peer;
    std::unique_ptr<store::Database> m_db;   // declared before everything that uses it
    std::unique_ptr<jet::Engine> m_engine;
    std::unique_ptr<CallLimit> m_limit;
    std::unique_ptr<Rights> m_rights;
    std::map<int, std::unique_ptr<jet::Cursor>> m_cursors;
    int m_nextCursor = 1;
    QHash<QString, QString> m_filters;       // "object/table" in lower case -> condition
    QSet<QString> m_inserted;                // rows this session inserted: "TABLE/key values"
    std::optional<User> m_user;
    const int m_generation;                          // the server's restores when this session opened
    std::unique_ptr<QTemporaryFile> m_restoreFile;   // a backup file being received, beside the database
};

} // namespace jxc::net
