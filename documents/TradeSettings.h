#pragma once
// What makes one goods document of sales or purchases differ from another:
// its party (customer or supplier), how a line's price and cost are found,
// the cash/credit or refund type with its status texts, the checks before
// saving, the stock warnings, the document its lines can be taken from and
// its history. The six forms are rows of TradeForms.cpp; TradeDocumentForm
// does the work.

#include "documents/DjSettings.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

namespace jxc::data {
class TData;
}
class QWidget;

namespace jxc::documents {

// The party of a document and its lookup.
struct Party {
    QString table;       // "KH"
    QString idField;     // "KHID"
    QString codeField;   // "aKHBH"
    QString nameField;   // "aKHMC"
    QString lookupClass; // "TfrmKhHelp"
    QString button;      // "btnKhHelp"
    QString buttonHint;  // "选择客户"
};
const Party &customerParty();
const Party &supplierParty();

// How a new or re-coded line gets its price.
enum class LinePrice {
    PriceKind,         // DJ := the goods' price of the default price kind
    PurchaseWhileZero, // DJ := the goods' purchase price JJ, only while DJ is 0
};

// The type box of the header and what it drives.
enum class TypeKind {
    None,         // orders
    CashOrCredit, // invoices and receipts: 1 cash, 2 on credit
    Refund,       // returns: 1 cash refund, 2 kept as advance
};

// Stock warnings on a line being inserted (caption "提醒你"; the line is kept).
enum class StockWarning {
    None,
    AboveUpper, // SL + total stock > SX: upperMessage
    BelowLower, // total stock - SL < 0: negativeMessage; else < XX: lowerMessage
};

// Taking lines from another document through its picker.
struct LinesFromDocument {
    QString action;       // "aXzdd"
    QString caption;      // "选择订单(&Z)"
    QKeySequence shortcut;
    QString pickerClass;  // "TfrmXsddHelp"
    QString linesSql;     // the chosen document's lines with aBH, completed by its ID
    QString doneField;    // "aYTSL": only what is still open is taken, and DDID links the line; empty: whole lines
};

// An action opening a history or the party's details.
struct ExtraAction {
    QString action;   // "aGc"
    QString caption;  // "提货过程(&H)"
    QKeySequence shortcut;
    void (*run)(data::TData &data, QWidget *parent, qint64 id); // given the header's ID (the party's for details)
    bool ofParty = false; // the party's ID instead of the document's
};

struct TradeSettings {
    DjSettings dj;
    const Party *party = nullptr;
    LinePrice price = LinePrice::PriceKind;
    bool costPrice = false; // CBDJ := the goods' weighted cost JQJ

    // New header.
    bool defaultWarehouse = false;     // CKID := the first warehouse
    bool paymentMethodFromList = false; // SFKFSID := the payment-method list's current row
    QStringList headerDefaults = {};   // "aFPLX=收据": texts of the new header

    // The type box.
    TypeKind type = TypeKind::None;
    QString typeField = {};      // "XSLX"
    QString typeShown = {};      // "aXSLX"
    QStringList typeItems = {};  // "现款", "挂帐"
    QStringList cashControls = {};   // fields enabled for type 1 ("PH; SFKFSID; ZHID")
    QStringList creditControls = {}; // fields enabled for type 2 ("SKQX")
    QString termField = {};      // cleared to 0 when cash is chosen ("SKQX")
    QString cashStatus = {};     // "现款销售"
    QString paidStatus = {};     // "收款完毕": a credit document whose paidField reached JE
    QString paidField = {};      // "YSJE"
    QString paidShown = {};      // "YSJE1": JE for cash, else paidField
    QString openShown = {};      // "MSJE": JE - paidShown
    QString cashCheckMessage = {}; // refused before the checks: cash without method or account
    QString invoiceTypeShown = {}; // "aFPLX": sets FPLX := item index + 1
    QStringList invoiceTypeItems = {};

    bool creditLimit = false;     // a new credit sale above the customer's limit asks first
    QString doneField = {};       // orders: "aYTSL", the delivered quantity of a line (status "执行完毕")

    StockWarning warning = StockWarning::None;
    QString upperMessage = {}, negativeMessage = {}, lowerMessage = {}; // "%1": the goods' name

    std::vector<LinesFromDocument> pickers = {};
    std::vector<ExtraAction> actions = {};
    bool documentButtons = false; // tool bar "开新单", "删除整单"; line buttons hidden (actions stay in the menus)
};

// The rows, by form class ("TfrmXskd").
const std::vector<TradeSettings> &tradeForms();
const TradeSettings *tradeForm(const QString &formClass);

} // namespace jxc::documents
