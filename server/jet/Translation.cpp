/*
 * Turns one Jet statement and an optional filter into a shared Translation. The statement is
 * parsed, bound, checked against the protected columns, lowered, then emitted in one of three
 * shapes. A Transform keeps only its phase-1 SQL and the trimmed filter. A filtered Select goes
 * through the filter path under the alias F. Everything else goes through the statement emitter,
 * which also fills params. columnMetas copies output columns into client metadata.
 */
#include "server/jet/Translation.h"

#include "server/jet/Binder.h"
#include "server/jet/Errors.h"
#include "server/jet/Lowering.h"
#include "server/jet/Parser.h"
#include "server/jet/Emitter.h"
#include "server/jet/Transform.h"

namespace jxc::jet {

std::shared_ptr<const Translation> translate(const QString &jetSql, const QString &filter,
                                             const EngineOptions &options, const Emitter &emitter)
{
    auto t = std::make_shared<Translation>();
    std::shared_ptr<Statement> st = parseStatement(jetSql);
    Binder binder(options.hiddenColumns);
    binder.bindStatement(*st);

    t->info.kind = StatementInfo::Kind(st->kind);
    if (st->target) {
        t->info.targetTable = st->table;
        // A Delete names no columns, so only its table is recorded; for other writes each column
        // is checked as table.column, and the first protected one fails at its own source
        // position.
        if (st->kind != Statement::Delete)
            for (size_t i = 0; i < st->columns.size(); ++i) {
                t->info.writtenColumns << st->columns[i];
                if (options.protectedColumns.contains(st->table + QLatin1Char('.') + st->columns[i]))
                    fail(st->columnPos[i], QStringLiteral("字段 %1 不能由 SQL 语句写入").arg(st->columns[i]),
                         QStringLiteral("Field '%1' cannot be updated").arg(st->columns[i]));
            }
    }
    lowerStatement(*st);
    t->statement = st;

    if (st->kind == Statement::Transform) {
        t->filter = filter.trimmed();
        t->pivotSql = emitter.query(*pivotValuesQuery(*st));
        return t;
    }
    if (st->kind == Statement::Select) {
        t->columns = st->query->columns;
        // A whitespace-only filter counts as none, so the Select falls through to the unfiltered
        // emit below.
        if (!filter.trimmed().isEmpty()) {
            ExprPtr condition = parseCondition(filter);
            // The filter is bound against the query's output columns under the alias F, the same
            // alias the emitter receives.
            binder.bindFilter(condition, t->columns, QStringLiteral("F"));
            lowerCondition(condition);
            t->sql = emitter.filtered(*st->query, *condition, QStringLiteral("F"));
            return t;
        }
    } else if (!filter.trimmed().isEmpty()) {
        // A non-empty filter on any write is refused at position 0.
        fail(0, QStringLiteral("只有查询可以加筛选条件"), QStringLiteral("A filter applies to queries only"));
    }
    t->sql = emitter.statement(*st, t->params);
    return t;
}

QList<ColumnMeta> columnMetas(const std::vector<OutColumn> &columns)
{
    QList<ColumnMeta> out;
    for (const OutColumn &c : columns) {
        ColumnMeta m;
        m.name = c.name;
        m.type = c.jetType;
        m.width = c.width;
        m.table = c.table;
        out << m;
    }
    return out;
}

} // namespace jxc::jet
