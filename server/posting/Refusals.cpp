/*
 * Checks run inside the posting transaction after the rows are written; each reads the resulting
 * state and throws ServiceError::Refused, which rolls the whole call back. Documents are named by
 * DocumentKey, an index into documentKinds() paired with a header ID. refuseBadAllocations reads
 * the allocation and deleted-header entries of jxc_scope, so the scope must be filled before it
 * runs. refuseNegativeAdvances needs no database: it compares the party balances already
 * recomputed with those stored.
 */
#include "server/posting/Refusals.h"

#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <cmath>

namespace jxc::posting {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw ServiceError(message, ServiceError::Refused);
}

// An order and the document lines that take goods from it, naming it in DDID.
struct OrderUse {
    const char *order;
    const char *lines;
};

// Each order header, with the line table whose DDID takes goods from it.
const OrderUse kOrderUses[] = {
    {"XSDDZB", "XSKD"},
    {"CGDDZB", "CGSH"},
};

const char *headerOfLines(const char *lines)
{
    for (const DocumentKind &k : documentKinds())
        if (k.lines && qstrcmp(k.lines, lines) == 0)
            return k.header;
    return nullptr;
}

} // namespace

void refuseOrphanLines(store::Database &db, const QSet<DocumentKey> &writtenLines)
{
    const auto kinds = documentKinds();
    for (const DocumentKey &k : writtenLines) {
        // k.first must be a valid index into documentKinds().
        const DocumentKind &kind = kinds[size_t(k.first)];
        // A line still present whose header is not.
        Sql q(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE ZBID = ?) "
                                 "AND NOT EXISTS (SELECT 1 FROM %2 WHERE ID = ?)")
                      .arg(QString::fromLatin1(kind.lines), QString::fromLatin1(kind.header)));
        q.bind(1, k.second).bind(2, k.second);
        if (q.next() && q.integer(0))
            refuse(QStringLiteral("明细所属的单据不存在（%1，单据 ID %2），不能保存！")
                       .arg(QString::fromLatin1(kind.lines))
                       .arg(k.second));
    }
}

void refuseBadAllocations(store::Database &db)
{
    const auto rules = allocationRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        const AllocationRule &r = rules[i];
        const QString key = QString::fromLatin1(partyTable(r.party).key);
        const QString target = QString::fromUtf8(r.targetName);
        const QString collect = QString::fromUtf8(r.collectName);
        // Every target in scope: its header (if any) and what the lines allocate to it.
        Sql q(db, QStringLiteral(
                      "SELECT S.b, D.ID IS NOT NULL, D.DJBH, coalesce(D.JE, 0), D.%1, "
                      "(SELECT total(L.JE) FROM %2 L JOIN %3 Z ON Z.ID = L.ZBID WHERE L.DDID = S.b), "
                      "EXISTS (SELECT 1 FROM %2 L JOIN %3 Z ON Z.ID = L.ZBID WHERE L.DDID = S.b AND L.JE <> 0 "
                      "AND Z.%4 IS DISTINCT FROM D.%4), "
                      "EXISTS (SELECT 1 FROM jxc_scope X WHERE X.what = %8 AND X.a = %9 AND X.b = S.b) "
                      "FROM jxc_scope S LEFT JOIN %5 D ON D.ID = S.b WHERE S.what = %6 AND S.a = %7 AND S.b <> 0")
                      .arg(QString::fromLatin1(r.cashColumn), QString::fromLatin1(r.lines),
                           QString::fromLatin1(r.header), key, QString::fromLatin1(r.target))
                      .arg(int(Touch::Allocation))
                      .arg(i)
                      .arg(int(Touch::DeletedHeader))
                      .arg(documentIndex(r.target)));
        while (q.next()) {
            const double allocated = q.real(5);
            // A target with less than half a cent allocated and no mismatched line is left alone,
            // even when it no longer exists.
            if (std::abs(allocated) < 0.005 && !q.integer(6))
                continue;
            // A target without DJBH is named by its ID.
            const QString number = q.isNull(2) ? QString::number(q.integer(0)) : q.text(2);
            // A missing target means a deletion when it was deleted in this call; otherwise the
            // lines point at a document that never existed here.
            if (!q.integer(1))
                refuse(q.integer(7) ? QStringLiteral("该%1已有%2记录，不能删除！").arg(target, collect)
                                    : QStringLiteral("%2明细指向的%1不存在，不能保存！").arg(target, collect));
            // Cash type 1 cannot be collected against.
            if (!q.isNull(4) && q.integer(4) == 1)
                refuse(QStringLiteral("%1“%2”已有%3记录，不能是现款单据！").arg(target, number, collect));
            if (q.integer(6))
                refuse(QStringLiteral("%1“%2”与%3单不属于同一%4（已%3的单据不能改变%4），不能保存！")
                           .arg(target, number, collect, QString::fromUtf8(partyTable(r.party).name)));
            const double total = q.real(3);
            // Half a cent of slack: with a total of 100.00, an allocation of 100.004 passes and
            // 100.01 is refused.
            if (allocated > 0.005 && allocated > total + 0.005)
                refuse(QStringLiteral("%1“%2”的已%3金额 %4 将超过总金额 %5，不能保存！请重新分配本次%3。")
                           .arg(target, number, collect)
                           .arg(allocated, 0, 'f', 2)
                           .arg(total, 0, 'f', 2));
        }
    }
}

void refuseNegativeAdvances(const QList<Expected> &partyBalances)
{
    for (const Expected &e : partyBalances) {
        if (e.column != QLatin1String("YXJE") || e.expected >= -0.005)
            continue;
        const double before = e.stored.isValid() ? e.stored.toDouble() : 0;
        if (e.expected >= before - 0.005)
            continue; // not made worse by this transaction
        const bool customer = e.table == QLatin1String("KH");
        refuse(customer ? QStringLiteral("本次收款总金额不应该大于可用总金额（收款金额 + 结余款(含预收款)），"
                                         "请重新分配本次收款。")
                        : QStringLiteral("本次付款总金额不应该大于可用总金额，请重新分配本次付款。"));
    }
}

void refuseMissingAccounts(store::Database &db, const QSet<DocumentKey> &headers)
{
    const auto kinds = documentKinds();
    for (const DocumentKey &k : headers) {
        const char *header = kinds[size_t(k.first)].header;
        for (const CashRule &r : cashRules()) {
            if (qstrcmp(r.header, header) != 0)
                continue;
            Sql q(db, QStringLiteral("SELECT 1 FROM %1 Z WHERE Z.ID = ? AND Z.RQ IS NOT NULL%2 AND NOT EXISTS "
                                     "(SELECT 1 FROM ZH WHERE ZH.ID = Z.%3)")
                          .arg(QString::fromLatin1(header),
                               *r.condition ? QStringLiteral(" AND ") + QString::fromLatin1(r.condition) : QString(),
                               QString::fromLatin1(r.account)));
            q.bind(1, k.second);
            if (q.next())
                refuse(QStringLiteral("单据的收付款帐户不存在，请选择帐户后再保存！"));
        }
    }
}

void refuseDeletedOrdersInUse(store::Database &db, const QSet<DocumentKey> &deleted)
{
    const auto kinds = documentKinds();
    for (const DocumentKey &k : deleted) {
        const char *header = kinds[size_t(k.first)].header;
        for (const OrderUse &u : kOrderUses) {
            if (qstrcmp(u.order, header) != 0)
                continue;
            // A header present again was deleted and saved in the same call: not a deletion.
            // Lines of a document deleted in this call went with their header.
            Sql q(db, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM %1 WHERE ID = ?1) AND EXISTS "
                                     "(SELECT 1 FROM %2 M JOIN %3 Z ON Z.ID = M.ZBID WHERE M.DDID = ?1)")
                          .arg(QString::fromLatin1(u.order), QString::fromLatin1(u.lines),
                               QString::fromLatin1(headerOfLines(u.lines))));
            // The numbered placeholder ?1 serves both uses, so one binding is enough.
            q.bind(1, k.second);
            if (q.next() && q.integer(0))
                refuse(QStringLiteral("已有明细资料,不能删除!"));
        }
    }
}

} // namespace jxc::posting
