/*
 * Copies one database into another and checks the copy. `shapes` lists what is copied: the
 * catalogue tables with their stored columns, then the kept tables. `copyDatabase` holds one write
 * transaction on the target and one read-only snapshot on the source. For each table present on
 * both sides, it empties the target table and streams source rows through `RowReader` into
 * multi-row INSERTs. `compareDatabases` reads both sides with the same reader and hashes each
 * row's canonical values. It adds the hashes up, so the order of the rows does not matter. Kept
 * columns join a table's shape as Integer wherever both code paths find them.
 */
#include "server/store/Migration.h"

#include "schema/Schema.h"
#include "server/store/PgDatabase.h"
#include "server/store/PgValues.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <libpq-fe.h>

namespace jxc::store {

using schema::Column;
using schema::Table;
using schema::Type;

namespace {

QString quoted(const Database &db, const QString &name)
{
    return quotedIdentifier(db, name);
}

// What is copied of one table: its stored columns and their types.
struct Shape {
    QString name;
    QStringList columns;
    QList<Type> types;
};

// Catalogue tables with no stored column are left out. Kept tables follow the catalogue's, with
// every column typed Double, so `canonical` prints them with 17 significant digits. The copy and
// the comparison both go in this order.
QList<Shape> shapes(const QList<KeptTable> &kept)
{
    QList<Shape> out;
    for (const Table &t : schema::Catalogue::instance().tables()) {
        Shape s{QString::fromLatin1(t.name), {}, {}};
        for (const Column &c : t.columns)
            if (c.isStored()) {
                s.columns << QString::fromLatin1(c.name);
                s.types << c.type;
            }
        if (!s.columns.isEmpty())
            out << s;
    }
    for (const KeptTable &k : kept)
        out << Shape{k.name, k.columns, QList<Type>(k.columns.size(), Type::Double)};
    return out;
}

// The SELECT lists the columns in `shape.columns` order. The row readers, `canonical` and the
// INSERT binding all match values to columns by this index.
QString selectAll(const Database &db, const Shape &shape)
{
    QStringList cols;
    for (const QString &c : shape.columns)
        cols << quoted(db, c);
    return QLatin1String("SELECT ") + cols.join(QLatin1String(", ")) + QLatin1String(" FROM ") + quoted(db, shape.name);
}

} // namespace

// PostgreSQL stores unquoted names in lower case, so both names are lowered before matching
// `information_schema`. SQLite gets them as given. The result is false when the query yields no
// row.
bool columnExists(Database &db, const QString &table, const QString &column)
{
    StatementPtr st = db.statement(db.backend() == Backend::Postgres
                                       ? QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                                        "table_schema = current_schema() AND table_name = ? AND column_name = ?")
                                       : QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?"));
    const bool pg = db.backend() == Backend::Postgres;
    // The statement text is the same for both back ends, with the table as parameter 1 and the
    // column as parameter 2.
    st->bind(1, pg ? table.toLower() : table);
    st->bind(2, pg ? column.toLower() : column);
    return st->next() && st->integer(0) != 0;
}

namespace {

// The shape with the kept columns of its table that source has, added to target
// when it lacks them.
Shape withKeptColumns(Shape shape, Database &source, Database &target, const QList<KeptColumn> &kept)
{
    // A kept column counts only for the shape whose name matches its table, ignoring case, and
    // only when the source has it. It is added to the target as INTEGER so the INSERT can name it,
    // then appended after the catalogue columns, typed Integer.
    for (const KeptColumn &k : kept) {
        if (k.table.compare(shape.name, Qt::CaseInsensitive) != 0 || !columnExists(source, k.table, k.column))
            continue;
        if (!columnExists(target, k.table, k.column))
            target.exec((QLatin1String("ALTER TABLE ") + quoted(target, k.table) + QLatin1String(" ADD COLUMN ")
                         + quoted(target, k.column) + QLatin1String(" INTEGER"))
                            .toUtf8()
                            .constData());
        shape.columns << k.column;
        shape.types << Type::Integer;
    }
    return shape;
}

} // namespace

// `to_regclass` yields null rather than an error for an unknown name, so a missing table gives
// false. The name is lowered for PostgreSQL as in `columnExists`.
bool tableExists(Database &db, const QString &name)
{
    StatementPtr st = db.statement(db.backend() == Backend::Postgres
                                       ? QStringLiteral("SELECT to_regclass(?) IS NOT NULL")
                                       : QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?"));
    st->bind(1, db.backend() == Backend::Postgres ? name.toLower() : name);
    return st->next() && st->integer(0) != 0;
}

namespace {

// The rows of a query, a packet at a time: a whole table is never held in memory.
class RowReader {
public:
    // On PostgreSQL the reader takes a server cursor from the `PgDatabase`. The cast relies on a
    // Postgres back end being a `PgDatabase`. On SQLite a statement is stepped row by row.
    RowReader(Database &db, const QString &sql)
    {
        if (db.backend() == Backend::Postgres)
            m_cursor = static_cast<PgDatabase &>(db).openCursor(sql.toUtf8());
        else
            m_statement = db.statement(sql);
    }

    bool next(QVariantList &row)
    {
        // The row is cleared first, so a call that returns false leaves it empty.
        row.clear();
        if (m_statement) {
            if (!m_statement->next())
                return false;
            for (int c = 0; c < m_statement->columnCount(); ++c)
                row << m_statement->value(c);
            return true;
        }
        if (m_row + 1 >= (m_packet ? PQntuples(m_packet.get()) : 0)) {
            if (m_done)
                return false;
            m_packet = m_cursor->fetch(kPacket);
            m_row = -1;
            m_done = PQntuples(m_packet.get()) < kPacket;
            if (PQntuples(m_packet.get()) == 0)
                return false;
        }
        ++m_row;
        const pg_result *r = m_packet.get();
        // A null cell becomes an invalid QVariant. Other cells are converted from their text by
        // the column's type number.
        for (int c = 0; c < PQnfields(r); ++c)
            row << (PQgetisnull(r, m_row, c) ? QVariant()
                                             : pgStoredValue(PQgetvalue(r, m_row, c), PQgetlength(r, m_row, c),
                                                             PQftype(r, c)));
        return true;
    }

private:
    // This is the number of rows per FETCH, and also the threshold below which a packet is taken
    // as the last one.
    static constexpr int kPacket = 2000;
    StatementPtr m_statement;
    std::unique_ptr<PgServerCursor> m_cursor;
    PgResult m_packet;
    // This is the index in `m_packet` of the last row returned, -1 before the packet's first.
    int m_row = -1;
    bool m_done = false;
};

qint64 rowCount(Database &db, const QString &table)
{
    StatementPtr st = db.statement(QLatin1String("SELECT count(*) FROM ") + quoted(db, table));
    // A count query that yields no row is taken as 0.
    return st->next() ? st->integer(0) : 0;
}

// A value as both back ends agree to show it: dates to the second (PostgreSQL keeps
// no finer), yes/no as 0 or 1, numbers in their exact shortest form.
QByteArray canonical(Type type, const QVariant &v)
{
    // Null and invalid values share one fixed marker, so both back ends hash a missing value
    // alike.
    if (!v.isValid() || v.isNull())
        return QByteArrayLiteral("\0N");
    switch (type) {
    // A date serial in days becomes whole seconds: 1.5 gives 129600, so times that differ by less
    // than half a second compare equal.
    case Type::Date: return QByteArray::number(qint64(std::llround(v.toDouble() * 86400.0)));
    // Any nonzero value gives "1", so -1 on one side and 1 on the other agree.
    case Type::YesNo: return v.toDouble() != 0 ? "1" : "0";
    case Type::Integer:
    case Type::SmallInt:
        // An integer read as LongLong is printed exactly. A double with no fraction prints the
        // same in 'g' form: 5 as LongLong and 5.0 as double both give "5".
        if (v.typeId() == QMetaType::LongLong)
            return QByteArray::number(v.toLongLong());
        return QByteArray::number(v.toDouble(), 'g', 17);
    case Type::Double: return QByteArray::number(v.toDouble(), 'g', 17);
    case Type::Text:
    case Type::Memo: return v.toString().toUtf8();
    }
    // This is the fallback for a type value outside the listed cases.
    return v.toString().toUtf8();
}

struct TableDigest {
    qint64 rows = 0;
    quint64 sum = 0; // the rows' hashes added up: the same whatever their order
};

// Each value is hashed as its length, a colon and its bytes, so "ab","c" and "a","bc" differ. The
// first 8 bytes of the SHA-1, read little-endian, are added to the sum modulo 2^64. Addition
// commutes, so row order does not matter, and a duplicate row counts twice.
TableDigest digestOf(Database &db, const Shape &shape)
{
    TableDigest d;
    RowReader reader(db, selectAll(db, shape));
    QVariantList row;
    while (reader.next(row)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int i = 0; i < shape.types.size(); ++i) {
            // `row.value(i)` gives an invalid QVariant when the row is shorter than the shape,
            // which hashes as null.
            const QByteArray value = canonical(shape.types[i], row.value(i));
            hash.addData(QByteArray(QByteArray::number(value.size()) + ':'));
            hash.addData(value);
        }
        d.sum += qFromLittleEndian<quint64>(hash.result().constData());
        ++d.rows;
    }
    return d;
}

// Rows go in batches, one INSERT each: on PostgreSQL a round trip per row would be
// most of the copy's time.
constexpr int kBatchRows = 100;

// Builds a statement with one tuple of placeholders per row. For 2 columns and 3 rows it writes
// "(?, ?), (?, ?), (?, ?)", which takes 6 parameters. A final short batch therefore has a
// different statement text.
QString insertText(const Database &target, const Shape &shape, int rows)
{
    QStringList names, marks;
    for (const QString &c : shape.columns) {
        names << quoted(target, c);
        marks << QStringLiteral("?");
    }
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    QStringList tuples;
    for (int r = 0; r < rows; ++r)
        tuples << tuple;
    return QLatin1String("INSERT INTO ") + quoted(target, shape.name) + QLatin1String(" (")
        + names.join(QLatin1String(", ")) + QLatin1String(") VALUES ") + tuples.join(QLatin1String(", "));
}

void insertBatch(Database &target, const Shape &shape, const QList<QVariantList> &rows)
{
    StatementPtr insert = target.statement(insertText(target, shape, int(rows.size())));
    int n = 0;
    for (const QVariantList &row : rows)
        for (const QVariant &v : row)
            insert->bind(++n, v);
    insert->run();
}

void copyTable(Database &source, Database &target, const Shape &shape, const MigrationOptions &options)
{
    // The total is counted inside the source's snapshot, so it matches the rows the reader will
    // see. An empty table reports 0 of 0 and is never selected.
    const qint64 total = rowCount(source, shape.name);
    if (options.progress)
        options.progress(shape.name, 0, total);
    if (total == 0)
        return;
    RowReader reader(source, selectAll(source, shape));
    QList<QVariantList> batch;
    QVariantList row;
    qint64 copied = 0;
    while (reader.next(row)) {
        batch << row;
        if (batch.size() < kBatchRows)
            continue;
        insertBatch(target, shape, batch);
        batch.clear();
        // Progress is reported on each multiple of 10000 copied rows. That count is always a
        // multiple of `kBatchRows` (100) at this point, so every multiple is hit.
        if ((copied += kBatchRows) % 10000 == 0 && options.progress)
            options.progress(shape.name, copied, total);
    }
    if (!batch.isEmpty()) {
        insertBatch(target, shape, batch);
        copied += batch.size();
    }
    // The final report is skipped when the loop already gave this count. 25050 rows report 0,
    // 10000, 20000, then 25050; exactly 20000 rows end with the loop's report.
    if (options.progress && copied % 10000 != 0)
        options.progress(shape.name, copied, total);
}

// The source is read in one snapshot: a PostgreSQL transaction sees one state of the
// database only at REPEATABLE READ.
void beginReading(Database &source)
{
    source.begin();
    // SET TRANSACTION must come before any query of the transaction, so it directly follows
    // `begin`.
    if (source.backend() == Backend::Postgres)
        source.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
}

} // namespace

// `shapes({})` holds no kept tables, so only catalogue tables with stored columns are counted.
qint64 businessRows(Database &db)
{
    qint64 rows = 0;
    for (const Shape &s : shapes({}))
        rows += rowCount(db, s.name);
    return rows;
}

void copyDatabase(Database &source, Database &target, const MigrationOptions &options)
{
    // The target's writes, including the deletions, are only kept when `write.commit()` is
    // reached.
    Transaction write(target);
    // The check runs inside the write transaction, before the source is touched.
    if (!options.replace && businessRows(target) > 0)
        throw ServiceError(QStringLiteral("目标数据库“%1”已有资料；要替换其中的资料请加 --replace。"
                                          "(The target holds data; --replace replaces it.)")
                               .arg(target.path()),
                           ServiceError::Refused);
    beginReading(source);
    try {
        // A kept table is created on the target only when the source has one to copy from.
        for (const KeptTable &k : options.keptTables)
            if (tableExists(source, k.name))
                target.exec(k.definition.toUtf8().constData());
        for (const Shape &s : shapes(options.keptTables)) {
            // A shape missing on either side is skipped. Its target table is neither emptied nor
            // filled.
            if (!tableExists(target, s.name) || !tableExists(source, s.name))
                continue; // a kept table the source never had
            // Emptying first is what makes `--replace` replace rather than add. It happens inside
            // the write transaction, so a failure restores the rows.
            target.exec((QLatin1String("DELETE FROM ") + quoted(target, s.name)).toUtf8().constData());
            copyTable(source, target, withKeptColumns(s, source, target, options.keptColumns), options);
        }
    } catch (...) {
        source.rollback();
        throw;
    }
    // The snapshot changed nothing, so ending it with a rollback loses nothing.
    source.rollback(); // read only
    write.commit();
}

QList<TableComparison> compareDatabases(Database &source, Database &target, const MigrationOptions &kept)
{
    QList<TableComparison> out;
    // `s` is a copy, so the kept columns added here stay local to this comparison.
    for (Shape s : shapes(kept.keptTables)) {
        const bool inSource = tableExists(source, s.name), inTarget = tableExists(target, s.name);
        // A table absent on both sides gets no entry. A table on one side only is compared against
        // zero rows and a zero sum, so it counts as the same only when the side that has it is
        // empty.
        if (!inSource && !inTarget)
            continue;
        // A kept column joins the comparison only when both sides have it. This differs from the
        // copy, which also requires the source to have it.
        for (const KeptColumn &k : kept.keptColumns)
            if (k.table.compare(s.name, Qt::CaseInsensitive) == 0 && inSource && inTarget
                && columnExists(source, k.table, k.column) && columnExists(target, k.table, k.column)) {
                s.columns << k.column;
                s.types << Type::Integer;
            }
        const TableDigest a = inSource ? digestOf(source, s) : TableDigest{};
        const TableDigest b = inTarget ? digestOf(target, s) : TableDigest{};
        out.append({s.name, a.rows, b.rows, a.rows == b.rows && a.sum == b.sum});
    }
    return out;
}

} // namespace jxc::store
