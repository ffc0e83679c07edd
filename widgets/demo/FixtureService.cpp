/*
 * Serves named tables held in memory through the Service interface. addTable stores each table
 * under its lower-cased provider name, and open returns all of its rows in one packet marked as
 * the end. applyUpdates writes inserts, edits and deletes straight into the stored rows, matching
 * a change to a row by its original values. The log's field names are mapped to columns
 * case-insensitively. The remaining service calls succeed without doing anything.
 */
#include "widgets/demo/FixtureService.h"

#include <QDate>
#include <QDateTime>

namespace jxc::fixture {

void FixtureService::addTable(const QString &provider, Table table)
{
    // Lower-casing the key makes provider names case-insensitive here, in table() and in open().
    // Adding a name that is already present replaces its table.
    m_tables.insert(provider.toLower(), std::move(table));
}

Table &FixtureService::table(const QString &provider)
{
    // operator[] inserts an empty table when the provider is unknown, so applyUpdates on a new
    // provider creates that table.
    return m_tables[provider.toLower()];
}

// Any code logs in with status Ok and id 1; the password and computer name are ignored.
LoginResult FixtureService::login(const QString &code, const QString &, const QString &)
{
    LoginResult r;
    r.status = LoginResult::Ok;
    r.id = 1;
    r.code = code;
    r.name = code;
    return r;
}

OpenResult FixtureService::open(ServerObject, const QString &provider, const QString &, int)
{
    const auto it = m_tables.constFind(provider.toLower());
    if (it == m_tables.cend())
        throw ServiceError(QStringLiteral("没有数据提供者 %1").arg(provider), ServiceError::Refused);
    OpenResult r;
    r.cursor = 0;
    r.columns = it->columns;
    r.first.rows = it->rows;
    // Every row goes in the first packet with eof set, so callers have nothing to fetch; fetch
    // always returns an empty final packet.
    r.first.eof = true;
    return r;
}

Packet FixtureService::fetch(int, int)
{
    Packet p;
    p.eof = true;
    return p;
}

ApplyResult FixtureService::applyUpdates(ServerObject, const QList<ChangeLog> &logs, int)
{
    // Counted once per call, however many logs or rows the call carries.
    ++m_applyCount;
    for (const ChangeLog &log : logs) {
        Table &t = table(log.provider);
        QList<int> positions; // the log's fields in the table's columns
        for (const QString &f : log.fields) {
            int at = -1;
            // When two columns share a name the last one wins. A field with no column keeps -1 and
            // is skipped both in matching and in writing.
            for (int i = 0; i < t.columns.size(); ++i)
                if (t.columns[i].name.compare(f, Qt::CaseInsensitive) == 0)
                    at = i;
            positions << at;
        }
        // A stored row matches when each mapped field equals the change's original value at the
        // same position. Positions beyond the original's length are not compared.
        const auto matches = [&](const Row &row, const Row &original) {
            for (int k = 0; k < positions.size(); ++k)
                if (positions[k] >= 0 && k < original.size() && row.value(positions[k]) != original[k])
                    return false;
            return true;
        };
        for (const RowChange &change : log.rows) {
            if (change.kind == RowChange::Insert) {
                // Columns the log does not name stay null, and a value missing from the change
                // gives QVariant() through value(k).
                Row row(t.columns.size());
                for (int k = 0; k < positions.size(); ++k)
                    if (positions[k] >= 0)
                        row[positions[k]] = change.values.value(k);
                t.rows << row;
                continue;
            }
            for (int r = 0; r < t.rows.size(); ++r) {
                if (!matches(t.rows[r], change.original))
                    continue;
                if (change.kind == RowChange::Delete) {
                    t.rows.removeAt(r);
                } else {
                    for (int k = 0; k < positions.size(); ++k)
                        if (positions[k] >= 0)
                            t.rows[r][positions[k]] = change.values.value(k);
                }
                // Only the first matching row is deleted or changed; a change that matches no row
                // has no effect.
                break;
            }
        }
    }
    return {};
}

namespace {
ColumnMeta column(const char *name, schema::Type type, int width = 0)
{
    ColumnMeta c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.width = width;
    return c;
}

QVariant day(int y, int m, int d)
{
    // Dates are stored as midnight UTC date-times.
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}
} // namespace

void addSampleTables(FixtureService &service)
{
    using schema::Type;
    service.addTable(QStringLiteral("pDemoCk"),
                     {{column("ID", Type::Integer), column("BH", Type::Text, 10), column("MC", Type::Text, 30)},
                      {{1, "01", "总仓"}, {2, "02", "门市部"}, {3, "03", "北京分仓"}}});
    service.addTable(QStringLiteral("pDemoHp"),
                     {{column("ID", Type::Integer), column("BH", Type::Text, 20), column("PM", Type::Text, 40),
                       column("DW", Type::Text, 4), column("JJ", Type::Double), column("ZT", Type::YesNo),
                       column("CKID", Type::Integer), column("JDRQ", Type::Date), column("BZ", Type::Memo)},
                      {{1, "A001", "圆珠笔", "支", 1.5, false, 1, day(2024, 1, 5), "蓝色"},
                       {2, "A002", "笔记本", "本", 4.25, false, 1, day(2024, 2, 10), ""},
                       {3, "B001", "打印纸", "箱", 120.0, true, 2, day(2024, 3, 1), "A4 70克"},
                       {4, "B002", "订书机", "个", 18.0, false, 3, QVariant(), ""}}});
    service.addTable(QStringLiteral("pDemoXskd"),
                     {{column("ID", Type::Integer), column("HH", Type::Integer), column("HPID", Type::Integer),
                       column("aPM", Type::Text, 40), column("SL", Type::Double), column("DJ", Type::Double),
                       column("JE", Type::Double), column("CKID", Type::Integer), column("BZ", Type::Text, 20)},
                      {{1, 1, 1, "圆珠笔", 10.0, 1.5, 15.0, 1, ""},
                       {2, 2, 2, "笔记本", 2.0, 4.25, 8.5, 1, "赠品"},
                       {3, 3, 3, "打印纸", -1.0, 120.0, -120.0, 2, "退货"}}});
}

} // namespace jxc::fixture
