#pragma once
// What makes one allocation document differ from the other: the sales receipt
// spreads money received over a customer's open credit invoices, the purchase
// payment money paid over a supplier's open credit receipts. Both are rows of
// AllocationForms.cpp; AllocationDocumentForm does the work.

#include "documents/DjSettings.h"
#include "documents/TradeSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace jxc::documents {

// The checks before saving, run in the row's order; each refusal shows its
// message (caption "录入错误") and abandons the save.
enum class AllocationCheck {
    ZeroAvailable,    // 可用总金额 = 0
    NothingAllocated, // the first kind with nothing allocated
    OverAllocated,    // the first kind with more allocated than available
    LineAboveOpen,    // a line above its document's open amount: that line becomes current
    Remainder,        // the first kind with money left over: the question, No abandons
};

struct AllocationSettings {
    DjSettings dj;
    const Party *party = nullptr;

    // The documents the lines settle ("XSKDZB") and their columns.
    QString targetTable;   // "XSKDZB"
    QString creditField;   // "XSLX": 2 on credit
    QString paidField;     // "YSJE": collected by every saved line
    QString termField;     // "SKQX": the due date is RQ + term; empty: the document's date
    QString linesTable;    // "XSSK"
    QString headerTable;   // "XSSKZB"

    // The line's shown figures.
    QString dueShown;      // "aSKQX"
    QString paidShown;     // "aYSJE": paid before this document
    QString openShown;     // "aMSJE": open before this document

    QStringList kinds;     // "应收款", "预收款": the first allocates, the second is an advance
    QString viewType;      // "销售开单": what 查看 opens for a line's DDID

    // Totals strip and hint panel.
    QStringList stripCaptions; // 总 金 额, 已收总额, 未收总额, 收款总额
    QString balanceCaption;    // "结余款(含预收款):"
    QString availableCaption;  // "可用总金额:"
    QString afterCaption;      // "收款后余额:"
    QString hint;              // the header's pointer to the ledger; empty: none
    QStringList explanation;   // the lines of the 说明 panel

    std::vector<AllocationCheck> checks;
    QString zeroMessage, nothingMessage, overMessage, lineMessage, remainderQuestion;
};

// The rows, by form class ("TfrmXssk").
const std::vector<AllocationSettings> &allocationForms();
const AllocationSettings *allocationForm(const QString &formClass);

} // namespace jxc::documents
