#pragma once
// TfrmComTjfx "统计分析": the summary report. A list window (TfrmComJbzl)
// over a report dataset that groups the documents of its range by one entity,
// with the range text in labTj, a chart (分析图, Ctrl+G) in pnlFxt, and
// 明细资料 (Enter, double-click) opening the detail report of the current row.
// New, modify and delete are kept disabled; aMx too until a report with a
// drill-down sets its tag back to 0.

#include "masters/TfrmComJbzl.h"
#include "printing/PrintHost.h"
#include "reports/RangeDialogs.h"

namespace jxc {
class DBChart;
}

namespace jxc::reports {

class TDataBb;

class TfrmComTjfx : public masters::TfrmComJbzl, public printing::PrintItemOwner {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TfrmComTjfx";
    static QList<ActionConfig> actionTable();

    explicit TfrmComTjfx(const app::FormContext &context);

    // The range chosen in the command's dialog, kept for the form's life.
    ReportRange Range;

    QLabel *labTj = nullptr;
    QWidget *pnlFxt = nullptr;
    DBChart *DBChart1 = nullptr;

    TDataBb &reportData() const;

    void FormShow() override;
    void OpenDataSet() override; // then the declared fields described
    void SetButton() override;
    void aPreviewExecute() override;
    // Double-click on the grid: the drill-down.
    void aModifyExecute() override;
    virtual void aMxExecute();
    virtual void aFxtExecute();
    // The range text of labTj ("统计日期: " + from + " 至 " + to).
    virtual QString rangeCaption() const;

    bool isChartShown() const;
    // "统计范围": the range text, offered to the print designer.
    QList<printing::PrintItem> printItems(const DBGrid *printGrid) const override;
};

} // namespace jxc::reports
