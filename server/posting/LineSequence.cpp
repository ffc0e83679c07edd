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
    return scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE name = 'jxc_line_seq')")).toInt();
}

bool hasColumn(store::Database &db, const QString &table, const char *column)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE name = '%2'")
                          .arg(table, QString::fromLatin1(column)))
        .toInt();
}

// Numbers the lines already stored in the order the postings followed so far.
void numberStoredLines(store::Database &db, const std::vector<LineTable> &tables)
{
    QStringList parts;
    for (const LineTable &t : tables)
        parts << QStringLiteral("SELECT %1 AS t, M.rowid AS r, coalesce(M.RQ, Z.RQ) AS d, M.HH AS hh "
                                "FROM %2 M LEFT JOIN %3 Z ON Z.ID = M.ZBID")
                     .arg(t.rule)
                     .arg(t.lines, t.header);
    run(db, QStringLiteral("CREATE TEMP TABLE jxc_numbering (t INTEGER, r INTEGER, n INTEGER, PRIMARY KEY (t, r)) "
                           "WITHOUT ROWID"));
    run(db, QStringLiteral("INSERT INTO temp.jxc_numbering SELECT t, r, row_number() OVER (ORDER BY d, r, hh, t) "
                           "FROM (%1)")
                .arg(parts.join(QLatin1String(" UNION ALL "))));
    for (const LineTable &t : tables)
        run(db, QStringLiteral("UPDATE %1 SET %2 = (SELECT n FROM temp.jxc_numbering WHERE t = %3 AND r = %1.rowid)")
                    .arg(t.lines, QString::fromLatin1(kSequenceColumn))
                    .arg(t.rule));
    run(db, QStringLiteral("INSERT INTO jxc_line_seq (n) SELECT count(*) FROM temp.jxc_numbering"));
    run(db, QStringLiteral("DROP TABLE temp.jxc_numbering"));
}


// Numbers each inserted line from the counter.
void createTriggers(store::Database &db, const std::vector<LineTable> &tables)
{
    for (const LineTable &t : tables)
        run(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS jxc_seq_%1 AFTER INSERT ON %1 BEGIN "
                               "UPDATE jxc_line_seq SET n = n + 1; "
                               "UPDATE %1 SET %2 = (SELECT n FROM jxc_line_seq) WHERE rowid = NEW.rowid; END")
                    .arg(t.lines, QString::fromLatin1(kSequenceColumn)));
}

} // namespace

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
        // A copy of another database has the sequence but no triggers of this file yet.
        if (db.backend() == store::Backend::Sqlite && !scalar(db, QStringLiteral(
                "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'jxc\\_seq\\_%' ESCAPE '\\'")).toInt())
            createTriggers(db, lineTables());
        return;
    }
    store::Transaction transaction(db);
    if (hasSequence(db))
        return; // another connection gave it meanwhile
    const std::vector<LineTable> tables = lineTables();
    run(db, lineSequenceTable().definition);
    for (const LineTable &t : tables)
        if (!hasColumn(db, t.lines, kSequenceColumn))
            run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(t.lines, QString::fromLatin1(kSequenceColumn)));
    numberStoredLines(db, tables);
    createTriggers(db, tables);
    // Positions kept after each goods' last event were row numbers of single tables.
    run(db, QStringLiteral("DROP TABLE IF EXISTS jxc_goods_cost"));
    transaction.commit();
}

} // namespace jxc::posting
