// RowStore and TextPool on their own: values of every kind read back exactly
// across block boundaries, a column widens or boxes without losing what it
// held, texts are kept once while that pays, copies and added columns.

#include "data/RowStore.h"
#include "data/TextPool.h"

#include <QTest>

using namespace jxc;
using namespace jxc::data;
using Kind = RowStore::Kind;

namespace {

// Exactly the same value: type, content and, for dates, the time config.
bool same(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId() || a.isValid() != b.isValid())
        return false;
    if (a.typeId() == QMetaType::QDateTime && a.toDateTime().timeSpec() != b.toDateTime().timeSpec())
        return false;
    return a == b;
}

QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// The value of column `kind` in row r of the mixed fixture: Null every seventh row.
QVariant sample(Kind kind, int r)
{
    if (r % 7 == 3)
        return QVariant();
    switch (kind) {
    case Kind::Integer: return qint64(r) * 1000 - 5;
    case Kind::Double: return r / 8.0 - 3;
    case Kind::Date: return utc(2020, 1, 1).addDays(r - 2000);
    case Kind::YesNo: return r % 3 == 0;
    case Kind::Text: return r % 2 ? QStringLiteral("个") : QStringLiteral("H%1 螺栓").arg(r);
    case Kind::Boxed: return QStringLiteral("x%1").arg(r);
    }
    return QVariant();
}

const std::vector<Kind> kAllKinds{Kind::Integer, Kind::Double, Kind::Date, Kind::YesNo, Kind::Text, Kind::Boxed};

} // namespace

class RowStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesAcrossBlocks();
    void changesKeepTheRest_data();
    void changesKeepTheRest();
    void copiesAndAddedColumns();
    void textsKeptOnceWhileThatPays();
    void longTexts_data();
    void longTexts();
};

// 2,500 rows through the appender, as a fetch brings them: the first block
// grows, later ones are added; every value reads back boxed and unboxed.
void RowStoreTest::valuesAcrossBlocks()
{
    RowStore store;
    store.reset(kAllKinds);
    const int rows = 2500;
    for (int start = 0; start < rows; start += 50) {
        RowStore::Appender appender(store);
        for (int r = start; r < start + 50; ++r) {
            for (Kind kind : kAllKinds)
                appender.add(sample(kind, r));
            appender.endRow();
        }
        QCOMPARE(appender.rowsAdded(), 50);
    }
    QCOMPARE(store.rowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < int(kAllKinds.size()); ++c) {
            const QVariant expected = sample(kAllKinds[size_t(c)], r);
            QVERIFY2(same(store.value(r, c), expected), qPrintable(QStringLiteral("row %1 column %2").arg(r).arg(c)));
            QCOMPARE(store.isNull(r, c), !expected.isValid());
        }
        if (r % 7 == 3)
            continue;
        QCOMPARE(store.integer(r, 0), sample(Kind::Integer, r).toLongLong());
        QCOMPARE(store.number(r, 1), sample(Kind::Double, r).toDouble());
        QCOMPARE(store.dateTime(r, 2), sample(Kind::Date, r).toDateTime().toMSecsSinceEpoch());
        QCOMPARE(store.boolean(r, 3), sample(Kind::YesNo, r).toBool());
        QCOMPARE(QString::fromUtf8(store.text(r, 4)), sample(Kind::Text, r).toString());
    }
    QCOMPARE(store.kind(0), Kind::Integer); // nothing here needed more than the kind gives
    QCOMPARE(store.kind(2), Kind::Date);

    // A short row leaves its missing columns Null; values past the last are dropped.
    RowStore::Appender appender(store);
    appender.addRow({qint64(1)});
    appender.addRow({qint64(2), 1.0, QVariant(), true, QStringLiteral("a"), 7, QStringLiteral("extra")});
    QVERIFY(store.isNull(rows, 1) && store.isNull(rows, 5));
    QVERIFY(same(store.value(rows + 1, 5), QVariant(7)));
}

// A value the column's kind cannot hold as it is: earlier rows keep their
// values and the new one reads back exactly as written.
void RowStoreTest::changesKeepTheRest_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<int>("becomes");
    const int integer = int(Kind::Integer), date = int(Kind::Date), boxed = int(Kind::Boxed);
    QTest::newRow("integer past 32 bits") << integer << QVariant(qint64(1) << 40) << integer;
    QTest::newRow("negative integer past 32 bits") << integer << QVariant(-(qint64(1) << 33)) << integer;
    QTest::newRow("date with a time of day") << date << QVariant(utc(2024, 2, 29, 13, 45, 10)) << date;
    QTest::newRow("date before 1970 with a time") << date << QVariant(utc(1899, 12, 30, 6)) << date;
    QTest::newRow("int, not qint64") << integer << QVariant(int(5)) << boxed;
    QTest::newRow("double in an integer column") << integer << QVariant(2.5) << boxed;
    QTest::newRow("integer in a double column") << int(Kind::Double) << QVariant(qint64(2)) << boxed;
    QTest::newRow("local date") << date << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::LocalTime)) << boxed;
    QTest::newRow("invalid date") << date << QVariant(QDateTime()) << boxed;
    QTest::newRow("QDate") << date << QVariant(QDate(2024, 1, 1)) << boxed;
    QTest::newRow("number in a yes/no column") << int(Kind::YesNo) << QVariant(qint64(1)) << boxed;
    QTest::newRow("lone surrogate") << int(Kind::Text) << QVariant(QString(QChar(0xD800))) << boxed;
}

void RowStoreTest::changesKeepTheRest()
{
    QFETCH(int, kind);
    QFETCH(QVariant, written);
    QFETCH(int, becomes);
    RowStore store;
    store.reset({Kind(kind)});
    RowStore::Appender appender(store);
    for (int r = 0; r < 1500; ++r)
        appender.addRow({sample(Kind(kind), r)});
    store.setValue(1200, 0, written);
    QCOMPARE(int(store.kind(0)), becomes);
    QVERIFY(same(store.value(1200, 0), written));
    for (int r : {0, 3, 17, 1023, 1024, 1199, 1201, 1499})
        QVERIFY2(same(store.value(r, 0), sample(Kind(kind), r)), qPrintable(QString::number(r)));
    store.setValue(1200, 0, QVariant());
    QVERIFY(store.isNull(1200, 0));
}

// What edit backups, old values and inserts rely on.
void RowStoreTest::copiesAndAddedColumns()
{
    RowStore store;
    store.reset(kAllKinds);
    RowStore::Appender appender(store);
    for (int r = 0; r < 1100; ++r) {
        for (Kind kind : kAllKinds)
            appender.add(sample(kind, r));
        appender.endRow();
    }
    const int copy = store.appendCopy(5);
    store.copyRow(3, 1050); // a row of Nulls over one with values, into a later block
    const int blank = store.appendRow();
    const int added = store.addColumn(Kind::Double);
    for (int c = 0; c < int(kAllKinds.size()); ++c) {
        QVERIFY(same(store.value(copy, c), sample(kAllKinds[size_t(c)], 5)));
        QVERIFY(store.isNull(1050, c));
        QVERIFY(store.isNull(blank, c));
    }
    for (int r : {0, 1023, 1024, copy})
        QVERIFY(store.isNull(r, added));
    store.setValue(copy, added, 1.5);
    QVERIFY(same(store.value(copy, added), QVariant(1.5)));
}

void RowStoreTest::textsKeptOnceWhileThatPays()
{
    TextPool units;
    const quint32 ge = *units.add(u8"个");
    QCOMPARE(*units.add(u8"箱"), *units.add(u8"箱"));
    for (int i = 0; i < 10000; ++i)
        QCOMPARE(*units.add(i % 2 ? u8"个" : u8"箱"), i % 2 ? ge : *units.add(u8"箱"));
    QVERIFY(units.deduplicating());
    QCOMPARE(*units.add(""), TextPool::kEmpty);
    QCOMPARE(units.at(TextPool::kEmpty).size(), 0);

    // Codes that never repeat: the pool stops looking, and every text still reads back.
    TextPool codes;
    std::vector<quint32> refs;
    const auto code = [](int i) { return QByteArray("H").append(QByteArray::number(i)); };
    for (int i = 0; i < 20000; ++i)
        refs.push_back(*codes.add(code(i)));
    QVERIFY(!codes.deduplicating());
    for (int i = 0; i < 20000; i += 997) {
        const QUtf8StringView stored = codes.at(refs[size_t(i)]);
        QCOMPARE(QByteArray(stored.data(), stored.size()), code(i));
    }
}

void RowStoreTest::longTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("4,000 bytes") << QString(4000, u'x');
    QTest::newRow("2,000 Chinese characters") << QString(2000, QChar(0x87BA));
    QTest::newRow("past a pool block") << QString(70000, u'y');
    QTest::newRow("127 and 128 bytes") << QString(127, u'a') + u'|' + QString(128, u'b');
}

void RowStoreTest::longTexts()
{
    QFETCH(QString, text);
    RowStore store;
    store.reset({Kind::Text});
    RowStore::Appender appender(store);
    for (int r = 0; r < 40; ++r)
        appender.addRow({r % 2 ? text : QStringLiteral("short %1").arg(r)});
    QCOMPARE(store.kind(0), Kind::Text);
    for (int r = 0; r < 40; ++r)
        QCOMPARE(store.value(r, 0).toString(), r % 2 ? text : QStringLiteral("short %1").arg(r));
}

QTEST_GUILESS_MAIN(RowStoreTest)
#include "tst_rowstore.moc"
