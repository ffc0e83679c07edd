#pragma once
// What makes one document entry form differ from another: its datasets, number
// prefix, header controls, line columns, totals and field lists. A document
// form is one of these plus the few operations it overrides (TfrmComDj.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace jxc::documents {

// A control of the header panel (Panel3), bound to a header field; its label is
// the field's display label unless one is given.
struct HeaderControl {
    enum Kind {
        Edit,   // data-aware edit (a date field reads and takes "yyyy-mm-dd")
        Lookup, // lookup combo box: the field holds the key of a row of listDataSet
        Pick,   // combo box with a free text, its list filled from pickSql (FillStrings)
        Check,  // check box
        Shown,  // read-only text
        List,   // drop-down list of the fixed texts in items; the field holds the chosen text
    };
    QString field;
    Kind kind = Edit;
    QString label = {};      // empty: the field's display label
    int span = 1;            // cells of the header grid the control takes
    QString listDataSet = {}; // Lookup: data module dataset, e.g. "Ck"
    QString keyField = {};    // Lookup: stored key, e.g. "ID"
    QString listField = {};   // Lookup: shown text, e.g. "MC"
    QString pickSql = {};     // Pick: "select XM from YG order by BH"
    QStringList items = {};   // Pick: fixed choices (when there is no pickSql); List: the choices
    bool readOnly = false;    // shown, never typed into (a looked-up name)
    QString button = {};      // name of a "…" button after the control ("btnKhHelp"): it runs
    QString buttonHint = {};  // the edit's lookup, as a double click does; its hint ("选择客户")
};

// A column of the lines grid; its title is the field's display label.
struct LineColumn {
    QString field;
    bool readOnly = false;
    bool ellipsis = false; // the lookup button (DBGrid1EditButtonClick)
    int width = 0;         // characters; 0: from the field
    QString title = {};    // empty: the field's display label
};

// The value of a line field as a number (null is 0).
using LineValue = std::function<double(const QString &field)>;
// One line's contribution to a header total, from the line's values.
using LineContribution = double (*)(const LineValue &value);

// A header total kept up to date by differences as lines change (TotalField).
struct TotalRule {
    QString headerField;            // "JE"
    QString dependsOn;              // "SL; DJ; NSL": changes of these fields adjust the total
    LineContribution contribution;
};

// SL x DJ x NSL / 100 rounded to 2 decimals: sales and purchase lines.
double amountWithRate(const LineValue &value);
// SL x DJ rounded to 2 decimals: stock lines.
double stockAmount(const LineValue &value);
// (DJ - JDJ) x SL rounded to 2 decimals: price adjustments.
double revaluationAmount(const LineValue &value);
// JE rounded to 2 decimals: expense and income lines.
double lineMoney(const LineValue &value);

struct DjSettings {
    QString formClass;         // "TfrmLl": the form's component name is "frmLl"
    QString caption;           // "领料单"
    QString zbDataSet;         // header dataset of the data module, "Llzb"
    QString mxDataSet;         // lines dataset, "Ll"
    QString numberPrefix = {}; // "LL": DJBH follows RQ (NewDjbh); empty: no number
    QString firstField = QStringLiteral("DJBH"); // the field of DBEdit1
    QString firstLabel = QStringLiteral("单据编号:"); // its label
    std::vector<HeaderControl> header = {};
    int headerColumns = 3;     // controls per row of the header panel
    std::vector<LineColumn> columns = {};
    std::vector<TotalRule> totals = {};
    QStringList totalFields = {}; // header fields shown in the totals strip after "合计"
    QString linesQuery = {};   // completed by the header ID; empty: the lines dataset's by-ID query
    QString linesOrder = {};   // what follows the header ID in the lines query (" order by M.HH")

    // The field lists of the entry framework.
    QString LinkFields = {};
    QString ZbMustFields = {};
    QString MxMustFields = {};
    QString ZbHelpFields = {};
    QString MxHelpFields = {};
    QString LineNoField = QStringLiteral("HH");
    QString FitGridNames = QStringLiteral("DBGrid1");
    bool AssignNewID = true;
};

} // namespace jxc::documents
