#include "server/posting/LineSequence.h"

#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <QStringList>
#include <vector>

namespace jxc::posting {

namespace {

struct LineTable {
    QString lines, header;
    int rule; // the first stock rule of the table: its place among a day's events until now
};

std::vector<LineTable> lineTables()
{
    std::vector<LineTable> out;
    const auto rules = stockRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        const QString lines = QString::fromLatin1(rules[i].lines);
        bool seen = false;
        for (const LineTable &t : out)
            seen = seen || t.lines == lines;
        if (!seen)
            out.push_back({lines, QString::fromLatin1(rules[i].header), int(i)});
    }
    return out;
}

bool hasSequence(store::Database &db)
{
    return store::tableExists(db, QStringLiteral("jxc_line_seq"));
}

bool hasTriggers(store::Database &db)
{
    return scalar(db, onPostgres(db) ? QStringLiteral("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal "
                                                      "AND tgname LIKE 'jxc\\_seq\\_%'")
                                     : QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' "
                                                      "AND name LIKE 'jxc\\_seq\\_%' ESCAPE '\\'"))
        .toInt();
}

// Numbers the lines already stored in the order the postings followed so far.
void numberStoredLines(store::Database &db, const std::vector<LineTable> &tables)
{
    // The row's place in its table: SQLite's rowid, PostgreSQL's physical row (stable
    // within this transaction, which changes nothing else).
    const QString row = onPostgres(db) ? QStringLiteral("ctid") : QStringLiteral("rowid");
    QStringList parts;
    for (const LineTable &t : tables)
        parts << QStringLiteral("SELECT %1 AS t, M.%4 AS r, coalesce(M.RQ, Z.RQ) AS d, M.HH AS hh "
                                "FROM %2 M LEFT JOIN %3 Z ON Z.ID = M.ZBID")
                     .arg(t.rule)
                     .arg(t.lines, t.header, row);
    run(db, onPostgres(db) ? QStringLiteral("CREATE TEMP TABLE jxc_numbering (t INTEGER, r tid, n BIGINT)")
                           : QStringLiteral("CREATE TEMP TABLE jxc_numbering (t INTEGER, r INTEGER, n INTEGER, "
                                            "PRIMARY KEY (t, r)) WITHOUT ROWID"));
    run(db, QStringLiteral("INSERT INTO jxc_numbering SELECT t, r, row_number() OVER (ORDER BY d, r, hh, t) "
                           "FROM (%1) AS s")
                .arg(parts.join(QLatin1String(" UNION ALL "))));
    for (const LineTable &t : tables)
        run(db, QStringLiteral("UPDATE %1 SET %2 = (SELECT n FROM jxc_numbering WHERE t = %3 AND r = %1.%4)")
                    .arg(t.lines, QString::fromLatin1(kSequenceColumn))
                    .arg(t.rule)
                    .arg(row));
    run(db, QStringLiteral("INSERT INTO jxc_line_seq (n) SELECT count(*) FROM jxc_numbering"));
    run(db, QStringLiteral("DROP TABLE jxc_numbering"));
}


// Numbers each inserted line from the counter. On PostgreSQL the number is given
// before the row is stored, so that the capture of the insert sees it, and a line
// that brings its own (copied from another database) keeps it.
void createTriggers(store::Database &db, const std::vector<LineTable> &tables)
{
    if (onPostgres(db)) {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION jxc_seq_next() RETURNS trigger LANGUAGE plpgsql AS $$ "
                               "BEGIN IF NEW.%1 IS NULL THEN UPDATE jxc_line_seq SET n = n + 1 RETURNING n INTO NEW.%1; "
                               "END IF; RETURN NEW; END $$")
                    .arg(QString::fromLatin1(kSequenceColumn))
                    .toUtf8()
                    .constData());
        for (const LineTable &t : tables)
            db.exec(QStringLiteral("CREATE OR REPLACE TRIGGER jxc_seq_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                   "EXECUTE FUNCTION jxc_seq_next()")
                        .arg(t.lines)
                        .toUtf8()
                        .constData());
        return;
    }
    for (const LineTable &t : tables)
        run(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS jxc_seq_%1 AFTER INSERT ON %1 BEGIN "
                               "UPDATE jxc_line_seq SET n = n + 1; "
                               "UPDATE %1 SET %2 = (SELECT n FROM jxc_line_seq) WHERE rowid = NEW.rowid; END")
                    .arg(t.lines, QString::fromLatin1(kSequenceColumn)));
}

} // namespace

QString lineIdentity(const store::Database &db)
{
    return onPostgres(db) ? QString::fromLatin1(kSequenceColumn) : QStringLiteral("rowid");
}

store::KeptTable lineSequenceTable()
{
    return {QStringLiteral("jxc_line_seq"), {QStringLiteral("n")},
            QStringLiteral("CREATE TABLE IF NOT EXISTS jxc_line_seq (n INTEGER NOT NULL)")};
}

QList<store::KeptColumn> lineSequenceColumns()
{
    QList<store::KeptColumn> out;
    for (const LineTable &t : lineTables())
        out.append({t.lines, QString::fromLatin1(kSequenceColumn)});
    return out;
}

void dropLineSequenceTriggers(store::Database &db)
{
    if (db.backend() != store::Backend::Sqlite)
        return;
    for (const LineTable &t : lineTables())
        run(db, QStringLiteral("DROP TRIGGER IF EXISTS jxc_seq_%1").arg(t.lines));
}

void installLineSequence(store::Database &db)
{
    if (hasSequence(db)) {
        // A copy of another database has the sequence but no triggers of this one yet.
        if (!hasTriggers(db))
            createTriggers(db, lineTables());
        return;
    }
    store::Transaction transaction(db);
    if (hasSequence(db))
        return; // another connection gave it meanwhile
    const std::vector<LineTable> tables = lineTables();
    run(db, lineSequenceTable().definition);
    for (const LineTable &t : tables)
        if (!store::columnExists(db, t.lines, QString::fromLatin1(kSequenceColumn)))
            run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(t.lines, QString::fromLatin1(kSequenceColumn)));
    numberStoredLines(db, tables);
    createTriggers(db, tables);
    // Positions kept after each goods' last event were row numbers of single tables.
    run(db, QStringLiteral("DROP TABLE IF EXISTS jxc_goods_cost"));
    transaction.commit();
}

} // namespace jxc::posting
