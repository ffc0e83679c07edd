#pragma once
// The report families as configuration. A summary report is a SummaryConfig
// (dataset, columns, query of its range, chart, drill-down); a detail report
// a DetailConfig (dataset, columns, parameter labels, query of its key and
// range, totals, row colours). TfrmBbSummary and TfrmBbDetail do the rest.

#include "reports/RangeDialogs.h"
#include "widgets/DBChart.h"

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

namespace jxc::reports {

// A grid column: the field and, where it differs from the field's label, its title.
struct ReportColumn {
    const char *field;
    const char *title = nullptr;
};

// Rows whose field holds the value are drawn in the colour.
struct RowColour {
    const char *field = "";
    const char *value = "";
    QColor colour;
};

struct ReportChart {
    DBChart::Kind kind = DBChart::Kind::Pie;
    const char *labelField = "";          // "cMC"
    std::vector<const char *> valueFields; // a pie uses the first
    QColor colour = Qt::red;
    bool marksInPercent = true;
};

struct SummaryConfig {
    const char *formClass; // "TfrmBbKhXsHz"
    const char *caption;   // "客户销售汇总表"
    const char *dataSet;   // "KhXsHz"
    std::vector<ReportColumn> columns;
    std::function<QString(const ReportRange &)> query;
    ReportChart chart;
    const char *detailForm = ""; // the drill-down ("TfrmBbKhXsMx"); "" none
    const char *detailKey = "ID"; // the row's field handed to it: "ID", or a name column
    bool keyIsName = false;
    std::vector<RowColour> colours = {};
};

struct DetailConfig {
    const char *formClass; // "TfrmBbKhXsMx"
    const char *caption;   // "客户销售明细表"
    const char *dataSet;   // "KhXsMx"
    std::vector<ReportColumn> columns;
    std::function<QString(const ReportRange &)> query;
    // The entity's labels: captions, and a query of the key returning their values.
    std::vector<const char *> parameterCaptions; // "客户编号", "客户名称"
    std::function<QString(const ReportRange &)> parameterQuery;
    // Totals under the grid: caption and field.
    std::vector<std::pair<const char *, const char *>> totals;
    std::vector<RowColour> colours = {};
};

const std::vector<SummaryConfig> &summaryConfigs();
const std::vector<DetailConfig> &detailConfigs();
const SummaryConfig *summaryConfig(const QString &formClass);
const DetailConfig *detailConfig(const QString &formClass);

} // namespace jxc::reports
