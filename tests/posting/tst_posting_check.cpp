// The check of a whole file: kept money exact to the cent, and what only a person
// can decide (rows naming what does not exist, values no column may hold), which
// repair lists and leaves alone.
#include "PostingFixture.h"

#include "server/posting/References.h"
#include "server/store/JetCollation.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace jxc;
using namespace jxc::posting::test;

namespace {

// A credit sale of goods 1 to customer 1 on day 1, and a purchase receipt to stock it.
QStringList books()
{
    // The purchase brings 10 of goods 1 into CKID 1. The credit sale of 1 at 30 leaves customer 1
    // owing 30, the value moneyComparedToTheCent expects back.
    return doc("CGSHZB", "CGSH", 1, 1, "GYSID=1, CGLX=2, CKID=1, JE=100", {"CKID=1, HPID=1, SL=10, DJ=10, NSL=100"})
        + doc("XSKDZB", "XSKD", 1, 1, "KHID=1, XSLX=2, CKID=1, SFKFSID=1, JE=30", {"CKID=1, HPID=1, SL=1, DJ=30, CBDJ=10, NSL=100"});
}

// Writes behind the server's back: no postings, no guards.
void writeBehind(const QString &path, const QString &sql)
{
    // Opens the file with plain sqlite3, so no server posting or guard runs. The failing checks
    // here leave only this helper.
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    store::registerJetCollation(raw); // the text indexes need it
    char *error = nullptr;
    const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it; a null error gives an empty
    // message.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// Keeps only the differences posting::forPerson marks for a person. Each becomes table|key|column|
// plus the part of expected after the last full-width colon, e.g. HPKC|CKID=1, HPID=1|HPID|货品不存在.
// The list is sorted so that comparisons ignore the order of the check.
QStringList forPerson(const QList<CheckDifference> &diffs)
{
    QStringList out;
    for (const CheckDifference &d : diffs)
        if (posting::forPerson(d))
            out << d.table + u'|' + d.key + u'|' + d.column + u'|' + d.expected.toString().section(u'：', -1);
    out.sort();
    return out;
}

} // namespace

class PostingCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settledBalanceIsExactlyZero();
    void moneyComparedToTheCent();
    void leftForAPerson_data();
    void leftForAPerson();
};

// 0.1 + 0.2 is not 0.3 in binary; kept to the cent it is, and paying 0.3 settles to 0.
void PostingCheck::settledBalanceIsExactlyZero()
{
    // Two credit sales to customer 1, of 0.1 and of 0.2.
    auto db = openBooks();
    QCOMPARE(apply(*db, doc("XSKDZB", "XSKD", 1, 1, "KHID=1, XSLX=2, CKID=1, JE=0.1", {"CKID=1, HPID=2, SL=1, DJ=0.1, CBDJ=0, NSL=100"})
                            + doc("XSKDZB", "XSKD", 2, 1, "KHID=1, XSLX=2, CKID=1, JE=0.2", {"CKID=1, HPID=2, SL=1, DJ=0.2, CBDJ=0, NSL=100"})),
             QString());
    // QCOMPARE compares doubles fuzzily, so the count of rows with QMJE <> 0 below is what shows
    // the settled balance is exactly zero in the database.
    QCOMPARE(valueOf(*db, "SELECT QMJE FROM KH WHERE ID = 1"), 0.3);
    // One receipt of 0.3 settles both sales, 0.1 against DDID 1 and 0.2 against DDID 2.
    QCOMPARE(apply(*db, doc("XSSKZB", "XSSK", 1, 2, "KHID=1, FKLX=1, SFKFSID=1, ZHID=1, JE=0.3", {"DDID=1, JE=0.1", "DDID=2, JE=0.2"})),
             QString());
    QCOMPARE(valueOf(*db, "SELECT QMJE FROM KH WHERE ID = 1"), 0.0);
    QCOMPARE(valueOf(*db, "SELECT count(*) FROM KH WHERE ID = 1 AND QMJE <> 0"), 0.0);
    // Account 1 goes from its opening 1000 to 1000.3.
    QCOMPARE(valueOf(*db, "SELECT QMJE FROM ZH WHERE ID = 1"), 1000.3);
}

void PostingCheck::moneyComparedToTheCent()
{
    // A file on disk is needed because writeBehind opens the database by path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("books.db"));
    {
        auto db = store::Database::open(path);
        posting::install(*db);
        QCOMPARE(apply(*db, masterData() + books()), QString());
    }
    // Stores a value that differs from 30 by far less than a cent.
    writeBehind(path, QStringLiteral("UPDATE KH SET QMJE = 29.999999999999996 WHERE ID = 1"));
    auto db = store::Database::open(path);
    posting::install(*db);
    // Without repair the check lists one QMJE difference expecting 30. With repair it reports the
    // same one and writes 30, after which checkDatabase finds nothing.
    const QList<CheckDifference> diffs = posting::check(*db, false);
    QCOMPARE(diffs.size(), 1);
    QCOMPARE(diffs[0].column, QStringLiteral("QMJE"));
    QCOMPARE(diffs[0].expected.toDouble(), 30.0);
    QCOMPARE(posting::check(*db, true).size(), 1);
    QCOMPARE(valueOf(*db, "SELECT QMJE FROM KH WHERE ID = 1"), 30.0);
    QVERIFY(posting::checkDatabase(*db, false).isEmpty());
}

// What another program left in the file, and what the check then lists for a person.
void PostingCheck::leftForAPerson_data()
{
    // behind holds the SQL written past the server; listed holds the rows the check must hand to a
    // person.
    QTest::addColumn<QString>("behind");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("goods deleted") << "DELETE FROM HP WHERE ID = 1"
                                   << QStringList{"CGSH|ZBID=1, HH=1|HPID|货品不存在", "HPKC|CKID=1, HPID=1|HPID|货品不存在",
                                                  "XSKD|ZBID=1, HH=1|HPID|货品不存在"};
    QTest::newRow("warehouse deleted") << "DELETE FROM CK WHERE ID = 1"
                                       << QStringList{"CGSH|ZBID=1, HH=1|CKID|仓库不存在", "CGSHZB|ID=1|CKID|仓库不存在",
                                                      "HPKC|CKID=1, HPID=1|CKID|仓库不存在", "XSKD|ZBID=1, HH=1|CKID|仓库不存在",
                                                      "XSKDZB|ID=1|CKID|仓库不存在"};
    QTest::newRow("customer, supplier and category deleted")
        << "DELETE FROM KH WHERE ID = 1; DELETE FROM GYS WHERE ID = 1; DELETE FROM HPLB WHERE ID = 1"
        << QStringList{"CGSHZB|ID=1|GYSID|供应商不存在", "HP|ID=1|HPLBID|货品类别不存在", "HP|ID=2|HPLBID|货品类别不存在",
                       "HP|ID=3|HPLBID|货品类别不存在", "XSKDZB|ID=1|KHID|客户不存在"};
    QTest::newRow("payment method and account deleted") << "DELETE FROM SFKFS; DELETE FROM ZH WHERE ID = 1"
                                                         << QStringList{"XSKDZB|ID=1|SFKFSID|收付款方式不存在"};
    QTest::newRow("header deleted without its lines") << "DELETE FROM XSKDZB WHERE ID = 1"
                                                      << QStringList{"XSKD|ZBID=1, HH=1|ZBID|单据表头不存在"};
    QTest::newRow("impossible values")
        << "UPDATE XSKD SET SL = 1e300; UPDATE CGSH SET HH = -9223372036854775808; "
           "UPDATE XSKDZB SET DJBH = '123456789012345678901234567890123456789'"
        << QStringList{"CGSH|ZBID=1, HH=-9223372036854775808|HH|超出整数范围 -2147483648 至 2147483647。",
                       "XSKD|ZBID=1, HH=1|SL|超出 ±1e15 的范围。", "XSKDZB|ID=1|DJBH|超过 12 字节的宽度（有 39 字节）。",
                       "HPKC|CKID=1, HPID=1|JCS|超出 ±1e15 的范围。"}; // the stock those lines would make
}

void PostingCheck::leftForAPerson()
{
    QFETCH(QString, behind);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("books.db"));
    {
        auto db = store::Database::open(path);
        posting::install(*db);
        QCOMPARE(apply(*db, masterData() + books()), QString());
    }
    writeBehind(path, behind);
    auto db = store::Database::open(path);
    posting::install(*db);
    // found must contain every listed row and nothing more.
    const QStringList found = forPerson(posting::checkDatabase(*db, false));
    for (const QString &row : listed)
        QVERIFY2(found.contains(row), qPrintable(QStringLiteral("missing: %1\nfound:\n%2").arg(row, found.join(u'\n'))));
    QCOMPARE(found.size(), listed.size());
    // Repair leaves them as they are: a person decides.
    QCOMPARE(forPerson(posting::checkDatabase(*db, true)), found);
    QCOMPARE(forPerson(posting::checkDatabase(*db, false)), found);
}

QTEST_GUILESS_MAIN(PostingCheck)
#include "tst_posting_check.moc"
