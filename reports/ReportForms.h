#pragma once
// The concrete reports: a summary or detail base specialised by its config row.

#include "reports/ReportConfigs.h"
#include "reports/TfrmComMx.h"
#include "reports/TfrmComTjfx.h"

class QFontMetrics;

namespace jxc::reports {

// Grid columns of a report dataset's declared fields: titles from the field
// labels (or the column's own), widths from the declared widths, numbers right.
GridColumns reportColumns(const data::DataSet &dataSet, const std::vector<ReportColumn> &columns,
                          const QFontMetrics &metrics);
// Draws rows matching a rule in its colour: text in the colour on white, or
// white on the colour while selected.
void applyRowColours(DBGrid &grid, const std::vector<RowColour> &colours);

class TfrmBbSummary : public TfrmComTjfx {
    Q_OBJECT
public:
    TfrmBbSummary(const app::FormContext &context, const SummaryConfig &config);
    void OpenDataSet() override;
    void aMxExecute() override;
    const SummaryConfig &config() const { return m_config; }

private:
    const SummaryConfig &m_config;
    app::FormContext m_context;
};

class TfrmBbDetail : public TfrmComMx {
    Q_OBJECT
public:
    TfrmBbDetail(const app::FormContext &context, const DetailConfig &config);
    void FormShow() override;
    void IniRecord() override;
    const DetailConfig &config() const { return m_config; }

    QList<QLabel *> parameterBoxes; // the entity's values, in the config's order
    QLabel *labTj = nullptr;

private:
    const DetailConfig &m_config;
};

} // namespace jxc::reports
