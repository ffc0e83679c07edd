// Local sorts of a dataset (AddIndexDef) against the in-process server: the
// whole list in the database's text order, numbers by value, Null below every
// value, equal rows in delivery order; kept across refresh, reopen and posts;
// removed, the delivery order comes back.

#include "data/DataModule.h"
#include "data/DataSetSort.h"
#include "data/DataError.h"
#include "server/net/LocalService.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace jxc;
using namespace jxc::data;

// Runs each sort against an in-process service over a database file in a temporary directory.
// initTestCase logs in, loads one region and 130 customers with repeated names, Null phones and
// descending codes, then builds the TData whose Kh dataset the tests use. init runs before every
// test: it closes Kh, drops any sort and its definitions, restores the joined query ordered by ID
// and reopens it, so each test starts from delivery order with only the first packet fetched.
// Tests sort with AddIndexDef and read rows back through column(). Expected orders come either
// from the server's ORDER BY or from the generated values.
class DataSetSortTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void ordersTheWholeList_data();
    void ordersTheWholeList();
    void textInTheDatabaseOrder();
    void nullBelowEveryValue();
    void equalRowsKeepDeliveryOrder();
    void keptAcrossRefreshAndReopen();
    void postedRowsTakeTheirPlace();
    void removedBringsBackDeliveryOrder();
    void secondSortRenamesTheIndex();
    void missingFieldIsRefused();

private:
    QStringList column(const QString &field);
    // Sends a statement straight to the service, so test rows are loaded and cleared without going
    // through a dataset.
    void sql(const QString &statement) { m_service->execute(ServerObject::Datas, QStringLiteral("pTmp"), statement); }

    // Members are destroyed in reverse order. The TData built on the service therefore goes before
    // the service, and the service goes before the temporary directory that holds its database
    // file.
    QTemporaryDir m_dir;
    std::unique_ptr<LocalService> m_service;
    std::unique_ptr<TData> m_data;
    // Refers to a dataset reached through m_data, so it must not be used once m_data is gone.
    DataSet *m_kh = nullptr;
};

namespace {
// Names in no order: Chinese, Latin in both cases, digits; some repeated.
const char *const kNames[] = {"张三", "阿里", "beta", "Alpha", "北京", "阿里", "zeta", "9号", "ALPHA", "中华", "比亚"};
} // namespace

void DataSetSortTest::initTestCase()
{
    m_service = std::make_unique<LocalService>(m_dir.filePath(QStringLiteral("data.db")));
    QCOMPARE(m_service->login(QStringLiteral("SYS"), QString(), QStringLiteral("test")).status, LoginResult::Ok);
    sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
    // 130 customers: more than two packets of 50.
    for (int i = 1; i <= 130; ++i) {
        // For i = 3, kNames[3 % 11] gives "Alpha" with no suffix because 3 % 3 == 0; i = 4 gives
        // "北京" plus "4". The repeats in kNames and the cycling suffix produce duplicate names.
        const QString name = QString::fromUtf8(kNames[i % std::size(kNames)]) + (i % 3 == 0 ? QString() : QString::number(i % 7));
        // Every tenth row (10, 20, … 130) gets a Null phone, 13 in all; the rest get '0' to '3'
        // from i % 4.
        const QString phone = i % 10 == 0 ? QStringLiteral("Null") : QStringLiteral("'%1'").arg(i % 4);
        // Each arg fills the lowest remaining placeholder, and arg(name, phone) fills %3 and %4
        // together. Codes run downward: i = 1 gives K0999 and i = 130 gives K0870, so code order
        // is the reverse of ID order. QCJE is a multiple of 10 from 0 to 100, with many repeats.
        sql(QStringLiteral("insert into KH (ID, BH, MC, DQID, DH, QCJE) values (%1, 'K%2', '%3', 1, %4, %5)")
                .arg(i)
                .arg(1000 - i, 4, 10, QLatin1Char('0'))
                .arg(name, phone)
                .arg((i * 37) % 11 * 10));
    }
    // Built only after all rows are in, on the logged-in service.
    m_data = std::make_unique<TData>(*m_service);
    m_kh = &m_data->dataSet(QStringLiteral("Kh"));
}

void DataSetSortTest::init()
{
    m_kh->close();
    // A sort survives close and open (see keptAcrossRefreshAndReopen), so it is removed here and
    // the definitions are cleared before the query is reset.
    AddIndexDef(*m_kh, QString(), QString());
    m_kh->setIndexDefs({});
    // Joined and ordered by K.ID, so delivery order is ascending ID. aDQMC and aSJJE are computed
    // columns of the result.
    m_kh->setCommandText(QStringLiteral("select K.*, D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE from KH K inner join DQ D "
                                        "on K.DQID=D.ID order by K.ID"));
    m_kh->open();
}

QStringList DataSetSortTest::column(const QString &field)
{
    QStringList out;
    const Field &f = m_kh->fieldByName(field);
    // Reads only the rows fetched so far; before a sort or fetchAll, that is less than all 130.
    for (int row = 0; row < m_kh->recordCount(); ++row) {
        const QVariant v = m_kh->valueAt(row, f);
        // An invalid QVariant is a Null field; the marker keeps it apart from an empty string.
        out << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
    }
    return out;
}

void DataSetSortTest::ordersTheWholeList_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("descFields");
    QTest::addColumn<QString>("orderBy");
    QTest::newRow("name") << "MC" << "" << "MC, ID";
    QTest::newRow("name descending") << "MC" << "MC" << "MC desc, ID";
    QTest::newRow("amount descending, then code") << "QCJE;BH" << "QCJE" << "QCJE desc, BH";
    QTest::newRow("phone, name descending") << "DH;MC" << "MC" << "DH, MC desc, ID";
}

void DataSetSortTest::ordersTheWholeList()
{
    QFETCH(QString, fields);
    QFETCH(QString, descFields);
    QFETCH(QString, orderBy);
    // Checked first to show that AddIndexDef fetches the remaining packets before sorting, which
    // is why recordCount then reaches 130.
    QVERIFY(!m_kh->isAllFetched()); // one packet so far
    AddIndexDef(*m_kh, fields, descFields);
    QCOMPARE(m_kh->recordCount(), 130);
    // The server's ORDER BY in the same collation gives the same order.
    DataSet &tmp = m_data->Tmp();
    tmp.close();
    // Each orderBy ends in a unique column (ID or BH), so ties in the server's order follow the
    // same delivery order the local sort keeps.
    tmp.setCommandText(QStringLiteral("select ID from KH order by ") + orderBy);
    tmp.open();
    tmp.fetchAll();
    QStringList expected;
    for (int row = 0; row < tmp.recordCount(); ++row)
        expected << tmp.valueAt(row, *tmp.field(0)).toString();
    tmp.close();
    QCOMPARE(column(QStringLiteral("ID")), expected);
    // Before the sort the cursor sat on the first delivered row, ID 1, and it must still be on
    // that row wherever the row now lies.
    QCOMPARE(m_kh->fieldByName(QStringLiteral("ID")).asInteger(), 1); // the cursor stays on its row
}

void DataSetSortTest::textInTheDatabaseOrder()
{
    const char *const names[] = {"张家口", "阿坝", "b", "A", "北京", "9区", "a2", "", "阿坝"};
    for (int i = 0; i < int(std::size(names)); ++i)
        sql(QStringLiteral("insert into DQ (ID, MC) values (%1, '%2')").arg(100 + i).arg(QString::fromUtf8(names[i])));
    // A dataset of its own, opened on the extra regions only, leaving Kh untouched.
    DataSet regions(m_service.get(), ServerObject::Datas, QStringLiteral("Tmp"));
    regions.setCommandText(QStringLiteral("select ID, MC from DQ where ID >= 100"));
    regions.open();
    AddIndexDef(regions, QStringLiteral("MC"), QString());
    QStringList order;
    for (int row = 0; row < regions.recordCount(); ++row)
        order << regions.valueAt(row, regions.fieldByName(QStringLiteral("MC"))).toString();
    // Empty first, digits, Latin letters ignoring case, then Chinese by pinyin.
    QCOMPARE(order, (QStringList{"", "9区", "A", "a2", "b", "阿坝", "阿坝", "北京", "张家口"}));
    // Removes the extra regions so later tests see region 1 alone.
    sql(QStringLiteral("delete from DQ where ID >= 100"));
}

void DataSetSortTest::nullBelowEveryValue()
{
    AddIndexDef(*m_kh, QStringLiteral("DH"), QString());
    QStringList phones = column(QStringLiteral("DH"));
    // Rows 10, 20, … 130 carry Null, 13 of them, and all must come first when ascending.
    QCOMPARE(phones.count(QStringLiteral("<null>")), 13);
    QVERIFY(phones.mid(0, 13) == QStringList(13, QStringLiteral("<null>")));
    AddIndexDef(*m_kh, QStringLiteral("DH"), QStringLiteral("DH"));
    phones = column(QStringLiteral("DH"));
    // Descending puts Null last, at rows 117 to 129, and the largest phone, 3, first.
    QVERIFY(phones.mid(117) == QStringList(13, QStringLiteral("<null>")));
    QCOMPARE(phones.first(), QStringLiteral("3"));
}

void DataSetSortTest::equalRowsKeepDeliveryOrder()
{
    AddIndexDef(*m_kh, QStringLiteral("QCJE"), QString());
    const Field &id = m_kh->fieldByName(QStringLiteral("ID"));
    const Field &amount = m_kh->fieldByName(QStringLiteral("QCJE"));
    // QCJE has only 11 distinct values over 130 rows, so there are many ties. Within each tie, IDs
    // must rise, which is the order the server delivered.
    for (int row = 1; row < m_kh->recordCount(); ++row)
        if (m_kh->valueAt(row, amount) == m_kh->valueAt(row - 1, amount))
            QVERIFY(m_kh->valueAt(row, id).toInt() > m_kh->valueAt(row - 1, id).toInt());
}

void DataSetSortTest::keptAcrossRefreshAndReopen()
{
    AddIndexDef(*m_kh, QStringLiteral("BH"), QString());
    const QStringList sorted = column(QStringLiteral("BH"));
    // Ascending codes start with ID 130's K0870.
    QCOMPARE(sorted.first(), QStringLiteral("K0870"));
    m_kh->refresh();
    QCOMPARE(column(QStringLiteral("BH")), sorted);
    m_kh->close();
    m_kh->open();
    QCOMPARE(column(QStringLiteral("BH")), sorted);
    // Reopening puts the cursor on the first sorted row.
    QCOMPARE(m_kh->recNo(), 1);
}

void DataSetSortTest::postedRowsTakeTheirPlace()
{
    AddIndexDef(*m_kh, QStringLiteral("BH"), QString());
    m_kh->first();
    m_kh->edit();
    // K0950 is already ID 50's code, so the edited row ties with it and lands among the others.
    m_kh->fieldByName(QStringLiteral("BH")).setValue(QStringLiteral("K0950")); // from the top to the middle
    m_kh->post();
    QCOMPARE(m_kh->fieldByName(QStringLiteral("BH")).asString(), QStringLiteral("K0950")); // the cursor follows it
    QStringList codes = column(QStringLiteral("BH"));
    QStringList expected = codes;
    // The codes are 'K' plus four digits, so plain string order is the expected order.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(codes, expected);
    m_kh->append();
    m_kh->fieldByName(QStringLiteral("ID")).setValue(500);
    m_kh->fieldByName(QStringLiteral("BH")).setValue(QStringLiteral("K0001"));
    m_kh->post();
    // K0001 is below every code, so the appended row sorts to the top and the cursor follows it
    // there.
    QCOMPARE(m_kh->recNo(), 1);
    // Discarding the pending edit and append brings back the 130 original rows with K0870 first.
    m_kh->cancelUpdates();
    codes = column(QStringLiteral("BH"));
    QCOMPARE(codes.size(), 130);
    QCOMPARE(codes.first(), QStringLiteral("K0870"));
}

void DataSetSortTest::removedBringsBackDeliveryOrder()
{
    // The comma operator fetches every row first, so the list holds all 130 IDs and can be
    // compared with the full list read after the sorts.
    const QStringList delivered = (m_kh->fetchAll(), column(QStringLiteral("ID")));
    AddIndexDef(*m_kh, QStringLiteral("MC"), QStringLiteral("MC"));
    QVERIFY(column(QStringLiteral("ID")) != delivered);
    // Empty fields remove both the sort and the index name.
    AddIndexDef(*m_kh, QString(), QString());
    QCOMPARE(m_kh->indexName(), QString());
    QCOMPARE(column(QStringLiteral("ID")), delivered);
}

void DataSetSortTest::secondSortRenamesTheIndex()
{
    AddIndexDef(*m_kh, QStringLiteral("BH"), QString());
    // The first sort takes the plain name.
    QCOMPARE(m_kh->indexName(), QStringLiteral("IndexTmp"));
    // A second sort replaces the definition instead of adding one, and its name gets a run of at
    // least ten digits appended.
    AddIndexDef(*m_kh, QStringLiteral("MC"), QStringLiteral("MC"));
    QCOMPARE(m_kh->indexDefs().size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^IndexTmp\\d{10,}$")).match(m_kh->indexName()).hasMatch());
    QCOMPARE(m_kh->indexDefs().first().fields, QStringLiteral("MC"));
    QCOMPARE(m_kh->indexDefs().first().descFields, QStringLiteral("MC"));
}

void DataSetSortTest::missingFieldIsRefused()
{
    // A computed column of the join can be sorted on.
    AddIndexDef(*m_kh, QStringLiteral("aDQMC"), QString());
    // The refused call leaves the previous definition in place.
    QVERIFY_THROWS_EXCEPTION(DataError, AddIndexDef(*m_kh, QStringLiteral("NOSUCH"), QString()));
    QCOMPARE(m_kh->indexDefs().first().fields, QStringLiteral("aDQMC"));
    // A result without the field keeps the delivery order instead of failing.
    m_kh->close();
    // This result has no aDQMC, so the kept sort is skipped and the server's ID-descending order
    // stays.
    m_kh->setCommandText(QStringLiteral("select ID, BH from KH order by ID desc"));
    m_kh->open();
    QCOMPARE(column(QStringLiteral("ID")).first(), QStringLiteral("130"));
}

QTEST_MAIN(DataSetSortTest)
#include "tst_datasetsort.moc"
