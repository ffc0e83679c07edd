/*
 * Decides what a session's user may write, in two independent ways. Rights::current reads the
 * user's group commands and denied actions and matches them against the parsed form declarations,
 * building a Grant of table and write-kind bits that callers check before a write. The constructor
 * turns rowChecks into row guards, which are installed as triggers. On SQLite, those triggers call
 * jxc_user_id, jxc_is_admin and jxc_refused, functions registered on the connection that read this
 * object. So setUser must come before any write, and the destructor unregisters the functions.
 */
#include "server/net/Rights.h"

#include "schema/Schema.h"
#include "server/api/Service.h"
#include "server/net/RowGuards.h"
#include "server/net/SqlValues.h"
#include "server/store/SqliteDatabase.h"

#include <QLoggingCategory>
#include <optional>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcRights, "jxc.server")

namespace jxc::net {

using schema::WriteKind;

namespace {

// One bit per write kind, at the same position as the kind's slot in ParsedWrite::actions;
// current() sets the same bits with 1 << k over k = 0..2.
int bit(WriteKind kind)
{
    return 1 << int(kind);
}

// Text for the refusal log line only, so require() logs e.g. "refused: update XSKD".
const char *kindName(WriteKind kind)
{
    switch (kind) {
    case WriteKind::Insert: return "insert into";
    case WriteKind::Update: return "update";
    case WriteKind::Delete: return "delete from";
    }
    return "";
}

// The group of the session's user, as a subquery for the row checks.
const char *const kOwnGroup = "(SELECT gName FROM main.AppUser WHERE ID = jxc_user_id())";

// True when group g holds a command or an action the session user's own group lacks.
QString exceedsOwnGroup(const QString &g)
{
    // AppGroupAction rows are denials: g holds an action when g holds its command and has no
    // denial row for it. The condition is true when g holds a command the own group lacks, or such
    // an action the own group does not also hold. %1 is substituted as raw SQL, so g must be an
    // expression such as new.gName.
    return QStringLiteral(
               "(EXISTS (SELECT 1 FROM main.AppGroupMenu m WHERE m.gName = %1 AND m.mName NOT IN "
               "(SELECT o.mName FROM main.AppGroupMenu o WHERE o.gName = %2)) "
               "OR EXISTS (SELECT 1 FROM main.AppAction a "
               "WHERE a.mName IN (SELECT m.mName FROM main.AppGroupMenu m WHERE m.gName = %1) "
               "AND NOT EXISTS (SELECT 1 FROM main.AppGroupAction w WHERE w.gName = %1 AND w.mName = a.mName "
               "AND w.aName = a.aName) "
               "AND NOT (a.mName IN (SELECT o.mName FROM main.AppGroupMenu o WHERE o.gName = %2) "
               "AND NOT EXISTS (SELECT 1 FROM main.AppGroupAction w WHERE w.gName = %2 AND w.mName = a.mName "
               "AND w.aName = a.aName))))")
        .arg(g, QLatin1String(kOwnGroup));
}

// A command the session user's own group does not hold, or an action it is denied.
QString beyondOwnCommand(const QString &row)
{
    // True when the own group lacks the row's mName; row is new or old inside a trigger.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM main.AppGroupMenu o WHERE o.gName = %2 AND o.mName = %1.mName)")
        .arg(row, QLatin1String(kOwnGroup));
}

QString beyondOwnAction(const QString &row)
{
    // An AppGroupAction row denies an action, so removing or changing it lifts the denial. That is
    // refused when the granter lacks the command, or carries the same denial itself (same command,
    // action and form).
    return QStringLiteral("(%1 OR EXISTS (SELECT 1 FROM main.AppGroupAction w WHERE w.gName = %2 "
                          "AND w.mName = %3.mName AND w.aName = %3.aName AND w.fName = %3.fName))")
        .arg(beyondOwnCommand(row), QLatin1String(kOwnGroup), row);
}

// The form declarations read once, in lower case for the group rows' spellings.
struct ParsedWrite {
    QString table; // upper case
    // Absent: the form does not write this kind; an empty list: the write needs no action;
    // otherwise any one listed action not denied suffices.
    std::optional<QStringList> actions[3]; // per WriteKind; empty list: no action needed
};
struct ParsedForm {
    QString name;
    // Set when the declaration's command text is empty: every logged-in user reaches the form.
    bool everyUser = false;
    QStringList commands;
    std::vector<ParsedWrite> writes;
};

const std::vector<ParsedForm> &parsedForms()
{
    // Built on first use through a function-local static, whose initialisation runs once even with
    // several threads, and shared by every Rights object afterwards.
    static const std::vector<ParsedForm> forms = [] {
        std::vector<ParsedForm> out;
        for (const schema::FormWrites &f : schema::formWrites()) {
            ParsedForm p;
            p.name = QString::fromLatin1(f.form).toLower();
            p.everyUser = *f.commands == 0;
            for (const QString &c : schema::splitNames(f.commands))
                p.commands << c.toLower();
            for (const schema::TableWrite &w : f.writes) {
                ParsedWrite pw;
                pw.table = QString::fromLatin1(w.table).toUpper();
                for (const WriteKind kind : {WriteKind::Insert, WriteKind::Update, WriteKind::Delete}) {
                    if (const char *actions = w.actionsFor(kind)) {
                        QStringList list;
                        for (const QString &a : schema::splitNames(actions))
                            list << a.toLower();
                        pw.actions[int(kind)] = list;
                    }
                }
                p.writes.push_back(std::move(pw));
            }
            out.push_back(std::move(p));
        }
        return out;
    }();
    return forms;
}

struct RowCheck {
    const char *table;
    const char *event; // "INSERT", "UPDATE", "UPDATE OF gName", "DELETE"
    QString refused;   // condition over new/old under which the row is refused
};

std::vector<RowCheck> rowChecks()
{
    std::vector<RowCheck> checks;
    for (const schema::UserOwnedTable &t : schema::userOwnedTables()) {
        const QString column = QString::fromLatin1(t.userColumn);
        // IS DISTINCT FROM counts a NULL owner column as someone else's, so such a row is refused
        // too.
        const auto notOwn = [&](const char *row) {
            return QStringLiteral("%1.%2 IS DISTINCT FROM jxc_user_id()").arg(QLatin1String(row), column);
        };
        checks.push_back({t.table, "INSERT", notOwn("new")});
        // An update must start and end on the user's own row, so ownership cannot be moved in or
        // out.
        checks.push_back({t.table, "UPDATE", notOwn("old") + QLatin1String(" OR ") + notOwn("new")});
        checks.push_back({t.table, "DELETE", notOwn("old")});
    }
    // Settings: one's own, or the whole system's by a holder of 系统设置.
    const auto notOwnOption = [](const char *row) {
        // uID 0 is the system-wide row, writable by a group holding mnuOption; any other uID must
        // be the user's own.
        return QStringLiteral("(%1.uID IS DISTINCT FROM jxc_user_id() AND NOT (%1.uID = 0 AND EXISTS (SELECT 1 FROM "
                              "main.AppGroupMenu o WHERE o.gName = %2 AND o.mName = 'mnuOption')))")
            .arg(QLatin1String(row), QLatin1String(kOwnGroup));
    };
    checks.push_back({"AppOption", "INSERT", notOwnOption("new")});
    checks.push_back({"AppOption", "UPDATE", notOwnOption("old") + QLatin1String(" OR ") + notOwnOption("new")});
    checks.push_back({"AppOption", "DELETE", notOwnOption("old")});
    // Granting a command, or lifting a denied action, only within the granter's own rights.
    checks.push_back({"AppGroupMenu", "INSERT", beyondOwnCommand(QStringLiteral("new"))});
    checks.push_back({"AppGroupMenu", "UPDATE", beyondOwnCommand(QStringLiteral("new"))});
    // Deleting or updating a denial row lifts it, so only the old row is judged.
    checks.push_back({"AppGroupAction", "DELETE", beyondOwnAction(QStringLiteral("old"))});
    checks.push_back({"AppGroupAction", "UPDATE", beyondOwnAction(QStringLiteral("old"))});
    // Users go only into groups within the own rights; SYS's row is SYS's.
    checks.push_back({"AppUser", "INSERT", exceedsOwnGroup(QStringLiteral("new.gName"))});
    checks.push_back({"AppUser", "UPDATE OF gName", exceedsOwnGroup(QStringLiteral("new.gName"))});
    // The row whose old uCode is SYS, in any case, keeps its code, name and group and cannot be
    // deleted. An administrator passes every check, through jxc_refused on SQLite and NOT
    // jxc_is_admin() on PostgreSQL.
    checks.push_back({"AppUser", "UPDATE OF uCode, uName, gName", QStringLiteral("upper(old.uCode) = 'SYS'")});
    checks.push_back({"AppUser", "DELETE", QStringLiteral("upper(old.uCode) = 'SYS'")});
    return checks;
}

// The Rights object given as user data in registerFunctions.
Rights *rightsOf(sqlite3_context *context)
{
    return static_cast<Rights *>(sqlite3_user_data(context));
}

void userIdFunction(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int64(context, rightsOf(context)->userId());
}

void isAdministratorFunction(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, rightsOf(context)->administrator() ? 1 : 0);
}

// jxc_refused(table, condition): the condition, logged when it refuses a row.
void refusedFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // An administrator is never refused, whatever the condition; argv[0], the table name, serves
    // only the log line.
    const bool refused = sqlite3_value_int(argv[1]) != 0 && !rightsOf(context)->administrator();
    if (refused)
        qCWarning(lcRights).noquote() << "refused a row of"
                                      << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])))
                                      << "to user" << rightsOf(context)->userId();
    sqlite3_result_int(context, refused ? 1 : 0);
}

void registerFunctions(sqlite3 *db, Rights *rights)
{
    // SQLITE_DIRECTONLY keeps these functions out of views and triggers stored in the database
    // file itself.
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    // With a null Rights every callback is null, which removes the function from the connection;
    // the destructor relies on this.
    sqlite3_create_function_v2(db, "jxc_user_id", 0, flags, rights, rights ? userIdFunction : nullptr, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "jxc_is_admin", 0, flags, rights, rights ? isAdministratorFunction : nullptr,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jxc_refused", 2, flags, rights, rights ? refusedFunction : nullptr, nullptr,
                               nullptr, nullptr);
}

} // namespace

QString refusalText(const QString &table)
{
    // Uses the catalogue's spelling and caption; an unknown name such as Foo is shown as given,
    // with no caption, e.g. "(Foo)".
    const schema::Table *t = schema::Catalogue::instance().table(table);
    const QString name = t ? QString::fromLatin1(t->name) : table;
    const QString caption = t ? QString::fromUtf8(t->caption) : QString();
    return QStringLiteral("你没有此项操作的权限！(%1%2)")
        .arg(name, caption.isEmpty() ? QString() : QLatin1Char(' ') + caption);
}

Rights::Rights(store::Database &db) : m_db(db)
{
    // On PostgreSQL the SQL functions are created by installRowGuards instead.
    const bool pg = db.backend() == store::Backend::Postgres;
    if (!pg)
        registerFunctions(store::sqliteHandle(db), this);
    QList<RowGuard> guards;
    int n = 0;
    for (const RowCheck &c : rowChecks()) {
        const QString table = QLatin1String(c.table);
        // PostgreSQL has no TEMP tables of ours to step past, and decides the
        // administrator in SQL (SQLite's jxc_refused also logs the refusal).
        const QString condition = pg ? QStringLiteral("(%1) AND NOT jxc_is_admin()").arg(QString(c.refused).remove(QLatin1String("main.")))
                                     : QStringLiteral("jxc_refused('%1', %2)").arg(table, c.refused);
        // The position in rowChecks fixes each guard's name, jxc_rights_1, jxc_rights_2 and so on.
        guards.append({QStringLiteral("jxc_rights_%1").arg(++n), table, QLatin1String(c.event), condition,
                       refusalText(table)});
    }
    installRowGuards(db, QStringLiteral("jxc_rights_"), guards);
}

Rights::~Rights()
{
    // Unregisters the functions so the SQLite connection keeps no pointer to this object.
    if (m_db.backend() == store::Backend::Sqlite)
        registerFunctions(store::sqliteHandle(m_db), nullptr);
}

void Rights::setUser(int userId, bool administrator, const QString &who)
{
    // On PostgreSQL this writes the user to the session settings the triggers read. On SQLite the
    // registered functions read m_userId and m_administrator directly, so the new values apply at
    // once.
    setSessionUser(m_db, userId, administrator);
    m_userId = userId;
    m_administrator = administrator;
    m_who = who;
}

Rights::Grant Rights::current() const
{
    Grant grant;
    grant.m_who = m_who;
    // No user yet: an empty grant, allowing nothing.
    if (m_userId <= 0)
        return grant;
    if (m_administrator) {
        grant.m_all = true;
        return grant;
    }
    QSet<QString> commands;
    QSet<QString> denied; // "command/action/form" in lower case
    {
        Statement st(m_db, QStringLiteral("SELECT m.mName FROM AppGroupMenu m, AppUser u "
                                          "WHERE u.ID = ?1 AND m.gName = u.gName"));
        st.bind(1, qint64(m_userId));
        while (st.step())
            commands.insert(st.text(0).trimmed().toLower());
    }
    {
        Statement st(m_db, QStringLiteral("SELECT a.mName, a.aName, a.fName FROM AppGroupAction a, AppUser u "
                                          "WHERE u.ID = ?1 AND a.gName = u.gName"));
        st.bind(1, qint64(m_userId));
        while (st.step())
            denied.insert((st.text(0).trimmed() + u'/' + st.text(1).trimmed() + u'/' + st.text(2).trimmed()).toLower());
    }
    for (const ParsedForm &form : parsedForms()) {
        QStringList held; // the commands through which the user reaches the form
        if (form.everyUser) {
            // A form open to every user is reached through an empty command, so its denial keys
            // begin with "/".
            held << QString();
        } else {
            for (const QString &c : form.commands)
                if (commands.contains(c))
                    held << c;
        }
        if (held.isEmpty())
            continue;
        for (const ParsedWrite &w : form.writes) {
            // Creates the table's entry even when nothing ends up allowed; allows() treats a
            // missing entry as 0 anyway.
            int &kinds = grant.m_kinds[w.table];
            for (int k = 0; k < 3; ++k) {
                const auto &actions = w.actions[k];
                // Skipped when the form does not write this kind, or when another form already
                // granted it.
                if (!actions || (kinds & (1 << k)))
                    continue;
                // Example: insert needs action "add", the user reaches the form through c1 and c2,
                // and only "c1/add/<form>" is denied. The pair (c2, add) is not denied, so insert
                // is allowed; any one action with any one held command suffices.
                bool allowed = actions->isEmpty();
                for (const QString &action : *actions)
                    for (const QString &command : held)
                        allowed = allowed || !denied.contains(command + u'/' + action + u'/' + form.name);
                if (allowed)
                    kinds |= 1 << k;
            }
        }
    }
    return grant;
}

bool Rights::holdsCommand(const QStringList &commands) const
{
    if (m_userId <= 0)
        return false;
    if (m_administrator)
        return true;
    // Compares trimmed command names case-insensitively and stops at the first match.
    Statement st(m_db, QStringLiteral("SELECT m.mName FROM AppGroupMenu m, AppUser u WHERE u.ID = ?1 AND m.gName = u.gName"));
    st.bind(1, qint64(m_userId));
    while (st.step())
        if (commands.contains(st.text(0).trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

bool Rights::Grant::allows(const QString &table, WriteKind kind) const
{
    // value() yields 0 for a table never granted.
    return m_all || (m_kinds.value(table.toUpper()) & bit(kind));
}

void Rights::Grant::require(const QString &table, WriteKind kind) const
{
    if (allows(table, kind))
        return;
    qCWarning(lcRights).noquote() << m_who << "refused:" << kindName(kind) << table;
    throw ServiceError(refusalText(table), ServiceError::Refused);
}

} // namespace jxc::net
