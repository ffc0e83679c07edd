/*
 * Runs Jet SQL on the store behind a Backend, chosen once per Engine for SQLite or PostgreSQL.
 * Every entry point goes through Impl::get, which caches each translation under its text and
 * filter. A mutex guards only the cache map, so two threads may translate the same text at once;
 * the later insert wins. Select translations are opened as cursors on their cached SQL. Transform
 * statements run their pivot query on every open, build the crosstab from the values it returns,
 * and apply any filter only then. Writes run directly, or on a kept prepared statement when the
 * translation carries parameters.
 */
#include "server/jet/Engine.h"

#include "server/jet/Binder.h"
#include "server/jet/DateSerial.h"
#include "server/jet/EngineFunctions.h"
#include "server/jet/Errors.h"
#include "server/jet/Lowering.h"
#include "server/jet/Parser.h"
#include "server/jet/PgCursor.h"
#include "server/jet/PgEmitter.h"
#include "server/jet/SqliteCursor.h"
#include "server/jet/SqliteEmitter.h"
#include "server/jet/Transform.h"
#include "server/jet/Translation.h"
#include "server/store/PgDatabase.h"
#include "server/store/SqliteDatabase.h"

#include <QHash>
#include <QMutex>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace jxc::jet {

namespace {

// On reaching the limit the whole cache is dropped, not just its oldest entries.
constexpr int kCacheLimit = 512;

// Finalizes a statement on every path out.
struct StatementGuard {
    sqlite3_stmt *stmt;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// 15 significant digits are used when they round-trip, otherwise 17. For example, 0.1 prints as
// "0.1", while 0.1 + 0.2 needs 17 digits to read back equal.
QString shortestNumber(double v)
{
    QString s = QString::number(v, 'g', 15);
    if (s.toDouble() != v)
        s = QString::number(v, 'g', 17);
    return s;
}

// A pivot value (read as a value of its Jet type) as a literal and a column title.
PivotValue pivotValue(const QVariant &value, VType type)
{
    PivotValue v;
    // An invalid QVariant (a null pivot value) becomes a null literal titled "<>".
    if (!value.isValid()) {
        v.literal = std::make_shared<Expr>(Expr::NullLit);
        v.title = QStringLiteral("<>");
        return v;
    }
    switch (type) {
    case VType::Date: {
        const QDateTime dt = value.toDateTime();
        v.literal = std::make_shared<Expr>(Expr::DateLit);
        v.literal->number = serialFromDateTime(dt);
        // A date at midnight is titled with the date alone, and any other time adds hh:mm:ss.
        v.title = dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    }
    case VType::Integer:
    case VType::YesNo:
        v.literal = std::make_shared<Expr>(Expr::Number);
        v.literal->integer = true;
        // A YesNo literal is 1 or 0, but its title is "-1" for true.
        v.literal->number = type == VType::YesNo ? (value.toBool() ? 1 : 0) : double(value.toLongLong());
        v.title = type == VType::YesNo ? (value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"))
                                       : QString::number(value.toLongLong());
        break;
    case VType::Double:
        v.literal = std::make_shared<Expr>(Expr::Number);
        v.literal->number = value.toDouble();
        v.title = shortestNumber(value.toDouble());
        break;
    default:
        v.literal = std::make_shared<Expr>(Expr::String);
        v.literal->text = value.toString();
        v.title = value.toString();
        break;
    }
    // The literal carries the pivot's type, so the emitter can treat it as that type.
    v.literal->type = type;
    return v;
}

// What differs between the back ends: the emitter, how rows are read, how a write runs.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const Emitter &emitter() const = 0;
    virtual std::unique_ptr<Cursor> open(const QString &sql, QList<ColumnMeta> columns) = 0;
    // The values of a one-column query, each of the Jet type.
    virtual QList<QVariant> column(const QString &sql, schema::Type type) = 0;
    virtual int execute(const QString &sql) = 0;
    // A write with parameters, on a statement the connection keeps for the next one like it.
    int execute(store::Database &db, const QString &sql, const std::vector<QVariant> &params)
    {
        store::StatementPtr st = db.statement(sql);
        // Parameters bind from index 1, matching the ?N numbering from Emitter::statement.
        for (size_t i = 0; i < params.size(); ++i)
            st->bind(int(i) + 1, params[i]);
        return st->run();
    }
};

class SqliteBackend final : public Backend {
public:
    // The engine functions are registered on the connection before any SQL that calls them is
    // prepared.
    explicit SqliteBackend(store::SqliteDatabase &db) : m_db(db) { registerEngineFunctions(db.handle()); }
    const Emitter &emitter() const override { return m_emitter; }
    std::unique_ptr<Cursor> open(const QString &sql, QList<ColumnMeta> columns) override
    {
        return std::make_unique<SqliteCursor>(m_db, prepare(m_db, sql), std::move(columns));
    }
    QList<QVariant> column(const QString &sql, schema::Type type) override
    {
        QList<QVariant> out;
        StatementGuard q{prepare(m_db, sql)};
        // Stepping stops at SQLITE_DONE. Any code other than SQLITE_ROW throws, and the guard
        // still finalizes the statement on the way out.
        for (;;) {
            const int rc = sqlite3_step(q.stmt);
            if (rc == SQLITE_DONE)
                return out;
            if (rc != SQLITE_ROW)
                m_db.throwLastError();
            out << SqliteCursor::value(q.stmt, 0, type);
        }
    }
    int execute(const QString &sql) override
    {
        StatementGuard guard{prepare(m_db, sql)};
        if (sqlite3_step(guard.stmt) != SQLITE_DONE)
            m_db.throwLastError();
        // This is the row count changed by the statement just finished on this connection.
        return sqlite3_changes(m_db.handle());
    }

private:
    store::SqliteDatabase &m_db;
    SqliteEmitter m_emitter;
};

class PgBackend final : public Backend {
public:
    explicit PgBackend(store::PgDatabase &db) : m_db(db) {}
    const Emitter &emitter() const override { return m_emitter; }
    std::unique_ptr<Cursor> open(const QString &sql, QList<ColumnMeta> columns) override
    {
        return std::make_unique<PgCursor>(m_db.openCursor(sql.toUtf8()), std::move(columns));
    }
    QList<QVariant> column(const QString &sql, schema::Type type) override
    {
        QList<QVariant> out;
        store::PgResult r = m_db.connection().exec(sql.toUtf8());
        // The whole result is read at once. SQL NULL becomes an invalid QVariant, and other values
        // are converted to the requested Jet type.
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out << (PQgetisnull(r.get(), i, 0) ? QVariant()
                                               : PgCursor::value(PQgetvalue(r.get(), i, 0), PQgetlength(r.get(), i, 0),
                                                                 PQftype(r.get(), 0), type));
        return out;
    }
    int execute(const QString &sql) override
    {
        store::PgResult r = m_db.connection().exec(sql.toUtf8());
        // libpq gives an empty string for commands without a row count, and atoi reads that as 0.
        // The count is also recorded on the database.
        const int changed = std::atoi(PQcmdTuples(r.get()));
        m_db.setChanges(changed);
        return changed;
    }

private:
    store::PgDatabase &m_db;
    PgEmitter m_emitter;
};

std::unique_ptr<Backend> backendFor(store::Database &db)
{
    // Any backend other than Postgres is treated as SQLite. The static_cast relies on backend()
    // matching the object's real type.
    if (db.backend() == store::Backend::Postgres)
        return std::make_unique<PgBackend>(static_cast<store::PgDatabase &>(db));
    return std::make_unique<SqliteBackend>(static_cast<store::SqliteDatabase &>(db));
}

} // namespace

struct Engine::Impl {
    store::Database &db;
    EngineOptions options;
    std::unique_ptr<Backend> backend;
    QMutex mutex;
    QHash<QString, std::shared_ptr<const Translation>> cache;

    std::shared_ptr<const Translation> get(const QString &text, const QString &filter)
    {
        // The NUL separator keeps different text and filter pairs from sharing a key, for example
        // ("ab","c") and ("a","bc"). Without a filter the key is the text alone.
        const QString key = filter.isEmpty() ? text : text + QChar(0) + filter;
        {
            QMutexLocker lock(&mutex);
            auto it = cache.constFind(key);
            if (it != cache.constEnd())
                return it.value();
        }
        // Translation runs outside the lock, so a slow translation does not block cache hits on
        // other threads.
        auto t = translate(text, filter, options, backend->emitter());
        QMutexLocker lock(&mutex);
        if (cache.size() >= kCacheLimit)
            cache.clear();
        cache.insert(key, t);
        return t;
    }

    std::unique_ptr<Cursor> runTransform(const Translation &t)
    {
        const Statement &st = *t.statement;
        std::vector<PivotValue> values;
        // The pivot values are read as the pivot's Jet type, and the crosstab query is then built
        // from them.
        for (const QVariant &v : backend->column(t.pivotSql, Binder::jetType(st.pivot->type)))
            values.push_back(pivotValue(v, st.pivot->type));
        QueryPtr crosstab = crosstabQuery(st, values);
        const Emitter &emitter = backend->emitter();
        QString sql;
        if (t.filter.isEmpty()) {
            sql = emitter.query(*crosstab);
        } else {
            // The filter is parsed, bound over the crosstab's output columns under the alias "F",
            // and lowered here. It depends on columns known only after the pivot values are read.
            ExprPtr condition = parseCondition(t.filter);
            Binder(options.hiddenColumns).bindFilter(condition, crosstab->columns, QStringLiteral("F"));
            lowerCondition(condition);
            sql = emitter.filtered(*crosstab, *condition, QStringLiteral("F"));
        }
        return backend->open(sql, columnMetas(crosstab->columns));
    }
};

// Members are filled in declaration order: db, options, backend, then an empty mutex and cache.
Engine::Engine(store::Database &db, EngineOptions options)
    : d(new Impl{db, std::move(options), backendFor(db), {}, {}})
{
}

Engine::~Engine() = default;

std::unique_ptr<Cursor> Engine::query(const QString &jetSql, const QString &filter)
{
    auto t = d->get(jetSql, filter);
    // A Transform goes back to the store for its pivot values on every call, even when its
    // translation came from the cache.
    if (t->info.kind == StatementInfo::Transform)
        return d->runTransform(*t);
    if (t->info.kind != StatementInfo::Select)
        fail(0, QStringLiteral("此语句不返回记录，应当执行而不是打开"), QStringLiteral("Cannot open an action query"));
    return d->backend->open(t->sql, columnMetas(t->columns));
}

int Engine::execute(const QString &jetSql)
{
    auto t = d->get(jetSql, {});
    if (t->info.kind == StatementInfo::Select || t->info.kind == StatementInfo::Transform)
        fail(0, QStringLiteral("查询语句应当打开而不是执行"), QStringLiteral("Cannot execute a select query"));
    // Only inserts translated with parameters take the prepared-statement path.
    if (!t->params.empty())
        return d->backend->execute(d->db, t->sql, t->params);
    return d->backend->execute(t->sql);
}

StatementInfo Engine::analyse(const QString &jetSql)
{
    return d->get(jetSql, {})->info;
}

void Engine::checkFilter(const QString &jetSql, const QString &filter)
{
    // A blank filter needs no check.
    if (filter.trimmed().isEmpty())
        return;
    auto t = d->get(jetSql, filter);
    // For a Transform the filter can only be bound once the crosstab exists, so the statement is
    // run and its cursor discarded. Other statements are only translated with the filter.
    if (t->info.kind == StatementInfo::Transform)
        d->runTransform(*t);
}

} // namespace jxc::jet
