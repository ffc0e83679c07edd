#pragma once
// Report statements as the client sends them (Jet) beside the same query
// written by hand for SQLite on the same storage (serial dates, jet_round), and
// for PostgreSQL where it differs, named pair by pair for the run-time comparison.

#include <QString>
#include <vector>

namespace jxc::bench {

struct ReportPair {
    QString name;
    QString jet;
    QString hand;
    // The same written for PostgreSQL where its SQL differs (dates as timestamps,
    // numeric rounding, named derived tables); empty when hand runs there as it is.
    QString handPostgres;
    // A crosstab written by hand also runs in two phases: the pivot values
    // first, then hand with %1 replaced by one pivotCell (%1: the value) per value.
    QString pivotValues;
    QString pivotCell;
};

const std::vector<ReportPair> &reportPairs();

} // namespace jxc::bench
