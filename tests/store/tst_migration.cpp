// Copies of a whole database: from an SQLite file to the run's back end and back
// gives the same rows, table by table, with the postings' own data (starting values
// of goods, line sequence) and figures the check finds clean; a target that holds
// data is refused unless replaced; a copy that fails leaves the target as it was.
#include "DemoBooks.h"
#include "TestDatabases.h"

#include "server/store/Migration.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace jxc;

namespace {

store::MigrationOptions keptOptions()
{
    store::MigrationOptions options;
    options.keptTables = posting::keptTables();
    options.keptColumns = posting::keptColumns();
    return options;
}

void copy(store::Database &from, store::Database &to, store::MigrationOptions options = keptOptions())
{
    posting::prepareCopyTarget(to);
    store::copyDatabase(from, to, options);
}

// The tables whose rows differ, with their counts; empty when every table agrees.
QStringList differing(store::Database &a, store::Database &b)
{
    QStringList out;
    for (const store::TableComparison &c : store::compareDatabases(a, b, keptOptions()))
        if (!c.sameRows)
            out << QStringLiteral("%1 %2/%3").arg(c.table).arg(c.sourceRows).arg(c.targetRows);
    return out;
}

// The postings find nothing to mend, and a line added to a copied sale is numbered
// after the copied ones and posts.
void checkAndAddALine(store::Database &db)
{
    const QList<CheckDifference> diffs = posting::checkDatabase(db, false);
    for (const CheckDifference &d : diffs.mid(0, 10))
        qWarning() << d.table << d.key << d.column << d.stored << d.expected;
    QCOMPARE(diffs.size(), 0);
    jet::Engine engine(db);
    store::Transaction t(db);
    engine.execute(QStringLiteral("insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ) "
                                  "select top 1 ZBID, 99, RQ, CKID, HPID, 1, DJ from XSKD"));
    t.commit();
    store::StatementPtr st = db.statement(QStringLiteral("SELECT jxc_seq > (SELECT max(jxc_seq) FROM XSKD "
                                                         "WHERE HH <> 99) FROM XSKD WHERE HH = 99"));
    QVERIFY(st->next());
    QCOMPARE(st->integer(0), 1);
    QCOMPARE(posting::checkDatabase(db, false).size(), 0);
}

qint64 rowsOf(store::Database &db, const char *table)
{
    store::StatementPtr st = db.statement(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    return st->next() ? st->integer(0) : -1;
}

} // namespace

class MigrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_books = m_dir.filePath(QStringLiteral("books.jxc"));
        auto db = store::Database::open(m_books);
        QVERIFY(testdb::writeDemo(*db, 0.05, 1).documents > 0);
        QCOMPARE(posting::checkDatabase(*db, false).size(), 0);
    }

    void thereAndBackGivesTheSameRows()
    {
        auto source = store::Database::open(m_books);
        auto middle = store::Database::open(testdb::newDatabaseLocation(m_dir.filePath(QStringLiteral("middle.jxc"))));
        auto back = store::Database::open(m_dir.filePath(QStringLiteral("back.jxc")));
        copy(*source, *middle);
        QCOMPARE(differing(*source, *middle), QStringList());
        copy(*middle, *back);
        QCOMPARE(differing(*source, *back), QStringList());
        QVERIFY(rowsOf(*back, "XSKD") > 0);
        QVERIFY(rowsOf(*back, "jxc_goods_start") > 0);
        // Each copy's figures agree with its documents, and it goes on numbering and
        // posting new lines (the middle one on the back end of the run).
        checkAndAddALine(*back);
        checkAndAddALine(*middle);
    }

    void targetWithDataIsReplacedOnlyWhenAsked()
    {
        auto source = store::Database::open(m_books);
        auto target = store::Database::open(testdb::newDatabaseLocation(m_dir.filePath(QStringLiteral("full.jxc"))));
        {
            store::Transaction t(*target);
            target->exec("INSERT INTO DQ (ID, MC) VALUES (999, 'kept')");
            t.commit();
        }
        try {
            copy(*source, *target);
            QFAIL("a target holding data was overwritten");
        } catch (const ServiceError &e) {
            QCOMPARE(e.kind(), ServiceError::Refused);
        }
        QCOMPARE(rowsOf(*target, "DQ"), 1);
        store::MigrationOptions replace = keptOptions();
        replace.replace = true;
        copy(*source, *target, replace);
        QCOMPARE(differing(*source, *target), QStringList());
    }

    void failedCopyLeavesTheTargetAsItWas()
    {
        auto source = store::Database::open(m_books);
        auto target = store::Database::open(testdb::newDatabaseLocation(m_dir.filePath(QStringLiteral("broken.jxc"))));
        store::MigrationOptions options = keptOptions();
        int tablesWithRows = 0;
        options.progress = [&](const QString &, qint64 copied, qint64 total) {
            if (total > 0 && copied == total && ++tablesWithRows == 5)
                throw ServiceError(QStringLiteral("interrupted"));
        };
        QVERIFY_THROWS_EXCEPTION(ServiceError, copy(*source, *target, options));
        QCOMPARE(target->transactionDepth(), 0);
        QCOMPARE(store::businessRows(*target), 0);
        // and a later copy runs whole
        copy(*source, *target);
        QCOMPARE(differing(*source, *target), QStringList());
    }

private:
    QTemporaryDir m_dir;
    QString m_books;
};

QTEST_GUILESS_MAIN(MigrationTest)
#include "tst_migration.moc"
