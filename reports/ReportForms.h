#pragma once
// The concrete reports: a summary or detail base specialised by its spec row.

#include "reports/ReportSpecs.h"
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
    TfrmBbSummary(const app::FormContext &context, const SummarySpec &spec);
    void OpenDataSet() override;
    void aMxExecute() override;
    const SummarySpec &spec() const { return m_spec; }

private:
    const SummarySpec &m_spec;
    app::FormContext m_context;
};

class TfrmBbDetail : public TfrmComMx {
    Q_OBJECT
public:
    TfrmBbDetail(const app::FormContext &context, const DetailSpec &spec);
    void FormShow() override;
    void IniRecord() override;
    const DetailSpec &spec() const { return m_spec; }

    QList<QLabel *> parameterBoxes; // the entity's values, in the spec's order
    QLabel *labTj = nullptr;

private:
    const DetailSpec &m_spec;
};

} // namespace jxc::reports
