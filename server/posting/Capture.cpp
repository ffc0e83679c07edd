#include "server/posting/Capture.h"

#include "schema/Schema.h"
#include "server/posting/LineSequence.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"
#include "server/store/PgTriggers.h"
#include "server/store/SqliteDatabase.h"

#include <QHash>
#include <QStringList>
#include <mutex>
#include <sqlite3.h>

namespace jxc::posting {

namespace {

// The capture switch of each connection lives in the connection itself, as
// user data of the SQL function the triggers ask.
struct CaptureSwitch {
    bool on = true;
};

void capturingFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *s = static_cast<CaptureSwitch *>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, s->on ? 1 : 0);
}

CaptureSwitch *switchOf(store::Database &db)
{
    // Connections may live on several threads of the server.
    static std::mutex lock;
    static QHash<sqlite3 *, CaptureSwitch *> switches;
    std::lock_guard<std::mutex> guard(lock);
    CaptureSwitch *&s = switches[store::sqliteHandle(db)];
    if (!s)
        s = new CaptureSwitch; // one per connection; connections are few and long-lived
    return s;
}

QString row(Touch what, const QString &a, const QString &b = QStringLiteral("0"))
{
    return QStringLiteral("(%1, %2, %3)").arg(int(what)).arg(a, b);
}

// A goods whose past events may have changed: its history is replayed.
QString goodsToReplay(const QString &a) { return row(Touch::Goods, a, QStringLiteral("1")); }

// What one table's triggers record: VALUES rows over a row alias R (OLD or NEW),
// and whole statements for what must be read from other tables.
struct TableCapture {
    QStringList values;     // rows for both OLD and NEW
    QStringList newValues;  // rows only for NEW (inserted or updated rows)
    QStringList oldValues;  // rows only for OLD (deleted rows)
    QStringList insertOnly; // rows for inserted rows only
    QStringList notInsert;  // rows for updated (OLD and NEW) and deleted rows
    QStringList statements; // INSERT ... SELECT over R
    QString updateColumns;  // "UPDATE OF ..." columns; empty for every column
    QStringList statementColumns; // an update runs the statements only when it sets one of these
};

bool postsGoods(const char *lines)
{
    for (const StockRule &r : stockRules())
        if (qstrcmp(r.lines, lines) == 0)
            return true;
    return false;
}

Touch partyTouch(Party p) { return p == Party::Customer ? Touch::Customer : Touch::Supplier; }

// The header columns that decide whether and how the lines move stock: the link,
// the date, and whatever the stock rules read of the header (Z.<column>).
QStringList headerColumnsOfStock(const char *header)
{
    QStringList columns{QStringLiteral("ID"), QStringLiteral("RQ")};
    for (const StockRule &r : stockRules()) {
        if (qstrcmp(r.header, header) != 0)
            continue;
        for (const char *sql : {r.warehouse, r.sign, r.unitCost})
            for (const QString &column : headerColumnsIn(sql))
                if (!columns.contains(column))
                    columns << column;
    }
    return columns;
}

// lineId: the column that tells a line from the others (lineIdentity()).
QHash<QString, TableCapture> buildCaptures(const QString &lineId)
{
    QHash<QString, TableCapture> t;
    const auto kinds = documentKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const DocumentKind &k = kinds[i];
        const QString header = QString::fromLatin1(k.header);
        const int headerIndex = documentIndex(k.header);
        TableCapture &h = t[header];
        if (h.oldValues.isEmpty()) {
            h.values << row(Touch::Header, QString::number(headerIndex), "R.ID");
            h.oldValues << row(Touch::DeletedHeader, QString::number(headerIndex), "R.ID");
        }
        if (!k.lines)
            continue;
        const QString lines = QString::fromLatin1(k.lines);
        TableCapture &l = t[lines];
        l.values << row(Touch::Header, QString::number(headerIndex), "R.ZBID");
        l.newValues << row(Touch::Line, QString::number(i), "R.ZBID");
        if (postsGoods(k.lines)) {
            // An added line is a new event of its goods; a changed or deleted one rewrites its past.
            l.insertOnly << row(Touch::Goods, "R.HPID") << row(Touch::NewLine, QString::number(i), QStringLiteral("R.") + lineId);
            l.notInsert << goodsToReplay("R.HPID");
            // A header change (date, direction, warehouse, deletion) moves all its lines, except
            // those added in this transaction: they are read with the header as it is at commit.
            h.statementColumns = headerColumnsOfStock(k.header);
            h.statements << QStringLiteral("INSERT INTO jxc_touched SELECT %1, HPID, 1 FROM %2 WHERE ZBID = R.ID "
                                           "AND %5 NOT IN (SELECT b FROM jxc_touched WHERE what = %3 AND a = %4)")
                                .arg(int(Touch::Goods))
                                .arg(lines)
                                .arg(int(Touch::NewLine))
                                .arg(i)
                                .arg(lineId);
        }
    }
    for (const PartyRule &r : partyRules())
        t[QString::fromLatin1(r.header)].values
            << row(partyTouch(r.party), QStringLiteral("R.") + partyTable(r.party).key);
    for (const CashRule &r : cashRules())
        t[QString::fromLatin1(r.header)].values << row(Touch::Account, QStringLiteral("R.") + r.account);
    const auto allocations = allocationRules();
    for (size_t i = 0; i < allocations.size(); ++i) {
        const AllocationRule &r = allocations[i];
        t[QString::fromLatin1(r.target)].values << row(Touch::Allocation, QString::number(i), "R.ID");
        t[QString::fromLatin1(r.lines)].values << row(Touch::Allocation, QString::number(i), "R.DDID");
        t[QString::fromLatin1(r.header)].values
            << row(partyTouch(r.party), QStringLiteral("R.") + partyTable(r.party).key);
    }
    const auto totals = totalRules();
    for (size_t i = 0; i < totals.size(); ++i) {
        t[QString::fromLatin1(totals[i].lines)].oldValues << row(Touch::LineDeleted, QString::number(i), "R.ZBID");
        t[QString::fromLatin1(totals[i].header)].values << row(Touch::HeaderWritten, QString::number(i), "R.ID");
    }
    for (const char *lines : {kReturnLines, kChangeLines})
        t[QString::fromLatin1(lines)].values << row(Touch::ReturnedQty, "R.ZBID", "R.HPID");

    const auto openings = openingRules();
    for (size_t i = 0; i < openings.size(); ++i) {
        TableCapture &p = t[QString::fromLatin1(openings[i].partyTable)];
        p.values << row(partyTouch(openings[i].party), "R.ID") << row(Touch::Opening, QString::number(i), "R.ID");
    }
    t[QStringLiteral("ZH")].values << row(Touch::Account, "R.ID");
    TableCapture &stock = t[QStringLiteral("HPKC")];
    stock.values << goodsToReplay("R.HPID");
    stock.updateColumns = QStringLiteral("CKID, HPID, QCS, JCS");
    TableCapture &goods = t[QStringLiteral("HP")];
    goods.values << goodsToReplay("R.ID");
    goods.newValues << row(Touch::GoodsStart, "R.ID");
    goods.updateColumns = QStringLiteral("ID, JJ, JJJ, JQJ, QCJE, QCJQJ");
    return t;
}

// The statements over each alias, each ending with ';'.
QStringList statementsOver(const TableCapture &c, const QStringList &aliases)
{
    QStringList out;
    for (const QString &alias : aliases)
        for (const QString &s : c.statements)
            out << QString(s).replace(QLatin1String("R."), alias + QLatin1Char('.')) + QLatin1Char(';');
    return out;
}

QString body(const TableCapture &c, const QStringList &aliases, bool isInsert, bool isNew, bool isOld,
             bool withStatements)
{
    QStringList rows;
    for (const QString &alias : aliases) {
        QStringList mine = c.values;
        if (alias == QLatin1String("NEW") && isNew)
            mine << c.newValues;
        if (alias == QLatin1String("OLD") && isOld)
            mine << c.oldValues;
        mine << (isInsert ? c.insertOnly : c.notInsert);
        for (const QString &r : mine)
            rows << QString(r).replace(QLatin1String("R."), alias + QLatin1Char('.'));
    }
    QString sql;
    if (!rows.isEmpty())
        sql += QStringLiteral("INSERT INTO jxc_touched (what, a, b) VALUES ") + rows.join(QLatin1String(", "))
               + QLatin1Char(';');
    if (withStatements)
        sql += statementsOver(c, aliases).join(QLatin1Char(' '));
    return sql;
}

QString storedColumns(const QString &table)
{
    QStringList names;
    if (const schema::Table *t = schema::Catalogue::instance().table(table))
        for (const schema::Column &c : t->columns)
            if (c.isStored())
                names << QString::fromLatin1(c.name);
    return names.join(QLatin1String(", "));
}

// Makes the triggers of one table, each from its event, columns, condition and body.
// SQLite: TEMP triggers of this connection. PostgreSQL: triggers of the database,
// run when the session's capture switch is on (collected, for installing all at once).
class TriggerMaker {
public:
    explicit TriggerMaker(store::Database &db) : m_db(db), m_pg(onPostgres(db)) {}

    void make(const QString &table, const QString &name, const QString &event, const QString &condition,
              const QString &body)
    {
        const QString trigger = QStringLiteral("jxc_capture_%1_%2").arg(table, name);
        const QString when = condition.isEmpty() ? QStringLiteral("jxc_capturing()")
                                                 : QStringLiteral("jxc_capturing() AND ") + condition;
        if (!m_pg) {
            run(m_db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON %3 WHEN %4 BEGIN %5 END")
                          .arg(trigger, event, table, when, body));
            return;
        }
        m_ddl << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 "
                                "RETURN NULL; END $$")
                     .arg(trigger, body)
              << QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION %1()")
                     .arg(trigger, event, table, when);
    }

    QStringList ddl() const { return m_ddl; }

private:
    store::Database &m_db;
    bool m_pg;
    QStringList m_ddl;
};

void createTriggers(TriggerMaker &maker, const QString &table, const TableCapture &c)
{
    struct Event {
        const char *name;
        QStringList aliases;
        bool isInsert, isNew, isOld;
    };
    const Event events[] = {
        {"INSERT", {QStringLiteral("NEW")}, true, true, false},
        {"UPDATE", {QStringLiteral("OLD"), QStringLiteral("NEW")}, false, true, false},
        {"DELETE", {QStringLiteral("OLD")}, false, false, true},
    };
    const bool separateStatements = !c.statementColumns.isEmpty();
    // Only the columns of the catalogue: the server's own (the line sequence) move nothing.
    const QString updateColumns = c.updateColumns.isEmpty() ? storedColumns(table) : c.updateColumns;
    for (const Event &e : events) {
        QString event = QString::fromLatin1(e.name);
        const bool update = event == QLatin1String("UPDATE");
        if (update && !updateColumns.isEmpty())
            event += QStringLiteral(" OF ") + updateColumns;
        const QString sql = body(c, e.aliases, e.isInsert, e.isNew, e.isOld, !(update && separateStatements));
        if (!sql.isEmpty())
            maker.make(table, QString::fromLatin1(e.name), event, QString(), sql);
    }
    // Changing a header's note or total leaves its lines' movements as they were.
    if (separateStatements)
        maker.make(table, QStringLiteral("UPDATE_LINES"),
                   QStringLiteral("UPDATE OF ") + c.statementColumns.join(QLatin1String(", ")), QString(),
                   statementsOver(c, events[1].aliases).join(QLatin1Char(' ')));
}

void createAllTriggers(TriggerMaker &maker, const QString &lineId)
{
    const QHash<QString, TableCapture> captures = buildCaptures(lineId);
    // In a fixed order: the PostgreSQL triggers are known by the digest of their text.
    QStringList tables = captures.keys();
    tables.sort();
    for (const QString &table : tables)
        createTriggers(maker, table, captures.value(table));
    // A change line's new price reaches its return lines when the change is saved.
    maker.make(QString::fromLatin1(kChangeLines), QStringLiteral("return_price"), QStringLiteral("UPDATE OF DJ"),
               QStringLiteral("NEW.DJ IS DISTINCT FROM OLD.DJ"),
               QStringLiteral("INSERT INTO jxc_touched (what, a, b) VALUES (%1, NEW.ZBID, NEW.HPID);")
                   .arg(int(Touch::ReturnPrice)));
}

bool installSqliteCapture(store::Database &db)
{
    if (scalar(db, QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name = 'jxc_touched'")).toInt() > 0)
        return false;
    CaptureSwitch *s = switchOf(db);
    s->on = true;
    if (sqlite3_create_function_v2(store::sqliteHandle(db), "jxc_capturing", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, s, capturingFunction, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        store::sqlite(db).throwLastError(QStringLiteral("jxc_capturing"));
    run(db, QStringLiteral("CREATE TEMP TABLE jxc_touched (what INTEGER NOT NULL, a INTEGER, b INTEGER)"));
    // A header's trigger looks up the lines added before it: keep that a lookup in a large transaction.
    run(db, QStringLiteral("CREATE INDEX temp.jxc_touched_key ON jxc_touched (what, a, b)"));
    TriggerMaker maker(db);
    createAllTriggers(maker, lineIdentity(db));
    return true;
}

void setPgSwitch(store::Database &db, bool on)
{
    run(db, QStringLiteral("SELECT set_config('jxc.capturing', '%1', false)").arg(on ? "on" : "off"));
}

// The triggers belong to the database and are made once (again when their text
// changes, known by its digest); each session has its own capture table and switch
// (a setting of the session, off in sessions that do not post, such as a copy).
bool installPgCapture(store::Database &db)
{
    if (scalar(db, QStringLiteral("SELECT to_regclass('pg_temp.jxc_touched') IS NOT NULL")).toInt())
        return false;
    store::Transaction transaction(db);
    TriggerMaker maker(db);
    createAllTriggers(maker, lineIdentity(db));
    store::installPgTriggers(db, QStringLiteral("jxc_capture_"),
                             QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION jxc_capturing() RETURNS boolean "
                                                        "LANGUAGE sql STABLE AS $$ SELECT coalesce(current_setting("
                                                        "'jxc.capturing', true), '') = 'on' $$")}
                                 + maker.ddl());
    run(db, QStringLiteral("CREATE TEMP TABLE jxc_touched (what INTEGER NOT NULL, a BIGINT, b BIGINT)"));
    run(db, QStringLiteral("CREATE INDEX jxc_touched_key ON jxc_touched (what, a, b)"));
    setPgSwitch(db, true);
    transaction.commit();
    return true;
}

bool pgCapturing(store::Database &db)
{
    return scalar(db, QStringLiteral("SELECT jxc_capturing()")).toInt() != 0;
}

} // namespace

bool installCapture(store::Database &db)
{
    return onPostgres(db) ? installPgCapture(db) : installSqliteCapture(db);
}

QList<Touched> drainCapture(store::Database &db)
{
    QList<Touched> out;
    {
        Sql q(db, QStringLiteral("SELECT DISTINCT what, a, b FROM jxc_touched WHERE a IS NOT NULL"));
        while (q.next())
            out.append({Touch(q.integer(0)), q.integer(1), q.isNull(2) ? 0 : q.integer(2)});
    }
    run(db, QStringLiteral("DELETE FROM jxc_touched"));
    return out;
}

CapturePause::CapturePause(store::Database &db) : m_db(db)
{
    if (onPostgres(db)) {
        m_was = pgCapturing(db);
        setPgSwitch(db, false);
        return;
    }
    CaptureSwitch *s = switchOf(db);
    m_was = s->on;
    s->on = false;
}

CapturePause::~CapturePause()
{
    if (!onPostgres(m_db)) {
        switchOf(m_db)->on = m_was;
        return;
    }
    // After a failed statement the transaction is lost anyway, and its rollback puts
    // the switch back as it was when the transaction began.
    try {
        setPgSwitch(m_db, m_was);
    } catch (...) {
    }
}

} // namespace jxc::posting
