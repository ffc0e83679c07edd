#include "server/posting/Capture.h"

#include "schema/Schema.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"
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

QHash<QString, TableCapture> buildCaptures()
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
            l.insertOnly << row(Touch::Goods, "R.HPID") << row(Touch::NewLine, QString::number(i), "R.rowid");
            l.notInsert << goodsToReplay("R.HPID");
            // A header change (date, direction, warehouse, deletion) moves all its lines, except
            // those added in this transaction: they are read with the header as it is at commit.
            h.statementColumns = headerColumnsOfStock(k.header);
            h.statements << QStringLiteral("INSERT INTO jxc_touched SELECT %1, HPID, 1 FROM %2 WHERE ZBID = R.ID "
                                           "AND rowid NOT IN (SELECT b FROM temp.jxc_touched WHERE what = %3 AND a = %4)")
                                .arg(int(Touch::Goods))
                                .arg(lines)
                                .arg(int(Touch::NewLine))
                                .arg(i);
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

void createTriggers(store::Database &db, const QString &table, const TableCapture &c)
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
    const QString create = QStringLiteral("CREATE TEMP TRIGGER jxc_capture_%1_%2 AFTER %3 ON %1 WHEN jxc_capturing() BEGIN %4 END");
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
            run(db, create.arg(table, QString::fromLatin1(e.name), event, sql));
    }
    // Changing a header's note or total leaves its lines' movements as they were.
    if (separateStatements)
        run(db, create.arg(table, QStringLiteral("UPDATE_LINES"),
                           QStringLiteral("UPDATE OF ") + c.statementColumns.join(QLatin1String(", ")),
                           statementsOver(c, events[1].aliases).join(QLatin1Char(' '))));
}

} // namespace

bool installCapture(store::Database &db)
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
    const QHash<QString, TableCapture> captures = buildCaptures();
    for (auto it = captures.begin(); it != captures.end(); ++it)
        createTriggers(db, it.key(), it.value());
    // A change line's new price reaches its return lines when the change is saved.
    run(db, QStringLiteral("CREATE TEMP TRIGGER jxc_capture_return_price AFTER UPDATE OF DJ ON %1 "
                           "WHEN jxc_capturing() AND NEW.DJ IS NOT OLD.DJ BEGIN "
                           "INSERT INTO jxc_touched (what, a, b) VALUES (%2, NEW.ZBID, NEW.HPID); END")
                .arg(QString::fromLatin1(kChangeLines))
                .arg(int(Touch::ReturnPrice)));
    return true;
}

QList<Touched> drainCapture(store::Database &db)
{
    QList<Touched> out;
    {
        Sql q(db, QStringLiteral("SELECT DISTINCT what, a, b FROM temp.jxc_touched WHERE a IS NOT NULL"));
        while (q.next())
            out.append({Touch(q.integer(0)), q.integer(1), q.isNull(2) ? 0 : q.integer(2)});
    }
    run(db, QStringLiteral("DELETE FROM temp.jxc_touched"));
    return out;
}

CapturePause::CapturePause(store::Database &db) : m_db(db)
{
    CaptureSwitch *s = switchOf(db);
    m_was = s->on;
    s->on = false;
}

CapturePause::~CapturePause() { switchOf(m_db)->on = m_was; }

} // namespace jxc::posting
