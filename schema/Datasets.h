#pragma once
// The datasets of the client's data modules and the server providers behind
// them. The server takes each provider's own query, table and packet size
// from this list; the client builds its datasets (calculated fields, display
// converters, lookups opened first) from the same entries.

#include <QString>
#include <QStringView>
#include <vector>

namespace jxc::schema {

// The two server objects: ordinary data, and the report providers.
enum class ServerObject { Datas, DatasBb };

// What a client-calculated field holds, recomputed for every record read or changed.
enum class Calculation {
    AmountWithRate,    // SL x DJ x NSL / 100: purchase and sales lines
    Amount,            // SL x DJ: inventory lines
    RevaluationAmount, // (DJ - JDJ) x SL: change of stock value
    OrderNumber,       // DJBH of the order header (table `source`) with ID = DDID; empty when none
    Copy,              // the value of field `source` (chart labels of the reports)
};

struct CalculatedField {
    QString field; // cJE, cDDBH, cMC, ...
    Calculation calculation;
    QString source; // OrderNumber: the order header table; Copy: the copied field
};

// A display converter (the text shown for a stored value) bound to a field.
struct FieldConverter {
    QString field;
    QString converter; // ConverHphsff, NSLGetText, ZhYHLGetText, ...
};

struct Dataset {
    QString name;     // mixed case, e.g. "Xskdzb"
    QString provider; // "p" + name, or the provider it shares ("KhHelp" uses "pKh"); empty: none
    QString table;    // canonical table name; empty for scratch and report datasets
    ServerObject server = ServerObject::Datas;
    int packetRecords = 50;
    // The provider's own query, run when the client sets no command text.
    // Empty for providers that only run the client's SQL (pTmp, the reports).
    QString query;
    QString commandText; // command text set at design time; empty for most
    // Loads one document (header) or its lines: completed by the header's ID.
    QString byIdQuery;
    std::vector<CalculatedField> calculatedFields;
    std::vector<FieldConverter> converters;
    std::vector<QString> opensFirst; // datasets opened, when closed, before this one opens
};

// The datasets of TData in their order, then those of TDataBb.
const std::vector<Dataset> &datasets();

const Dataset *datasetByName(QStringView name); // case-insensitive
// The dataset that owns a provider: the one named after it, else the first that uses it.
const Dataset *datasetByProvider(QStringView provider, ServerObject server = ServerObject::Datas);

} // namespace jxc::schema
