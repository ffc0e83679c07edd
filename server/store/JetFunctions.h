#pragma once
// SQL functions the Jet emitter relies on, registered on every connection:
//   jet_round(x, n)        val(format(x, '0.00')): half away from zero, Null -> 0
//   jet_format(x, pattern) Format(x, '0.00') and the other "0.0..." patterns, as text
//   jet_val(s)             Val(s): the leading number of a text, Double
//   jet_month(serial)      Month(d): Integer 1..12, Null for Null

struct sqlite3;

namespace jxc::store {

void registerJetFunctions(sqlite3 *db);

} // namespace jxc::store
