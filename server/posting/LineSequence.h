#pragma once
// The order in which the server first stored each stock line, one sequence across
// every line table. Each line keeps its number in the column jxc_seq, written by a
// trigger of the file from the counter jxc_line_seq as the line is inserted: the
// number survives updates of the line, continues after a restart and is never
// given twice. Events of one day post in this order, whatever tables they are in.
// The column is the server's own: the catalogue does not name it, so neither Jet
// SQL nor change logs can read or write it.

#include "server/store/Database.h"
#include "server/store/Migration.h"

namespace jxc::posting {

inline constexpr const char *kSequenceColumn = "jxc_seq";

// Gives a file the sequence when it lacks it: the column, the counter and the
// triggers, and a number for every line already stored, in the order the postings
// followed before (date, the line's row number within its table, line number, rule).
// Goods figures continued from positions of that older order are dropped, so each
// goods replays once. On a file that has it (also one copied from another database)
// it only makes sure of the triggers.
void installLineSequence(store::Database &db);

// The column that tells a stock line from every other while a transaction adds and
// changes lines: SQLite's rowid; on PostgreSQL (no stable row number) the line's
// sequence number, given as the line is inserted.
QString lineIdentity(const store::Database &db);

// The counter and the column of every line table, for copies of a database.
store::KeptTable lineSequenceTable();
QList<store::KeptColumn> lineSequenceColumns();
// Stops the file numbering inserted lines until installLineSequence() runs again:
// lines copied from another database keep the numbers they had there.
void dropLineSequenceTriggers(store::Database &db);

} // namespace jxc::posting
