#pragma once
// What a session's user may write, decided on the server from the same rows the
// client uses: the commands of the user's group (AppGroupMenu), the actions it is
// denied (AppGroupAction), and what each form writes (schema/FormWrites). SYS may
// write everything. Rows are checked too, by temporary triggers on the session's
// connection: another user's settings rows, grants beyond the granter's own rights,
// the administrator's row.

#include "schema/FormWrites.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace jxc::store { class Database; }

namespace jxc::net {

// The refusal, naming the table: "你没有此项操作的权限！(XSKD 销售开单明细)".
QString refusalText(const QString &table);

class Rights {
public:
    // Installs the row checks on the connection; until setUser nobody may write.
    explicit Rights(store::Database &db);
    ~Rights();
    Rights(const Rights &) = delete;
    Rights &operator=(const Rights &) = delete;

    void setUser(int userId, bool administrator, const QString &who);
    bool administrator() const { return m_administrator; }
    int userId() const { return m_userId; }

    // The writes the user may make now, read once per call from the group's rows.
    class Grant {
    public:
        bool allows(const QString &table, schema::WriteKind kind) const;
        // Throws ServiceError (Refused) with refusalText and logs the refusal.
        void require(const QString &table, schema::WriteKind kind) const;

    private:
        friend class Rights;
        bool m_all = false;
        QHash<QString, int> m_kinds; // upper-case table -> bit per WriteKind
        QString m_who;
    };
    Grant current() const;
    // True when the user's group holds one of the commands (SYS holds them all).
    bool holdsCommand(const QStringList &commands) const;

private:
    store::Database &m_db;
    int m_userId = 0;
    bool m_administrator = false;
    QString m_who; // "peer user" for the server's log
};

} // namespace jxc::net
