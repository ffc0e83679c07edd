// Speed of the postings on a database with a long history:
//   saving a 20-line sales invoice, a back-dated purchase receipt of a goods item
//   with 10,000 movements, and the check over everything.
// JXC_BENCH_LINES sets the size of the history (default 200,000 lines; the
// targets are stated for 1,000,000). JXC_BENCH_BOOKS names a folder that keeps the
// built books (books-<lines>.db) for later runs, which start from a copy of them:
// a run under a profiler then pays for the saves, not for building a million lines.
#include "server/posting/Posting.h"
#include "server/store/Database.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <stdexcept>
#include <vector>

using namespace jxc;

namespace {

constexpr int kGoods = 1000;
constexpr int kBusyGoodsMovements = 10000;

void exec(store::Database &db, const QString &sql) { db.exec(sql.toUtf8().constData()); }

// One write as the server makes it: a kept statement with bound values.
void write(store::Database &db, const char *sql, std::initializer_list<qint64> values)
{
    store::StatementPtr st = db.statement(QString::fromUtf8(sql));
    int i = 0;
    for (qint64 v : values)
        st->bind(++i, v);
    st->run();
}

int historyLines()
{
    const char *env = std::getenv("JXC_BENCH_LINES");
    return env ? std::atoi(env) : 200000;
}

std::unique_ptr<store::Database> openWithPostings(const QString &path)
{
    auto db = store::Database::open(path);
    if (const char *cache = std::getenv("JXC_BENCH_CACHE_KB"))
        exec(*db, QStringLiteral("PRAGMA cache_size = -%1").arg(QString::fromLatin1(cache)));
    posting::install(*db);
    return db;
}

std::unique_ptr<store::Database> buildBooks(const QString &path)
{
    auto db = openWithPostings(path);
    QRandomGenerator rand(12345);
    store::Transaction t(*db);
    exec(*db, "INSERT INTO CK (ID, XH, MC) VALUES (1, 1, '主仓'), (2, 2, '分仓')");
    exec(*db, "INSERT INTO HPLB (ID, MC) VALUES (1, '类')");
    exec(*db, "INSERT INTO GYS (ID, BH, MC, QCJE) VALUES (1, 'G1', '供应商', 0)");
    exec(*db, "INSERT INTO ZH (ID, MC, QCJE) VALUES (1, '现金', 0)");
    for (int k = 1; k <= 50; ++k)
        exec(*db, QStringLiteral("INSERT INTO KH (ID, BH, MC, DQID, QCJE) VALUES (%1, 'K%1', '客户%1', 1, 0)").arg(k));
    for (int g = 1; g <= kGoods; ++g)
        exec(*db, QStringLiteral("INSERT INTO HP (ID, BH, PM, HPLBID, HPSXID, JQJ, JJ, JJJ) VALUES (%1, 'H%1', '货品%1', 1, 1, 0, 0, 0)").arg(g));
    const int lines = historyLines();
    int id = 0;
    for (int written = 0; written < lines; written += 20) {
        ++id;
        const bool purchase = id % 2 == 1;
        const int day = 44000 + int(rand.bounded(1000));
        if (purchase)
            write(*db, "INSERT INTO CGSHZB (ID, DJBH, RQ, GYSID, CGLX, CKID, JE) VALUES (?1, 'P' || ?1, ?2, 1, 2, 1, 100)", {id, day});
        else
            write(*db, "INSERT INTO XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, JE) VALUES (?1, 'S' || ?1, ?2, ?3, 2, 1, 100)",
                  {id, day, 1 + qint64(rand.bounded(50))});
        for (int h = 1; h <= 20; ++h) {
            // Goods 1 gets its 10,000 movements first; the rest spread over all goods.
            const qint64 goods = written < kBusyGoodsMovements ? 1 : 2 + qint64(rand.bounded(kGoods - 1));
            if (purchase)
                write(*db, "INSERT INTO CGSH (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) VALUES (?, ?, ?, 1, ?, 10, ?, 100)",
                      {id, h, day, goods, 1 + qint64(rand.bounded(20))});
            else
                write(*db, "INSERT INTO XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, CBDJ, NSL) VALUES (?, ?, ?, 1, ?, 8, 30, 10, 100)",
                      {id, h, day, goods});
        }
    }
    t.commit();
    return db;
}

std::unique_ptr<store::Database> openBooks(const QString &path)
{
    const char *keep = std::getenv("JXC_BENCH_BOOKS");
    if (!keep)
        return buildBooks(path);
    const QString kept = QStringLiteral("%1/books-%2.db").arg(QString::fromLocal8Bit(keep)).arg(historyLines());
    if (!QFile::exists(kept))
        buildBooks(path)->backupTo(kept);
    else if (!QFile::copy(kept, path))
        throw std::runtime_error("cannot copy the kept books");
    return openWithPostings(path);
}

struct Books {
    QTemporaryDir dir;
    std::unique_ptr<store::Database> db;
    int nextId = 10'000'000;
    Books() : db(openBooks(dir.filePath(QStringLiteral("bench.db")))) {}
};

Books &books()
{
    static Books b;
    return b;
}

// A document of one line per goods, saved as the server saves it: one transaction.
// The header statement binds ID and date; the line statement ZBID, HH, date, HPID, quantity.
struct DocumentStatements {
    const char *header, *line;
};

const DocumentStatements kSale{
    "INSERT INTO XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, JE) VALUES (?1, 'B' || ?1, ?2, 3, 2, 1, 600)",
    "INSERT INTO XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, CBDJ, NSL) VALUES (?, ?, ?, 1, ?, ?, 30, 10, 100)"};
const DocumentStatements kReceipt{
    "INSERT INTO CGSHZB (ID, DJBH, RQ, GYSID, CGLX, CKID, JE) VALUES (?1, 'B' || ?1, ?2, 1, 2, 1, 200)",
    "INSERT INTO CGSH (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) VALUES (?, ?, ?, 1, ?, ?, 10, 100)"};

// Out of line, so that a profiler can count the saves alone (callgrind --toggle-collect).
[[gnu::noinline]] void save(Books &b, const DocumentStatements &kind, qint64 day, const std::vector<qint64> &goods, qint64 quantity = 1)
{
    const int id = ++b.nextId;
    store::Transaction t(*b.db);
    write(*b.db, kind.header, {id, day});
    qint64 hh = 0;
    for (qint64 g : goods)
        write(*b.db, kind.line, {id, ++hh, day, g, quantity});
    t.commit();
}

std::vector<qint64> someGoods(QRandomGenerator &rand)
{
    std::vector<qint64> goods(20);
    for (qint64 &g : goods)
        g = 2 + qint64(rand.bounded(kGoods - 1)); // any but the busy goods 1
    return goods;
}

void BM_SaveSalesInvoice20Lines(benchmark::State &state)
{
    Books &b = books();
    QRandomGenerator rand(7);
    for (auto _ : state)
        save(b, kSale, 45000, someGoods(rand));
}

void BM_BackdatedReceiptOfBusyGoods(benchmark::State &state)
{
    Books &b = books();
    for (auto _ : state)
        save(b, kReceipt, 43000, {1}, 5);
}

// The same goods sold and then received on one day: the receipt's lines are stored
// in another table, before the sale in posting order, so each goods' day is replayed.
void BM_SameDayReceiptAfterSale20Lines(benchmark::State &state)
{
    Books &b = books();
    QRandomGenerator rand(11);
    qint64 day = 46000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<qint64> goods = someGoods(rand);
        save(b, kSale, ++day, goods);
        state.ResumeTiming();
        save(b, kReceipt, day, goods);
    }
}

void BM_CheckEverything(benchmark::State &state)
{
    Books &b = books();
    for (auto _ : state)
        benchmark::DoNotOptimize(posting::check(*b.db, false));
}

} // namespace

// JXC_BENCH_ITERATIONS fixes the number of saves per benchmark, so that a profiler's
// count divides into a count per save.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const char *fixed = std::getenv("JXC_BENCH_ITERATIONS");
    const auto timed = [&](const char *name, void (*fn)(benchmark::State &)) {
        auto *b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        if (fixed)
            b->Iterations(std::atoi(fixed));
    };
    timed("BM_SaveSalesInvoice20Lines", BM_SaveSalesInvoice20Lines);
    timed("BM_BackdatedReceiptOfBusyGoods", BM_BackdatedReceiptOfBusyGoods);
    timed("BM_SameDayReceiptAfterSale20Lines", BM_SameDayReceiptAfterSale20Lines);
    benchmark::RegisterBenchmark("BM_CheckEverything", BM_CheckEverything)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
