#include "server/net/ChangeLogWriter.h"

#include "schema/Schema.h"
#include "server/net/Providers.h"
#include "server/net/SqlValues.h"
#include "server/store/Database.h"
#include "server/store/PgConnection.h"

#include <algorithm>
#include <optional>

namespace jxc::net {

namespace {

const QString kNotFound = QStringLiteral("Record not found or changed by another user");
const QString kChangedMeanwhile = QStringLiteral("该资料已被其他用户修改，请刷新后再试。");

// A counter the edit dialogs raise only to have a row written again: no user's change.
bool marksWriteOnly(const schema::Column &c)
{
    return qstrcmp(c.name, "ITMP") == 0;
}


// The fields of a log that name writable columns of its table.
struct WritableField {
    int field = 0;                 // index in ChangeLog::fields and in each row
    const schema::Column *column = nullptr;
};

class TableWriter {
public:
    TableWriter(store::Database &db, const schema::Table &table, const QStringList &fields,
                const QSet<QString> &protectedColumns)
        : m_db(db), m_table(table), m_pg(db.backend() == store::Backend::Postgres)
    {
        for (int i = 0; i < fields.size(); ++i) {
            const schema::Column *c = table.column(fields.at(i));
            if (!c || !c->isStored() || c->keptByServer
                || protectedColumns.contains(QString::fromLatin1(table.name) + u'.' + QString::fromLatin1(c->name)))
                continue;
            m_fields.append({i, c});
        }
        for (const char *k : table.key) {
            const auto it = std::find_if(m_fields.cbegin(), m_fields.cend(),
                                         [&](const WritableField &f) { return qstrcmp(f.column->name, k) == 0; });
            if (it == m_fields.cend()) {
                m_keyFields.clear();
                break;
            }
            m_keyFields.append(*it);
        }
        m_keyed = !m_keyFields.isEmpty();
        if (!m_keyed) // no key, or the key is not carried: locate by every original value
            m_keyFields = m_fields;
    }

    void write(const RowChange &row, int fieldCount)
    {
        const bool needsValues = row.kind != RowChange::Delete;
        const bool needsOriginal = row.kind != RowChange::Insert;
        if ((needsValues && row.values.size() != fieldCount) || (needsOriginal && row.original.size() != fieldCount))
            throw ServiceError(QStringLiteral("Change log row does not match its fields"));
        switch (row.kind) {
        case RowChange::Insert: insert(row); break;
        case RowChange::Modify: modify(row); break;
        case RowChange::Delete: remove(row); break;
        }
    }

private:
    QVariant stored(const QVariant &v, const WritableField &f) const
    {
        return toStored(v, m_table, *f.column);
    }

    void insert(const RowChange &row)
    {
        QStringList names, marks;
        QList<QVariant> values;
        for (const WritableField &f : m_fields) {
            const QVariant v = stored(row.values.at(f.field), f);
            if (!v.isValid())
                continue; // Null: the column's default applies
            names << quoted(f.column->name);
            marks << QStringLiteral("?%1").arg(values.size() + 1);
            values << v;
        }
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table.name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_table.name), names.join(u", "), marks.join(u", "));
        Statement st(m_db, sql);
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values.at(i));
        st.run();
    }

    void modify(const RowChange &row)
    {
        QStringList sets;
        QList<QVariant> values;
        for (const WritableField &f : m_fields) {
            const QVariant now = stored(row.values.at(f.field), f);
            const QVariant before = stored(row.original.at(f.field), f);
            if (now == before && now.isValid() == before.isValid())
                continue;
            values << now;
            sets << QStringLiteral("%1 = ?%2").arg(quoted(f.column->name)).arg(values.size());
        }
        if (sets.isEmpty())
            return;
        QString condition = where(row, values);
        // Located by the key, the row must still hold what this user read in the columns
        // being changed: a change another session saved first is not overwritten.
        if (m_keyed) {
            for (const WritableField &f : m_fields) {
                if (isKey(f) || marksWriteOnly(*f.column))
                    continue;
                const QVariant before = stored(row.original.at(f.field), f);
                const QVariant now = stored(row.values.at(f.field), f);
                if (now == before && now.isValid() == before.isValid())
                    continue;
                values << before;
                condition += QStringLiteral(" AND ") + matches(f, int(values.size()), true);
            }
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(m_table.name), sets.join(u", "), condition);
        if (run(sql, values) == 0)
            throw m_keyed && keyExists(row) ? ServiceError(kChangedMeanwhile, ServiceError::Refused) : ServiceError(kNotFound);
    }

    bool isKey(const WritableField &f) const
    {
        return std::any_of(m_keyFields.cbegin(), m_keyFields.cend(),
                           [&](const WritableField &k) { return k.field == f.field; });
    }

    bool keyExists(const RowChange &row)
    {
        QList<QVariant> values;
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoted(m_table.name), where(row, values));
        return run(sql, values, true) != 0;
    }

    // The term that finds parameter n in the field's column as it was read.
    QString matches(const WritableField &f, int n, bool exact) const
    {
        const QString name = quoted(f.column->name);
        if (m_pg) {
            if (f.column->type == schema::Type::Date) // stored to the second, read back alike
                return QStringLiteral("(%1 IS NOT DISTINCT FROM ?%2 OR abs(extract(epoch FROM %1 - ?%2)) < 0.002)")
                    .arg(name).arg(n);
            if (exact)
                return QStringLiteral("%1 IS NOT DISTINCT FROM ?%2 COLLATE \"C\"").arg(name).arg(n);
            return QString::fromLatin1(m_keyed ? "%1 = ?%2" : "%1 IS NOT DISTINCT FROM ?%2").arg(name).arg(n);
        }
        if (f.column->type == schema::Type::Date) // dates travel with millisecond precision
            return QStringLiteral("(%1 IS ?%2 OR abs(%1 - ?%2) < 0.00000002)").arg(name).arg(n);
        if (exact) // text as stored, not as the case-blind collation compares it
            return QStringLiteral("%1 IS ?%2 COLLATE BINARY").arg(name).arg(n);
        return QString::fromLatin1(m_keyed ? "%1 = ?%2" : "%1 IS ?%2").arg(name).arg(n);
    }

    void remove(const RowChange &row)
    {
        QList<QVariant> values;
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_table.name), where(row, values));
        if (run(sql, values) == 0)
            throw ServiceError(kNotFound);
    }

    // The condition that finds the row as it was read; appends its parameters to values.
    QString where(const RowChange &row, QList<QVariant> &values) const
    {
        QStringList terms;
        for (const WritableField &f : m_keyFields) {
            values << stored(row.original.at(f.field), f);
            terms << matches(f, int(values.size()), false);
        }
        if (terms.isEmpty())
            throw ServiceError(kNotFound);
        QString sql = terms.join(QLatin1String(" AND "));
        // Without a key, change only one of several identical rows.
        if (!m_keyed)
            sql = QStringLiteral("%3 = (SELECT %3 FROM %1 WHERE %2 LIMIT 1)")
                      .arg(quoted(m_table.name), sql, m_pg ? QStringLiteral("ctid") : QStringLiteral("rowid"));
        return sql;
    }

    // Runs a statement with its parameters: the rows it changed, or for a query
    // whether it found one.
    int run(const QString &sql, const QList<QVariant> &values, bool query = false)
    {
        Statement st(m_db, sql);
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values.at(i));
        return query ? int(st.step()) : st.run();
    }

    // The name as this database spells it (PostgreSQL folds case).
    QString quoted(const char *identifier) const
    {
        return store::quotedIdentifier(m_db, QString::fromLatin1(identifier));
    }

    store::Database &m_db;
    const schema::Table &m_table;
    bool m_pg;
    QList<WritableField> m_fields, m_keyFields;
    bool m_keyed = false;
};

} // namespace

ApplyResult applyChangeLogs(store::Database &db, ServerObject object, const QList<ChangeLog> &logs, int maxErrors,
                            const QSet<QString> &protectedColumns)
{
    // Resolve every provider first: an unknown one refuses the whole call.
    std::vector<const schema::Table *> tables;
    for (const ChangeLog &log : logs) {
        const ProviderInfo p = provider(object, log.provider);
        const schema::Table *t = p.table.isEmpty() ? nullptr : schema::Catalogue::instance().table(p.table);
        if (!t)
            throw ServiceError(QStringLiteral("Provider %1 has no table to write").arg(log.provider),
                               ServiceError::Refused);
        tables.push_back(t);
    }

    ApplyResult result;
    store::Transaction transaction(db);
    for (int l = 0; l < logs.size(); ++l) {
        const ChangeLog &log = logs.at(l);
        TableWriter writer(db, *tables[size_t(l)], log.fields, protectedColumns);
        // Deletions first: a form that deletes rows and inserts new ones with the same
        // key (the receipt's lines, a re-saved document) must not collide with itself.
        for (const bool deletions : {true, false}) {
            for (int r = 0; r < log.rows.size(); ++r) {
                if ((log.rows.at(r).kind == RowChange::Delete) != deletions)
                    continue;
                try {
                    // PostgreSQL loses the whole transaction with a failed statement
                    // unless the row has a savepoint of its own; SQLite undoes the statement.
                    std::optional<store::Transaction> rowWrite;
                    if (db.backend() == store::Backend::Postgres)
                        rowWrite.emplace(db);
                    writer.write(log.rows.at(r), int(log.fields.size()));
                    if (rowWrite)
                        rowWrite->commit();
                } catch (const store::RetryableConflict &) {
                    throw; // the whole call runs again
                } catch (const ServiceError &e) {
                    // A refused value or a change saved meanwhile refuses the whole call.
                    if (e.kind() == ServiceError::Refused)
                        throw;
                    ++result.errorCount;
                    result.errors.append({l, r, e.message()});
                }
            }
        }
    }
    if (maxErrors < 0 || result.errorCount <= maxErrors)
        transaction.commit();
    return result; // otherwise the transaction rolls back on leaving
}

} // namespace jxc::net
