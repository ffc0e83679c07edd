#pragma once
// The databases a test run works on. Server tests run twice from one source: on
// SQLite, and on PostgreSQL when the run gives them a throwaway cluster (CTest sets
// JXC_TEST_PG to the cluster's socket folder for the "_pg" runs, see cmake/JxcTest.cmake).
// Databases made on the cluster are dropped when the test program ends.

#include "server/store/Database.h"

#include <QString>
#include <memory>

namespace jxc::testdb {

// The cluster's maintenance URI, or empty when this run uses SQLite.
QString postgresCluster();
bool onPostgres();
// "sqlite" or "postgresql", for messages.
QString backendName();

// Where a new database goes: a new PostgreSQL database with the schema, or sqliteFile.
QString newDatabaseLocation(const QString &sqliteFile);
// A new PostgreSQL database without any object (for the first-use paths), or sqliteFile.
QString emptyDatabaseLocation(const QString &sqliteFile);
// A new database with the schema: a new PostgreSQL database, or SQLite in memory.
std::unique_ptr<store::Database> openNewDatabase();

} // namespace jxc::testdb
