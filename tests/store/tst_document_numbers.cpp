// Document numbers: unique among the real documents of each kind (ID > 0) under
// the text collation, repeated freely by the parties' opening items (ID <= 0);
// files of schema version 1 gain the rule when opened, unless their numbers
// already repeat.
#include "StoreTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using jxc::ServiceError;
using jxc::schema::Table;
using jxc::store::Database;
using namespace storetest;

namespace {

// Every table that carries a document number.
QList<const Table *> numberedTables()
{
    // A table counts as numbered when it has a DJBH column. The pointers point into the
    // catalogue's own table list.
    QList<const Table *> out;
    for (const Table &t : jxc::schema::Catalogue::instance().tables())
        if (t.column(u"DJBH"))
            out.append(&t);
    return out;
}

QString name(const Table *t) { return QString::fromLatin1(t->name); }

// Inserts (ID, DJBH) rows in order; an invalid ID leaves the numbering to the store.
void insertDocuments(Database &db, const Table &table, const QVariantList &ids, const QStringList &numbers)
{
    // Passes i + 1 as insertRow's last argument, so the rows of one call get 1, 2, 3 there.
    // numbers needs at least as many entries as ids.
    for (int i = 0; i < ids.size(); ++i)
        insertRow(db, table, {{QStringLiteral("ID"), ids[i]}, {QStringLiteral("DJBH"), numbers[i]}}, i + 1);
}

// Returns an empty array when the file cannot be opened, so two unreadable files would hash equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Lists indexes whose names end in "_partial", sorted for a stable order. The ESCAPE makes the
// underscore literal, because a bare _ in LIKE matches any one character.
QStringList partialIndexes(Database &db)
{
    QStringList out;
    for (const auto &row : run(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND "
                                                  "name LIKE '%\\_partial' ESCAPE '\\' ORDER BY name")))
        out << row[0].toString();
    return out;
}

// A file as an older version left it: without the unique number indexes of
// version 2, so its numbers may repeat.
void makeOldFile(const QString &path, const QString &table, const QVariantList &ids,
                        const QStringList &numbers, int version)
{
    // The order matters. The partial indexes are dropped first so repeated numbers can go in.
    // user_version is set last, so the next open treats the file as that version.
    auto db = Database::open(path);
    for (const QString &index : partialIndexes(*db))
        run(*db, QStringLiteral("DROP INDEX \"%1\"").arg(index));
    insertDocuments(*db, *jxc::schema::Catalogue::instance().table(table), ids, numbers);
    run(*db, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace

class DocumentNumbersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyDocumentHeaderIsNumbered();
    void numbersUniqueAmongRealDocuments_data();
    void numbersUniqueAmongRealDocuments();
    void versionOneFileOnOpen_data();
    void versionOneFileOnOpen();
};

// The sorted names of tables with DJBH must equal exactly these 17 headers. A DJBH column added to
// any other table fails this check.
void DocumentNumbersTest::everyDocumentHeaderIsNumbered()
{
    QStringList names;
    for (const Table *t : numberedTables())
        names << name(t);
    names.sort();
    QCOMPARE(names, QStringList({"CGDDZB", "CGFKZB", "CGSHZB", "CGTHZB", "CHTJZB", "CKDBZB", "CPJCZB", "FYKZZB",
                                 "KCPDZB", "LLZB", "QTKCBDZB", "QTSRZB", "TLZB", "XSDDZB", "XSKDZB", "XSSKZB",
                                 "XSTHZB"}));
}

void DocumentNumbersTest::numbersUniqueAmongRealDocuments_data()
{
    // The rows go in in order. Without statements the last insert is the write
    // tried; otherwise every row goes in and the statements (on table %1) are.
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("statements");
    QTest::addColumn<bool>("accepted");
    const QVariant none;
    QTest::newRow("new document with a used number") << QVariantList{1, 2} << QStringList{"A1", "A1"} << "" << false;
    QTest::newRow("used number in other letter case") << QVariantList{1, 2} << QStringList{"ab1", "AB1"} << "" << false;
    // The null QVariant ID lets the store assign the ID. The row is expected to be refused just
    // like a real document with a used number.
    QTest::newRow("document numbered by the store") << QVariantList{1, none} << QStringList{"A1", "A1"} << "" << false;
    // 'a1' differs from 'A1' only in letter case and must still collide.
    QTest::newRow("changed to a used number")
        << QVariantList{1, 2} << QStringList{"A1", "A2"} << "UPDATE %1 SET DJBH = 'a1' WHERE ID = 2" << false;
    // Moving ID -1 to 5 turns an opening item into a real document, which then collides with the
    // A1 of ID 1.
    QTest::newRow("opening item made a document")
        << QVariantList{1, -1} << QStringList{"A1", "A1"} << "UPDATE %1 SET ID = 5 WHERE ID = -1" << false;
    QTest::newRow("different numbers") << QVariantList{1, 2} << QStringList{"A1", "A2"} << "" << true;
    // IDs -1, -2 and 0 all count as opening items, so all three may share one number.
    QTest::newRow("opening items repeat theirs")
        << QVariantList{-1, -2, 0} << QStringList{"期初应收", "期初应收", "期初应收"} << "" << true;
    QTest::newRow("opening item beside a document") << QVariantList{1, -1} << QStringList{"A1", "A1"} << "" << true;
    // The order matters: ID 1 moves to A3 first, which frees A1 for ID 2. The reverse order would
    // collide on the first update.
    QTest::newRow("number freed by a change")
        << QVariantList{1, 2} << QStringList{"A1", "A2"}
        << "UPDATE %1 SET DJBH = 'A3' WHERE ID = 1; UPDATE %1 SET DJBH = 'A1' WHERE ID = 2" << true;
}

// Every numbered table is tried in the same in-memory database, with the same rows. Either the
// write goes through and accepted must be true, or a ServiceError saying "Key violation" arises
// and accepted must be false.
void DocumentNumbersTest::numbersUniqueAmongRealDocuments()
{
    QFETCH(QVariantList, ids);
    QFETCH(QStringList, numbers);
    QFETCH(QString, statements);
    QFETCH(bool, accepted);
    auto db = Database::openInMemory();
    for (const Table *table : numberedTables()) {
        // For ids {1, 2} without statements, before is 1: row 1 is inserted here, and row 2
        // becomes the tried write.
        const int before = statements.isEmpty() ? int(ids.size()) - 1 : int(ids.size());
        insertDocuments(*db, *table, ids.mid(0, before), numbers.mid(0, before));
        try {
            if (statements.isEmpty())
                insertDocuments(*db, *table, {ids.last()}, {numbers.last()});
            // %1 becomes the table name in every statement before the text is split on ';'.
            // SkipEmptyParts drops any empty piece, such as one after a trailing ';'.
            for (const QString &statement : statements.arg(name(table)).split(u';', Qt::SkipEmptyParts))
                run(*db, statement);
            QVERIFY2(accepted, qPrintable(name(table) + QStringLiteral(" took the write")));
        } catch (const ServiceError &e) {
            QVERIFY2(!accepted, qPrintable(name(table) + QStringLiteral(": ") + e.message()));
            QCOMPARE(e.message(), QStringLiteral("Key violation"));
        }
    }
}

void DocumentNumbersTest::versionOneFileOnOpen_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("refusal"); // part of the refusal; empty: upgraded
    QTest::newRow("distinct numbers upgraded")
        << 1 << "XSKDZB" << QVariantList{1, 2, -1, -2} << QStringList{"XS1", "XS2", "期初应收", "期初应收"} << "";
    QTest::newRow("repeated number refused")
        << 1 << "CGFKZB" << QVariantList{1, 2, 3} << QStringList{"FK1", "FK2", "FK2"} << "CGFKZB";
    QTest::newRow("repeat in other letter case refused")
        << 1 << "LLZB" << QVariantList{1, 2} << QStringList{"ll7", "LL7"} << "LLZB";
    // A version 0 file is refused even with a single, unrepeated number.
    QTest::newRow("version 0 still refused") << 0 << "LLZB" << QVariantList{1} << QStringList{"LL1"} << "无法升级";
}

// Builds the old file and hashes it. A refused open must leave the file byte for byte unchanged.
// An upgraded file must reach kSchemaVersion with one partial index per numbered table, keep every
// row, and refuse a used number afterwards.
void DocumentNumbersTest::versionOneFileOnOpen()
{
    QFETCH(int, version);
    QFETCH(QString, table);
    QFETCH(QVariantList, ids);
    QFETCH(QStringList, numbers);
    QFETCH(QString, refusal);
    // The temporary directory and the old file inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.jxc"));
    makeOldFile(path, table, ids, numbers, version);
    const QByteArray before = fileHash(path);

    if (!refusal.isEmpty()) {
        try {
            Database::open(path);
            QFAIL("the file was opened");
        } catch (const ServiceError &e) {
            QCOMPARE(e.kind(), ServiceError::Refused);
            // The message must contain the expected part, the file path and the fixed phrase.
            // Version 1 refusals must also name the repeated number, matched regardless of case,
            // since ll7 repeats as LL7.
            for (const QString &part : {refusal, path, QStringLiteral("未做任何改动")})
                QVERIFY2(e.message().contains(part), qPrintable(e.message()));
            if (version == 1)
                QVERIFY2(e.message().contains(numbers.last(), Qt::CaseInsensitive), qPrintable(e.message()));
        }
        // An unchanged hash shows the refused open wrote nothing to the file.
        QCOMPARE(fileHash(path), before);
        return;
    }
    auto db = Database::open(path);
    QCOMPARE(value(*db, QStringLiteral("PRAGMA user_version")).toInt(), jxc::schema::kSchemaVersion);
    QCOMPARE(partialIndexes(*db).size(), numberedTables().size()); // one per numbered table
    QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), int(ids.size()));
    try {
        // ID 99 is a real document, and numbers.first() belongs to the real document with ID 1, so
        // this insert must hit the new unique index.
        insertRow(*db, *jxc::schema::Catalogue::instance().table(table),
                  {{QStringLiteral("ID"), 99}, {QStringLiteral("DJBH"), numbers.first()}});
        QFAIL("a used number was taken after the upgrade");
    } catch (const ServiceError &e) {
        QCOMPARE(e.message(), QStringLiteral("Key violation"));
    }
}

QTEST_GUILESS_MAIN(DocumentNumbersTest)
#include "tst_document_numbers.moc"
