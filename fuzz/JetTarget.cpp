/*
 * Runs one fuzz input through the Jet front end. The first byte picks the path. Path 0 translates
 * a statement for SQLite, has SQLite prepare both the SQL and the pivot SQL, then translates again
 * for PostgreSQL. Path 1 uses the text as a filter over a fixed KH/DQ join. Any other byte runs
 * only the lexer. A ServiceError counts as a normal answer; any other exception leaves runJet.
 */
#include "fuzz/Targets.h"

#include "server/jet/Lexer.h"
#include "server/jet/PgEmitter.h"
#include "server/jet/SqliteCursor.h"
#include "server/jet/SqliteEmitter.h"
#include "server/jet/Translation.h"
#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>

namespace jxc::fuzz {

namespace {

const jet::EngineOptions &options()
{
    // Built once; the password column is both hidden and protected, so those checks get exercised.
    static const jet::EngineOptions o = [] {
        jet::EngineOptions e;
        e.hiddenColumns.insert(QStringLiteral("AppUser.uPassword"));
        e.protectedColumns.insert(QStringLiteral("AppUser.uPassword"));
        return e;
    }();
    return o;
}

// SQLite parses what the emitter wrote (nothing runs).
void prepare(const QString &sql)
{
    // One in-memory database is opened on the first call and reused for every input; an empty
    // text, such as a missing pivot query, is not prepared.
    static const std::unique_ptr<store::Database> db = store::Database::openInMemory();
    if (sql.isEmpty())
        return;
    sqlite3_finalize(jet::prepare(store::sqlite(*db), sql));
}

} // namespace

void runJet(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    // The selector byte is skipped; size is above 0 here, so size - 1 cannot wrap.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: {
            const auto t = jet::translate(text, {}, options(), jet::SqliteEmitter());
            prepare(t->sql);
            prepare(t->pivotSql);
            // The PostgreSQL spelling of what was accepted: emitted, not run.
            jet::translate(text, {}, options(), jet::PgEmitter());
            break;
        }
        case 1:
            prepare(jet::translate(QStringLiteral("select K.*, D.MC as aDQMC from KH K inner join DQ D on K.DQID = D.ID"),
                                   text, options(), jet::SqliteEmitter())
                        ->sql);
            break;
        default:
            jet::tokenize(text);
            break;
        }
    } catch (const ServiceError &) {
        // a refusal is an answer
    }
}

} // namespace jxc::fuzz
