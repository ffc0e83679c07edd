#pragma once
// Expected values of the kept columns, computed from their definitions over the
// stored rows, for the keys listed in the temporary table jxc_scope.

#include "server/api/Service.h"
#include "server/posting/Capture.h"
#include "server/store/Database.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QPair>

namespace jxc::posting {

struct Expected {
    QString table;
    QList<QPair<QString, qint64>> key; // column = value, the row's key
    QString column;
    QVariant stored;      // Null when the row or the value is missing
    double expected = 0;
    bool missingRow = false; // the row does not exist yet and is to be inserted
    bool exact = false;      // continued from the stored value: written whenever it differs at all
};

// A kept money figure: its exact sum rounded half away from zero to the cent, so that
// a settled balance is exactly 0. Stored values are compared with it exactly.
Expected moneyFigure(QString table, QList<QPair<QString, qint64>> key, QString column, QVariant stored, double sum);

// The keys whose values are to be computed: (what, a, b) rows of jxc_scope.
void createScope(store::Database &db);
void clearScope(store::Database &db);
// The statement that adds (what, a, b) to the scope, once.
QString scopeInsert();
void addToScope(store::Database &db, Touch what, qint64 a, qint64 b = 0);
// Every key of the database (for the check).
void scopeEverything(store::Database &db);
// "IN (SELECT a FROM temp.jxc_scope WHERE what = N)"
QString inScope(Touch what, const char *column = "a");

// Stock per warehouse (HPKC.JCS, with rows for warehouses that have none yet)
// and the weighted cost and purchase prices (HP.JQJ, JJ, JJJ) of the goods in
// scope, replayed from each goods' starting values. The client's writes of JQJ,
// JJ and JJJ (startWritten) become starting values while no document moved them;
// with persistStart the starting values are kept for later replays.
// Each replay also stores where the goods ended (see GoodsHistory.h).
QList<Expected> expectedGoodsFigures(store::Database &db, bool persistStart, const QSet<qint64> &startWritten);

// The same figures for goods whose transaction only added lines that come after
// their last event (newLines: document kind index -> rowids of the lines added),
// continued from the stored state instead of replayed. The candidates that
// cannot be continued are added to replay.
QList<Expected> continuedGoodsFigures(store::Database &db, const QSet<qint64> &candidates,
                                      const QHash<int, QList<qint64>> &newLines, QSet<qint64> &replay);

struct CostState;
void appendGoodsFigures(QList<Expected> &out, qint64 goods, const QVariant &jqj, const QVariant &jj,
                        const QVariant &jjj, const CostState &st);

// KH / GYS QMJE and YXJE, ZH.QMJE, YSJE / YFJE and THSL of the keys in scope.
QList<Expected> expectedPartyBalances(store::Database &db);
// The indexes that let those sums read only index entries (created once per file).
void createBalanceIndexes(store::Database &db);
QList<Expected> expectedAccountBalances(store::Database &db);
QList<Expected> expectedAllocations(store::Database &db);
QList<Expected> expectedReturnedQuantities(store::Database &db);

// True when a stored value is not the expected one.
bool differs(const QVariant &stored, double expected);

// Compares and, with write, stores the expected values. Differences are appended to diffs.
void reconcile(store::Database &db, const QList<Expected> &rows, bool write, QList<CheckDifference> *diffs);

} // namespace jxc::posting
