#include "server/posting/Posting.h"

#include "server/posting/Capture.h"
#include "server/posting/Expected.h"
#include "server/posting/GoodsHistory.h"
#include "server/posting/LineSequence.h"
#include "server/posting/OpeningItems.h"
#include "server/posting/PostingRules.h"
#include "server/posting/References.h"
#include "server/posting/Refusals.h"
#include "server/posting/Sql.h"

#include <QSet>
#include <optional>

namespace jxc::posting {

namespace {

// Everything one transaction touched, gathered from the capture rows.
struct Affected {
    QSet<qint64> goods, customers, suppliers, accounts, startWritten;
    QSet<qint64> replay;                // goods whose past events may have changed
    QHash<int, QList<qint64>> newLines; // document kind index -> identities of stock lines added (lineIdentity())
    QSet<DocumentKey> headers, deleted, lines, allocations, returned;
    QSet<DocumentKey> linesDeleted, totalsWritten; // by total rule index
};

Touch partyTouch(Party p) { return p == Party::Customer ? Touch::Customer : Touch::Supplier; }

// The party and account columns a header refers to, from the rule tables.
QList<QPair<Touch, QString>> referenceColumns(const char *header)
{
    QList<QPair<Touch, QString>> out;
    auto add = [&](Touch t, const char *column) {
        const QPair<Touch, QString> p{t, QString::fromLatin1(column)};
        if (!out.contains(p))
            out.append(p);
    };
    for (const PartyRule &r : partyRules())
        if (qstrcmp(r.header, header) == 0)
            add(partyTouch(r.party), partyTable(r.party).key);
    for (const CashRule &r : cashRules())
        if (qstrcmp(r.header, header) == 0)
            add(Touch::Account, r.account);
    return out;
}

void deleteLinesOf(store::Database &db, const char *header, qint64 id)
{
    if (scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE ID = %2)")
                       .arg(QString::fromLatin1(header))
                       .arg(id))
            .toInt())
        return; // deleted and saved again in the same call
    for (const DocumentKind &k : documentKinds())
        if (k.lines && qstrcmp(k.header, header) == 0)
            Sql(db, QStringLiteral("DELETE FROM %1 WHERE ZBID = ?").arg(QString::fromLatin1(k.lines))).bind(1, id).run();
}

void propagateReturnPrice(store::Database &db, qint64 changeId, qint64 goodsId)
{
    Sql(db, QStringLiteral("UPDATE %1 SET DJ = (SELECT DJ FROM %2 WHERE ZBID = ?1 AND HPID = ?2 ORDER BY HH LIMIT 1) "
                           "WHERE ZBID = ?1 AND HPID = ?2 AND DJ IS DISTINCT FROM "
                           "(SELECT DJ FROM %2 WHERE ZBID = ?1 AND HPID = ?2 ORDER BY HH LIMIT 1)")
                .arg(QString::fromLatin1(kReturnLines), QString::fromLatin1(kChangeLines)))
        .bind(1, changeId)
        .bind(2, goodsId)
        .run();
}

// A line deleted without its header (from a list): the header's total follows.
void restoreTotal(store::Database &db, const TotalRule &r, qint64 id)
{
    // Rounded again after summing: the sum of cents is exact only to the binary's noise.
    const QString sum = QStringLiteral("jet_round((SELECT total(jet_round(%1, 2)) FROM %2 M WHERE M.ZBID = ?1), 2)")
                            .arg(QString::fromLatin1(r.amount), QString::fromLatin1(r.lines));
    Sql(db, QStringLiteral("UPDATE %1 SET JE = %2 WHERE ID = ?1 AND JE IS DISTINCT FROM %2")
                .arg(QString::fromLatin1(r.header), sum))
        .bind(1, id)
        .run();
}

void syncOpeningOfDocument(store::Database &db, const char *header, qint64 id)
{
    if (id >= 0)
        return;
    for (const OpeningRule &r : openingRules())
        if (qstrcmp(r.document, header) == 0)
            syncOpeningItem(db, r, -id, true, nullptr);
}

// Takes the capture rows, doing on the way what changes further rows: the lines
// of deleted documents go, opening items follow their party, return lines follow
// their change line's price. Those writes are captured again, so repeat until quiet.
Affected gather(store::Database &db)
{
    Affected all;
    const auto kinds = documentKinds();
    for (int round = 0;; ++round) {
        const QList<Touched> rows = drainCapture(db);
        if (rows.isEmpty())
            break;
        if (round > 100)
            throw ServiceError(QStringLiteral("过帐处理没有结束，请检查数据。"));
        for (const Touched &t : rows) {
            switch (t.what) {
            case Touch::Goods:
                all.goods.insert(t.a);
                if (t.b)
                    all.replay.insert(t.a);
                break;
            case Touch::NewLine: all.newLines[int(t.a)].append(t.b); break;
            case Touch::LineDeleted: all.linesDeleted.insert({int(t.a), t.b}); break;
            case Touch::HeaderWritten: all.totalsWritten.insert({int(t.a), t.b}); break;
            case Touch::Customer: all.customers.insert(t.a); break;
            case Touch::Supplier: all.suppliers.insert(t.a); break;
            case Touch::Account: all.accounts.insert(t.a); break;
            case Touch::Header:
                all.headers.insert({int(t.a), t.b});
                syncOpeningOfDocument(db, kinds[size_t(t.a)].header, t.b);
                break;
            case Touch::DeletedHeader:
                all.deleted.insert({int(t.a), t.b});
                deleteLinesOf(db, kinds[size_t(t.a)].header, t.b);
                break;
            case Touch::Line: all.lines.insert({int(t.a), t.b}); break;
            case Touch::Allocation: all.allocations.insert({int(t.a), t.b}); break;
            case Touch::ReturnedQty: all.returned.insert({int(t.a), t.b}); break;
            case Touch::ReturnPrice: propagateReturnPrice(db, t.a, t.b); break;
            case Touch::Opening: syncOpeningItem(db, openingRules()[size_t(t.a)], t.b, true, nullptr); break;
            case Touch::GoodsStart:
                all.startWritten.insert(t.a);
                all.goods.insert(t.a);
                break;
            }
        }
        for (const DocumentKey &k : std::as_const(all.linesDeleted)) {
            if (all.totalsWritten.contains(k))
                continue; // the call wrote the header and its total itself
            restoreTotal(db, totalRules()[size_t(k.first)], k.second);
            all.totalsWritten.insert(k);
        }
    }
    // A line or header change reaches the parties and accounts its header names now.
    for (const DocumentKey &h : std::as_const(all.headers)) {
        const char *header = kinds[size_t(h.first)].header;
        const auto columns = referenceColumns(header);
        if (columns.isEmpty())
            continue;
        QStringList names;
        for (const auto &c : columns)
            names << c.second;
        Sql q(db, QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?")
                      .arg(names.join(QLatin1String(", ")), QString::fromLatin1(header)));
        q.bind(1, h.second);
        if (!q.next())
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            if (q.isNull(i))
                continue;
            const qint64 v = q.integer(i);
            switch (columns[i].first) {
            case Touch::Customer: all.customers.insert(v); break;
            case Touch::Supplier: all.suppliers.insert(v); break;
            default: all.accounts.insert(v); break;
            }
        }
    }
    return all;
}

void fillScope(store::Database &db, const Affected &all, const QSet<qint64> &replay)
{
    clearScope(db);
    Sql add(db, scopeInsert());
    auto put = [&](Touch what, qint64 a, qint64 b) {
        add.reset();
        add.bind(1, qint64(what)).bind(2, a).bind(3, b).run();
    };
    for (qint64 v : replay) put(Touch::Goods, v, 0);
    for (qint64 v : all.customers) put(Touch::Customer, v, 0);
    for (qint64 v : all.suppliers) put(Touch::Supplier, v, 0);
    for (qint64 v : all.accounts) put(Touch::Account, v, 0);
    for (const DocumentKey &k : all.allocations) put(Touch::Allocation, k.first, k.second);
    for (const DocumentKey &k : all.returned) put(Touch::ReturnedQty, k.first, k.second);
    for (const DocumentKey &k : all.deleted) put(Touch::DeletedHeader, k.first, k.second);
}

void post(store::Database &db)
{
    if (!scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM jxc_touched)")).toInt())
        return;
    // Transactions of other sessions post one after another, each reading what those
    // before it committed (PostgreSQL; SQLite has one writer anyway).
    lockFor(db, Lock::Posting);
    const Affected all = gather(db);
    refuseOrphanLines(db, all.lines);
    refuseMissingAccounts(db, all.headers);
    refuseDeletedOrdersInUse(db, all.deleted);

    // Goods that only gained newer lines continue from their stored figures; the
    // rest replay their history.
    QSet<qint64> replay = all.replay + all.startWritten;
    QList<Expected> rows = continuedGoodsFigures(db, all.goods - replay, all.newLines, replay);
    fillScope(db, all, replay);
    const QList<Expected> parties = expectedPartyBalances(db);
    if (!replay.isEmpty()) // startWritten is part of replay
        rows << expectedGoodsFigures(db, true, all.startWritten);
    rows << parties << expectedAccountBalances(db)
         << expectedAllocations(db) << expectedReturnedQuantities(db);
    {
        CapturePause pause(db);
        reconcile(db, rows, true, nullptr);
    }
    refuseBadAllocations(db);
    refuseNegativeAdvances(parties);
}

} // namespace

void install(store::Database &db)
{
    // On PostgreSQL sessions set up at the same time take turns (the tables, indexes
    // and triggers belong to the database there); SQLite sets up outside a transaction
    // and writes only where the file lacks the line sequence.
    std::optional<store::Transaction> transaction;
    if (onPostgres(db)) {
        transaction.emplace(db);
        lockFor(db, Lock::Install);
    }
    installLineSequence(db); // before capture: numbering the stored lines moves nothing
    const bool installed = installCapture(db);
    if (installed) {
        createScope(db);
        createGoodsTables(db);
        createBalanceIndexes(db);
    }
    if (transaction)
        transaction->commit();
    if (installed)
        db.addCommitHook([](store::Database &d) { post(d); });
    db.addCommitHook([](store::Database &d) { post(d); });
}

QList<CheckDifference> check(store::Database &db, bool repair)
{
    install(db);
    QList<CheckDifference> diffs;
    store::Transaction transaction(db);
    {
        CapturePause pause(db);
        syncAllOpeningItems(db, repair, &diffs);
        scopeEverything(db);
        QList<Expected> rows = expectedGoodsFigures(db, repair, {});
        rows << expectedPartyBalances(db) << expectedAccountBalances(db)
             << expectedAllocations(db) << expectedReturnedQuantities(db);
        reconcile(db, rows, repair, &diffs);
        clearScope(db);
    }
    transaction.commit();
    return diffs;
}

QList<store::KeptTable> keptTables()
{
    return {goodsStartTable(), lineSequenceTable()};
}

QList<store::KeptColumn> keptColumns()
{
    return lineSequenceColumns();
}

void prepareCopyTarget(store::Database &db)
{
    dropLineSequenceTriggers(db);
}

QList<CheckDifference> checkDatabase(store::Database &db, bool repair)
{
    QList<CheckDifference> diffs = check(db, repair);
    diffs << brokenReferences(db) << impossibleValues(db);
    return diffs;
}

} // namespace jxc::posting
