// The demo business, written through the Jet engine with the postings on, posts
// every document it makes: afterwards the check finds nothing, at several scales.
#include "DemoBooks.h"
#include "server/posting/Posting.h"
#include "server/store/Database.h"

#include <QtTest>

using namespace jxc;

class PostingDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoPostsEverything_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("years");
        QTest::newRow("tiny, one year") << 0.02 << 1;
        QTest::newRow("small, two years") << 0.1 << 2;
    }
    void demoPostsEverything()
    {
        QFETCH(double, scale);
        QFETCH(int, years);
        auto db = store::Database::openInMemory();
        QVERIFY(testdb::writeDemo(*db, scale, years).documents > 0);
        const QList<CheckDifference> diffs = posting::check(*db, false);
        for (const CheckDifference &d : diffs.mid(0, 20))
            qWarning() << d.table << d.key << d.column << d.stored << d.expected;
        QCOMPARE(diffs.size(), 0);
    }
};

QTEST_GUILESS_MAIN(PostingDemo)
#include "tst_posting_demo.moc"
