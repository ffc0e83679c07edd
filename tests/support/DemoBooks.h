#pragma once
// The demo business written into a database as the server writes it: through the
// Jet engine, with the postings on, every document in its own transaction.
// Header only: the tests that use it link jxc_demo, jxc_jet and jxc_posting.

#include "server/admin/DemoBusiness.h"
#include "server/jet/Engine.h"
#include "server/posting/Posting.h"
#include "server/store/Database.h"

#include <QDate>

namespace jxc::testdb {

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

// Writes the demo business of the given size into db; returns its counts.
inline admin::DemoCounts writeDemo(store::Database &db, double scale, int years)
{
    posting::install(db);
    jet::Engine engine(db);
    PostingWriter writer(db, engine);
    admin::DemoOptions options;
    options.scale = scale;
    options.years = years;
    options.until = QDate(2024, 6, 30);
    admin::DemoBusiness business(options, writer);
    business.run();
    writer.finish();
    return business.counts();
}

} // namespace jxc::testdb
