// The demo business, written through the Jet engine with the postings on, posts
// every document it makes: afterwards the check finds nothing, at several scales.
#include "server/admin/DemoBusiness.h"
#include "server/jet/Engine.h"
#include "server/posting/Posting.h"
#include "server/store/Database.h"

#include <QtTest>

using namespace jxc;

namespace {

class PostingWriter : public admin::DemoWriter {
public:
    PostingWriter(store::Database &db, jet::Engine &engine) : m_db(db), m_engine(engine) {}
    void execute(const QString &jetSql) override
    {
        if (!m_open) {
            m_db.begin();
            m_open = true;
        }
        m_engine.execute(jetSql);
    }
    void documentDone() override { finish(); } // every document in its own call
    void finish()
    {
        if (m_open) {
            m_open = false;
            m_db.commit();
        }
    }

private:
    store::Database &m_db;
    jet::Engine &m_engine;
    bool m_open = false;
};

} // namespace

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
        posting::install(*db);
        jet::Engine engine(*db);
        PostingWriter writer(*db, engine);
        admin::DemoOptions options;
        options.scale = scale;
        options.years = years;
        options.until = QDate(2024, 6, 30);
        admin::DemoBusiness business(options, writer);
        business.run();
        writer.finish();
        QVERIFY(business.counts().documents > 0);
        const QList<CheckDifference> diffs = posting::check(*db, false);
        for (const CheckDifference &d : diffs.mid(0, 20))
            qWarning() << d.table << d.key << d.column << d.stored << d.expected;
        QCOMPARE(diffs.size(), 0);
    }
};

QTEST_GUILESS_MAIN(PostingDemo)
#include "tst_posting_demo.moc"
