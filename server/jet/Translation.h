#pragma once
// Jet text to a runnable plan: parse, bind, check the engine's rules, lower,
// emit. A translation is immutable and shared by the engine's cache.

#include "server/jet/Ast.h"
#include "server/jet/Engine.h"

namespace jxc::jet {

struct Translation {
    std::shared_ptr<Statement> statement; // bound and lowered
    StatementInfo info;
    QString sql;                          // Select (with its filter) and writes
    std::vector<QVariant> params;         // values of the ? in sql (an INSERT's literals)
    std::vector<OutColumn> columns;       // Select
    QString pivotSql;                     // Transform: phase 1
    QString filter;                       // Transform: applied after phase 2
};

class Emitter;
std::shared_ptr<const Translation> translate(const QString &jetSql, const QString &filter,
                                             const EngineOptions &options, const Emitter &emitter);

// Column metadata for the client.
QList<ColumnMeta> columnMetas(const std::vector<OutColumn> &columns);

} // namespace jxc::jet
