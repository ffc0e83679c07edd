#pragma once
// SQLite functions that give the emitted SQL Jet's run-time errors and text
// forms: a scalar subquery with several rows, division by zero, a text that is
// not a number in arithmetic, and the text a number or date shows under LIKE.

struct sqlite3;

namespace jxc::jet {

void registerEngineFunctions(sqlite3 *db);

} // namespace jxc::jet
