#pragma once
// What makes one inventory document differ from another: its header fields,
// how a line's unit cost is found once its goods code is resolved, the stock
// warnings of its lines, and the few checks and actions of its own. The seven
// forms and the return process are rows of StockForms.cpp; StockDocumentForm
// does the work.

#include "documents/DjSettings.h"
#include "documents/StockWarnings.h"

#include <QString>
#include <vector>

namespace jxc::documents {

// DJ (and for the price adjustment SL and JDJ) once a line's goods are known.
enum class LineCost {
    Always,        // DJ := the goods' weighted cost JQJ
    WhileZero,     // DJ := JQJ while the line's DJ is still 0
    Revaluation,   // SL := total stock, JDJ := DJ := JQJ
    ChangePrice,   // DJ := the price of the goods on the other stock change (return process)
};

// A warehouse (or other) key whose name is shown beside it in the header.
struct NameOf {
    QString idField;   // "DCCID"
    QString nameField; // "aDCCMC"
    QString table;     // "CK"
};

struct StockSettings {
    DjSettings dj;
    LineCost cost = LineCost::Always;
    bool defaultWarehouse = true;   // a new header's CKID := the default warehouse
    std::vector<NameOf> names = {}; // names kept beside their keys
    QString handlerField = {};      // "JSR": a typed staff code becomes the name
    WarningRule warning = {};
    QString sameWarehouseMessage = {}; // the transfer: refused when DCCID = DRCID
    bool changeKind = false;        // the other stock change: QTKCBDLXID sets CRLX, aCRLX and aTH
    QString returnProcessClass = {}; // the other stock change: aThgc opens this form
    bool returnProcess = false;     // this is the return process over a change
};

// The rows, by form class ("TfrmLl").
const std::vector<StockSettings> &stockForms();
const StockSettings *stockForm(const QString &formClass);

} // namespace jxc::documents
