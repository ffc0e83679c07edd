// Storage rules that no write path can break: yes/no values are 0 or 1, document
// dates carry no time, text compares without letter case and in pinyin order.
#include "StoreTestSupport.h"
#include "TextOrderCases.h"

#include "server/store/JetCollation.h"
#include "server/store/SchemaDdl.h"

#include <QRandomGenerator>
#include <QtTest>

using jxc::ServiceError;
using jxc::schema::Type;
using jxc::store::Database;
using namespace storetest;

namespace {

// A column together with the table it belongs to. readBack needs both names to build its query.
struct ColumnRef {
    const jxc::schema::Table *table;
    const jxc::schema::Column *column;
};

// Walks every table of the catalogue and keeps the stored columns that pass accept. The tests skip
// when the list comes back empty, so a catalogue without such columns still passes.
QList<ColumnRef> columnsWhere(bool (*accept)(const jxc::schema::Column &))
{
    QList<ColumnRef> out;
    for (const auto &t : jxc::schema::Catalogue::instance().tables())
        for (const auto &c : t.columns)
            if (c.isStored() && accept(c))
                out.append({&t, &c});
    return out;
}

// Table and column names are spliced into the statement in double quotes, and only the rowid is
// bound. The value therefore comes back as the store holds it, after any conversion made on the
// way in.
QVariant readBack(Database &db, const ColumnRef &ref, qint64 rowid)
{
    return value(db, QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = ?").arg(ref.column->name, ref.table->name),
                 {rowid});
}

// The temporary table is created once per connection and emptied on each call, so the helper can
// be called repeatedly on one database. ORDER BY uses the column's declared JET collation.
// Duplicate words stay as separate rows.
QStringList sortedByCollation(Database &db, const QStringList &words)
{
    run(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS w (x TEXT COLLATE JET)"));
    run(db, QStringLiteral("DELETE FROM w"));
    for (const QString &word : words)
        run(db, QStringLiteral("INSERT INTO w VALUES (?)"), {word});
    QStringList out;
    for (const auto &row : run(db, QStringLiteral("SELECT x FROM w ORDER BY x")))
        out << row[0].toString();
    return out;
}

} // namespace

class StorageRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void yesNoIsZeroOrOne_data();
    void yesNoIsZeroOrOne();
    void yesNoRefusesText();
    void documentDatesDropTheTime_data();
    void documentDatesDropTheTime();
    void datesRefuseText();
    void rowWithoutIdIsNumbered();
    void collationEquality_data();
    void collationEquality();
    void collationOrder_data();
    void collationOrder();
    void keysIgnoreLetterCase();
    void asciiFastPathAgreesWithLocale();
    void sqlOrderAgreesWithLocaleOnMixedText();
};

void StorageRulesTest::yesNoIsZeroOrOne_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<qint64>("stored");
    // Any nonzero value becomes 1, including Jet's -1 for true, 7, 0.5 and the text '-1'. Null is
    // stored as 0, not as Null.
    QTest::newRow("Jet true -1") << QVariant(qint64(-1)) << qint64(1);
    QTest::newRow("1") << QVariant(qint64(1)) << qint64(1);
    QTest::newRow("0") << QVariant(qint64(0)) << qint64(0);
    QTest::newRow("7") << QVariant(qint64(7)) << qint64(1);
    QTest::newRow("0.5") << QVariant(0.5) << qint64(1);
    QTest::newRow("Null") << QVariant() << qint64(0);
    QTest::newRow("text '-1'") << QVariant(QStringLiteral("-1")) << qint64(1);
}

void StorageRulesTest::yesNoIsZeroOrOne()
{
    QFETCH(QVariant, written);
    QFETCH(qint64, stored);
    const auto columns = columnsWhere([](const jxc::schema::Column &c) { return c.type == Type::YesNo; });
    if (columns.isEmpty())
        QSKIP("no yes/no column in the catalogue yet");
    auto db = Database::openInMemory();
    // Raised after each row so that every insertRow call in the loop gets a different seed.
    int seed = 1;
    for (const ColumnRef &ref : columns) {
        // Written by an insert ...
        const qint64 rowid = insertRow(*db, *ref.table, {{QLatin1String(ref.column->name), written}}, seed++);
        QCOMPARE(readBack(*db, ref, rowid), QVariant(stored));
        // ... and by an update.
        run(*db, QStringLiteral("UPDATE \"%1\" SET \"%2\" = 0 WHERE rowid = ?").arg(ref.table->name, ref.column->name),
            {rowid});
        run(*db, QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE rowid = ?").arg(ref.table->name, ref.column->name),
            {written, rowid});
        QCOMPARE(readBack(*db, ref, rowid), QVariant(stored));
    }
}

void StorageRulesTest::yesNoRefusesText()
{
    const auto columns = columnsWhere([](const jxc::schema::Column &c) { return c.type == Type::YesNo; });
    if (columns.isEmpty())
        QSKIP("no yes/no column in the catalogue yet");
    auto db = Database::openInMemory();
    const ColumnRef ref = columns.first();
    try {
        // Non-numeric text must be refused with Jet's "Data type mismatch" error rather than
        // converted the way the text '-1' is.
        insertRow(*db, *ref.table, {{QLatin1String(ref.column->name), QStringLiteral("是")}});
        QFAIL("text stored in a yes/no column");
    } catch (const ServiceError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Data type mismatch")), qPrintable(e.message()));
    }
}

void StorageRulesTest::documentDatesDropTheTime_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("stored");
    // Dates are serial days counted from 1899-12-30, with the fraction as the time of day.
    // 45382.75 is 18:00 on 2024-03-31; dropping the fraction stores 45382.0. An integer is stored
    // as the same double.
    QTest::newRow("afternoon of 2024-03-31") << QVariant(45382.75) << QVariant(45382.0);
    QTest::newRow("just before midnight") << QVariant(45382.9999) << QVariant(45382.0);
    QTest::newRow("date only") << QVariant(45382.0) << QVariant(45382.0);
    QTest::newRow("integer") << QVariant(qint64(45382)) << QVariant(45382.0);
    QTest::newRow("zero is 1899-12-30") << QVariant(0.25) << QVariant(0.0);
    QTest::newRow("Null stays Null") << QVariant() << QVariant();
}

void StorageRulesTest::documentDatesDropTheTime()
{
    QFETCH(QVariant, written);
    QFETCH(QVariant, stored);
    const auto columns = columnsWhere(jxc::store::isDateOnlyColumn);
    if (columns.isEmpty())
        QSKIP("no document date in the catalogue yet");
    auto db = Database::openInMemory();
    int seed = 1;
    for (const ColumnRef &ref : columns) {
        // A required column cannot take Null, so the Null row is tested only on optional dates.
        if (ref.column->required && !written.isValid())
            continue;
        const qint64 rowid = insertRow(*db, *ref.table, {{QLatin1String(ref.column->name), written}}, seed++);
        QCOMPARE(readBack(*db, ref, rowid), stored);
        run(*db, QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE rowid = ?").arg(ref.table->name, ref.column->name),
            {written, rowid});
        QCOMPARE(readBack(*db, ref, rowid), stored);
    }
}

void StorageRulesTest::datesRefuseText()
{
    const auto columns = columnsWhere(jxc::store::isDateOnlyColumn);
    if (columns.isEmpty())
        QSKIP("no document date in the catalogue yet");
    auto db = Database::openInMemory();
    try {
        insertRow(*db, *columns.first().table, {{QLatin1String(columns.first().column->name), QStringLiteral("2024-03-01")}});
        QFAIL("text stored in a date column");
    } catch (const ServiceError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Data type mismatch")), qPrintable(e.message()));
    }
}

void StorageRulesTest::rowWithoutIdIsNumbered()
{
    const auto *users = jxc::schema::Catalogue::instance().table(u"AppUser");
    if (!users)
        QSKIP("AppUser not in the catalogue yet");
    auto db = Database::openInMemory();
    run(*db, QStringLiteral("INSERT INTO AppUser (uCode, uName) VALUES ('SYS', '管理员')"));
    // With no ID given, the first row is numbered 1. After an explicit ID of 5, the next row gets
    // 6, so numbering continues from the largest ID present.
    QCOMPARE(value(*db, QStringLiteral("SELECT ID FROM AppUser WHERE uCode = 'SYS'")), QVariant(qint64(1)));
    run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode) VALUES (5, 'A')"));
    run(*db, QStringLiteral("INSERT INTO AppUser (uCode) VALUES ('B')"));
    QCOMPARE(value(*db, QStringLiteral("SELECT ID FROM AppUser WHERE uCode = 'B'")), QVariant(qint64(6)));
}

void StorageRulesTest::collationEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("login code in other case") << "SYS" << "sys" << true;
    QTest::newRow("mixed case code") << "BjDx01" << "bjdx01" << true;
    QTest::newRow("different codes") << "bjdx" << "bjdy" << false;
    QTest::newRow("Chinese equal") << "北京大学" << "北京大学" << true;
    QTest::newRow("Chinese different") << "北京" << "背景" << false;
    // Letter case is ignored, but an empty string and a single space still compare unequal.
    QTest::newRow("empty is not blank") << "" << " " << false;
}

void StorageRulesTest::collationEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    auto db = Database::openInMemory();
    // The comparison yields 1 or 0, which toBool turns into the expected flag.
    QCOMPARE(value(*db, QStringLiteral("SELECT ? = ? COLLATE JET"), {a, b}).toBool(), equal);
}

void StorageRulesTest::collationOrder_data()
{
    // The shared order cases supply both the words and the order they are expected to sort into.
    addTextOrderRows();
}

void StorageRulesTest::collationOrder()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    auto db = Database::openInMemory();
    QCOMPARE(sortedByCollation(*db, words), expected);
}

void StorageRulesTest::keysIgnoreLetterCase()
{
    auto db = Database::openInMemory();
    const auto *users = jxc::schema::Catalogue::instance().table(u"AppUser");
    if (!users)
        QSKIP("AppUser not in the catalogue yet");
    run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode, uName) VALUES (1, 'SYS', '管理员')"));
    QCOMPARE(value(*db, QStringLiteral("SELECT uName FROM AppUser WHERE uCode = 'sys'")).toString(),
             QStringLiteral("管理员"));
    // uCode compares without case, so 'Sys' collides with the existing 'SYS' and the insert fails
    // with a ServiceError.
    QVERIFY_THROWS_EXCEPTION(ServiceError, run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode) VALUES (2, 'Sys')")));
}

void StorageRulesTest::asciiFastPathAgreesWithLocale()
{
    // A fixed seed makes every run test the same 5000 pairs, so a failure repeats.
    QRandomGenerator random(7);
    // Limited to ASCII characters. `sizeof kAlphabet - 1` leaves out the terminating NUL when an
    // index is picked.
    static const char kAlphabet[] = "aAbByYzZ019 -_.,'()[]#%&*+/:;<=>?@^`{|}~\"\\!$";
    auto randomText = [&] {
        QString s;
        // bounded's upper bound is exclusive, so strings are 0 to 7 characters long and include
        // empty ones.
        const int n = int(random.bounded(0, 8));
        for (int k = 0; k < n; ++k)
            s.append(QLatin1Char(kAlphabet[random.bounded(int(sizeof kAlphabet - 1))]));
        return s;
    };
    for (int k = 0; k < 5000; ++k) {
        const QString a = randomText(), b = randomText();
        // The exact return values must match, not just their signs.
        QVERIFY2(jxc::store::compareJetText(a, b) == jxc::store::compareJetTextSlow(a, b),
                 qPrintable(QStringLiteral("'%1' vs '%2'").arg(a, b)));
    }
}

void StorageRulesTest::sqlOrderAgreesWithLocaleOnMixedText()
{
    // The connection's cached sort keys give the same order as comparing afresh.
    QRandomGenerator random(11);
    // Mixes ASCII, Chinese and a fullwidth Ａ, so the sort exercises the locale comparison. Words
    // of 0 to 4 characters may repeat or be empty.
    const QString alphabet = QStringLiteral("aBz09 -北京上海天津王张李啊Ａ");
    QStringList words;
    for (int k = 0; k < 400; ++k) {
        QString s;
        for (int n = int(random.bounded(0, 5)); n > 0; --n)
            s += alphabet[int(random.bounded(int(alphabet.size())))];
        words << s;
    }
    auto db = Database::openInMemory();
    const QStringList sorted = sortedByCollation(*db, words);
    // The size check shows no row was lost. Each adjacent pair is then checked with a fresh
    // comparison, which allows equal neighbours.
    QCOMPARE(sorted.size(), words.size());
    for (int i = 1; i < sorted.size(); ++i)
        QVERIFY2(jxc::store::compareJetTextSlow(sorted[i - 1], sorted[i]) <= 0,
                 qPrintable(QStringLiteral("'%1' before '%2'").arg(sorted[i - 1], sorted[i])));
}

QTEST_GUILESS_MAIN(StorageRulesTest)
#include "tst_storage_rules.moc"
