#pragma once
// An in-memory stand-in for the application server: named providers over
// fixed rows, apply updates written back into those rows. For the widget
// tests and the gallery, where a real server is more than the widgets need.

#include "server/api/Service.h"

#include <QHash>

namespace jxc::fixture {

struct Table {
    QList<ColumnMeta> columns;
    QList<Row> rows;
};

class FixtureService : public Service {
public:
    // provider: "p" + dataset name, e.g. "pHp".
    void addTable(const QString &provider, Table table);
    Table &table(const QString &provider);
    int applyCount() const { return m_applyCount; }

    LoginResult login(const QString &code, const QString &password, const QString &computerName) override;
    void setPassword(int, const QString &) override {}
    void changePassword(const QString &, const QString &) override {}
    OpenResult open(ServerObject object, const QString &provider, const QString &commandText, int packetSize) override;
    Packet fetch(int cursor, int count) override;
    void closeCursor(int) override {}
    int execute(ServerObject, const QString &, const QString &) override { return 0; }
    ApplyResult applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors) override;
    void setFilter(ServerObject, const QString &, const QString &) override {}
    QList<CheckDifference> checkPostings(bool) override { return {}; }
    QByteArray backupSnapshot() override { return {}; }

private:
    QHash<QString, Table> m_tables; // by lower-case provider
    int m_applyCount = 0;
};

// The fixture the tests and the gallery share: goods (pDemoHp), warehouses
// (pDemoCk) and sales lines (pDemoXskd) that refer to both. Names of no real
// table, so that every column is written back as it is.
void addSampleTables(FixtureService &service);

} // namespace jxc::fixture
