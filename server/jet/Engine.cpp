#include "server/jet/Engine.h"

#include "server/jet/Binder.h"
#include "server/jet/DateSerial.h"
#include "server/jet/EngineFunctions.h"
#include "server/jet/Errors.h"
#include "server/jet/Lowering.h"
#include "server/jet/Parser.h"
#include "server/jet/SqliteCursor.h"
#include "server/jet/SqliteEmitter.h"
#include "server/jet/Transform.h"
#include "server/jet/Translation.h"
#include "server/store/Database.h"
#include "server/store/SqliteErrors.h"

#include <QHash>
#include <QMutex>
#include <sqlite3.h>

namespace jxc::jet {

namespace {

constexpr int kCacheLimit = 512;

// Finalizes a statement on every path out.
struct StatementGuard {
    sqlite3_stmt *stmt;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

QString shortestNumber(double v)
{
    QString s = QString::number(v, 'g', 15);
    if (s.toDouble() != v)
        s = QString::number(v, 'g', 17);
    return s;
}

PivotValue pivotValue(sqlite3_stmt *stmt, VType type)
{
    PivotValue v;
    const QVariant value = SqliteCursor::value(stmt, 0, Binder::jetType(type));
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
        v.title = dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    }
    case VType::Integer:
    case VType::YesNo:
        v.literal = std::make_shared<Expr>(Expr::Number);
        v.literal->integer = true;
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
    v.literal->type = type;
    return v;
}

} // namespace

struct Engine::Impl {
    store::Database &db;
    EngineOptions options;
    QMutex mutex;
    QHash<QString, std::shared_ptr<const Translation>> cache;

    std::shared_ptr<const Translation> get(const QString &text, const QString &filter)
    {
        const QString key = filter.isEmpty() ? text : text + QChar(0) + filter;
        {
            QMutexLocker lock(&mutex);
            auto it = cache.constFind(key);
            if (it != cache.constEnd())
                return it.value();
        }
        auto t = translate(text, filter, options);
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
        {
            StatementGuard phase1{prepare(db, t.pivotSql)};
            for (;;) {
                const int rc = sqlite3_step(phase1.stmt);
                if (rc == SQLITE_DONE)
                    break;
                if (rc != SQLITE_ROW)
                    db.throwLastError();
                values.push_back(pivotValue(phase1.stmt, st.pivot->type));
            }
        }
        QueryPtr crosstab = crosstabQuery(st, values);
        SqliteEmitter emitter;
        QString sql;
        if (t.filter.isEmpty()) {
            sql = emitter.query(*crosstab);
        } else {
            ExprPtr condition = parseCondition(t.filter);
            Binder(options.hiddenColumns).bindFilter(condition, crosstab->columns, QStringLiteral("F"));
            lowerCondition(condition);
            sql = emitter.filtered(*crosstab, *condition, QStringLiteral("F"));
        }
        return std::make_unique<SqliteCursor>(db, prepare(db, sql), columnMetas(crosstab->columns));
    }
};

namespace {

// A write with parameters, on a statement the connection keeps for the next one like it.
int runKept(store::Database &db, const Translation &t)
{
    sqlite3_stmt *st = db.statements().take(t.sql.toUtf8());
    if (!st)
        db.throwLastError();
    for (size_t i = 0; i < t.params.size(); ++i) {
        const QVariant &v = t.params[i];
        const int n = int(i) + 1;
        if (v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, n, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, n, v.toDouble());
        else {
            const QByteArray utf8 = v.toString().toUtf8();
            sqlite3_bind_text(st, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(st);
    const int changes = sqlite3_changes(db.handle());
    if (rc != SQLITE_DONE) {
        const ServiceError error = store::lastError(db.handle()); // before the reset of give()
        db.statements().give(st);
        throw error;
    }
    db.statements().give(st);
    return changes;
}

} // namespace

Engine::Engine(store::Database &db, EngineOptions options) : d(new Impl{db, std::move(options), {}, {}})
{
    registerEngineFunctions(db.handle());
}

Engine::~Engine() = default;

std::unique_ptr<Cursor> Engine::query(const QString &jetSql, const QString &filter)
{
    auto t = d->get(jetSql, filter);
    if (t->info.kind == StatementInfo::Transform)
        return d->runTransform(*t);
    if (t->info.kind != StatementInfo::Select)
        fail(0, QStringLiteral("此语句不返回记录，应当执行而不是打开"), QStringLiteral("Cannot open an action query"));
    return std::make_unique<SqliteCursor>(d->db, prepare(d->db, t->sql), columnMetas(t->columns));
}

int Engine::execute(const QString &jetSql)
{
    auto t = d->get(jetSql, {});
    if (t->info.kind == StatementInfo::Select || t->info.kind == StatementInfo::Transform)
        fail(0, QStringLiteral("查询语句应当打开而不是执行"), QStringLiteral("Cannot execute a select query"));
    if (!t->params.empty())
        return runKept(d->db, *t);
    StatementGuard guard{prepare(d->db, t->sql)};
    const int rc = sqlite3_step(guard.stmt);
    if (rc != SQLITE_DONE)
        d->db.throwLastError();
    return sqlite3_changes(d->db.handle());
}

StatementInfo Engine::analyse(const QString &jetSql)
{
    return d->get(jetSql, {})->info;
}

void Engine::checkFilter(const QString &jetSql, const QString &filter)
{
    if (filter.trimmed().isEmpty())
        return;
    auto t = d->get(jetSql, filter);
    if (t->info.kind == StatementInfo::Transform)
        d->runTransform(*t);
}

} // namespace jxc::jet
