/*
 * Keeps each party's opening balance and its opening item in the document table in step.
 * syncOpeningItem reads the party's QCJE and the row with ID -(party ID). It then reports the
 * difference and, when writing, deletes, inserts or rewrites that row. syncAllOpeningItems runs it
 * for every party of each opening rule and for every negative-ID row that has no party left.
 */
#include "server/posting/OpeningItems.h"

#include "server/posting/Sql.h"

#include <QSet>

namespace jxc::posting {

void syncOpeningItem(store::Database &db, const OpeningRule &rule, qint64 partyId, bool write,
                     QList<CheckDifference> *diffs)
{
    if (partyId <= 0)
        return; // -ID would name an ordinary document
    const QString doc = QString::fromLatin1(rule.document);
    const QString key = QString::fromLatin1(partyTable(rule.party).key);
    const QString kind = QString::fromLatin1(rule.kindColumn);

    QVariant opening;
    {
        Sql q(db, QStringLiteral("SELECT QCJE FROM %1 WHERE ID = ?").arg(QString::fromLatin1(rule.partyTable)));
        q.bind(1, partyId);
        // A null or zero QCJE leaves opening invalid, which means no opening item is wanted.
        if (q.next() && !q.isNull(0) && q.real(0) != 0)
            opening = q.real(0);
    }
    QVariant stored;
    bool exists = false, shaped = true;
    {
        Sql q(db, QStringLiteral("SELECT JE, %1, %2, RQ FROM %3 WHERE ID = ?").arg(key, kind, doc));
        q.bind(1, -partyId);
        if (q.next()) {
            exists = true;
            stored = q.value(0);
            // A row is in shape only when its party column names this party, its kind column is 2
            // and it is undated; otherwise it is rewritten even when JE already matches.
            shaped = !q.isNull(1) && q.integer(1) == partyId && !q.isNull(2) && q.integer(2) == 2 && q.isNull(3);
        }
    }
    const bool wanted = opening.isValid();
    if (!wanted && !exists)
        return;
    // JE counts as equal within 1e-9, so stored 100.0 against QCJE 100.0000000001 changes nothing.
    if (wanted && exists && shaped && stored.isValid() && qAbs(stored.toDouble() - opening.toDouble()) < 1e-9)
        return;
    // stored is invalid when the row is missing, and opening is invalid when the row is to go.
    if (diffs)
        diffs->append({doc, QStringLiteral("ID=%1").arg(-partyId), QStringLiteral("JE"), stored, opening});
    if (!write)
        return;
    if (!wanted) {
        Sql(db, QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(doc)).bind(1, -partyId).run();
    } else if (!exists) {
        // The new item is undated, with warehouse, term and collected (paid) amount 0.
        Sql(db, QStringLiteral("INSERT INTO %1 (ID, DJBH, RQ, %2, %3, CKID, %4, JE, %5) "
                               "VALUES (?, ?, NULL, ?, 2, 0, 0, ?, 0)")
                    .arg(doc, key, kind, QString::fromLatin1(rule.termColumn),
                         rule.party == Party::Customer ? QStringLiteral("YSJE") : QStringLiteral("YFJE")))
            .bind(1, -partyId)
            .bind(2, QString::fromUtf8(rule.number))
            .bind(3, partyId)
            .bind(4, opening.toDouble())
            .run();
    } else {
        Sql(db, QStringLiteral("UPDATE %1 SET %2 = ?, %3 = 2, RQ = NULL, JE = ? WHERE ID = ?").arg(doc, key, kind))
            .bind(1, partyId)
            .bind(2, opening.toDouble())
            .bind(3, -partyId)
            .run();
    }
}

void syncAllOpeningItems(store::Database &db, bool write, QList<CheckDifference> *diffs)
{
    for (const OpeningRule &rule : openingRules()) {
        QSet<qint64> parties;
        {
            // UNION drops duplicates. A stray item -7 with no party 7 gives id 7, whose missing
            // QCJE row leaves opening invalid, so it is deleted.
            Sql q(db, QStringLiteral("SELECT ID FROM %1 UNION SELECT -ID FROM %2 WHERE ID < 0")
                          .arg(QString::fromLatin1(rule.partyTable), QString::fromLatin1(rule.document)));
            while (q.next())
                parties.insert(q.integer(0));
        }
        for (qint64 id : parties)
            syncOpeningItem(db, rule, id, write, diffs);
    }
}

} // namespace jxc::posting
