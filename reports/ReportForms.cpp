/*
 * Turns the report configurations into working forms: reportColumns sizes and aligns grid columns
 * from the declared fields, applyRowColours installs a colour hook, and TfrmBbSummary and
 * TfrmBbDetail wire a config's dataset, grid, chart and labels. The summary rebuilds its query
 * from Range on each open and drills down by creating the detail form its config names, handing it
 * a copy of Range with the current row's key. The detail fills its parameter labels from a scratch
 * query on show and rebuilds its own query in IniRecord.
 */
#include "reports/ReportForms.h"

#include "data/DataModule.h"
#include "reports/ReportDates.h"
#include "reports/ReportFields.h"
#include "reports/TDataBb.h"
#include "widgets/Components.h"
#include "widgets/DBChart.h"
#include "widgets/DBGrid.h"

#include <QFontMetrics>
#include <QLabel>
#include <memory>

namespace jxc::reports {

GridColumns reportColumns(const data::DataSet &dataSet, const std::vector<ReportColumn> &columns,
                          const QFontMetrics &metrics)
{
    // Null when the dataset declares no fields; each column then falls back to the text type, its
    // field name as title and 20 characters.
    const ReportFieldSet *declared = reportFieldsOf(dataSet.name());
    GridColumns out;
    for (const ReportColumn &c : columns) {
        const QString name = QString::fromLatin1(c.field);
        const ReportField *field = nullptr;
        // Names match ignoring case, and when a name repeats the last match wins, since the loop
        // does not stop.
        if (declared)
            for (const ReportField &rf : declared->fields)
                if (name.compare(QLatin1StringView(rf.name), Qt::CaseInsensitive) == 0)
                    field = &rf;
        const schema::Type type = field ? field->type : schema::Type::Text;
        const bool number = type == schema::Type::Double || type == schema::Type::Integer || type == schema::Type::SmallInt;
        // The width in characters is the declared width, else 20 for text, 11 for integers and 10
        // for every other type.
        const int chars = field && field->width > 0 ? field->width
                          : type == schema::Type::Text ? 20
                          : type == schema::Type::Integer ? 11
                                                          : 10;
        GridColumn g;
        g.fieldName = name;
        g.title = c.title ? QString::fromUtf8(c.title) : field ? QString::fromUtf8(field->label) : name;
        // The column fits both its characters and its title: 12 characters at an average width of
        // 7 give 88 pixels, kept unless the title is wider than 80 pixels.
        g.width = std::max(chars * metrics.averageCharWidth() + 4, metrics.horizontalAdvance(g.title) + 8);
        g.alignment = number ? Qt::AlignRight : Qt::AlignLeft;
        out << g;
    }
    return out;
}

void applyRowColours(DBGrid &grid, const std::vector<RowColour> &colours)
{
    // With no rules no hook is installed.
    if (colours.empty())
        return;
    // The rules are copied into the hook, so the caller's vector need not outlive it; the grid is
    // captured by reference.
    grid.setCellColourHook([&grid, colours](int row, const GridColumn &, CellColours &cell) {
        data::DataSet *ds = grid.dataSet();
        if (!ds)
            return;
        // The first matching rule decides the colours; with no match the cell's colours stay as
        // the grid set them.
        for (const RowColour &rule : colours) {
            const data::Field *f = ds->findField(QString::fromLatin1(rule.field));
            if (f && f->asString() == QString::fromUtf8(rule.value)) {
                // The grid selects whole rows: the selected row is the current one.
                const bool selected = row == ds->currentRow();
                // Colours are inverted on the selected row: the rule's colour as background with
                // white text, elsewhere a white background with text in the rule's colour.
                cell.background = selected ? rule.colour : QColor(Qt::white);
                cell.text = selected ? QColor(Qt::white) : rule.colour;
                return;
            }
        }
    });
}

namespace {

QString componentName(const char *formClass)
{
    return QString::fromLatin1(formClass).mid(1); // "TfrmBbKhXsHz" -> "frmBbKhXsHz"
}

} // namespace

// --- summary

TfrmBbSummary::TfrmBbSummary(const app::FormContext &context, const SummaryConfig &config)
    : TfrmComTjfx(context), m_config(config), m_context(context)
{
    // The stored copy has no range dialog; drill-down forms are created from this copy and get
    // their range straight from Range.
    m_context.rangeDialog = nullptr;
    setObjectName(componentName(config.formClass));
    setWindowTitle(QString::fromUtf8(config.caption));
    setAccessibleName(windowTitle());
    if (*config.detailForm)
        components::setTag(action(QStringLiteral("aMx")), 0);
    // Without a data module the form keeps only its titles: no grid source, columns, colours or
    // chart.
    if (!context.data)
        return;
    data::DataSource &source = reportData().dataSource(QString::fromLatin1(config.dataSet));
    DBGrid1->setDataSource(&source);
    // Columns are sized with the grid's own font metrics, so their widths follow its font.
    DBGrid1->setColumns(reportColumns(*source.dataSet(), config.columns, DBGrid1->fontMetrics()));
    applyRowColours(*DBGrid1, config.colours);
    DBChart::Config chart;
    chart.kind = config.chart.kind;
    chart.labelField = QString::fromLatin1(config.chart.labelField);
    // Each value field becomes a series with an empty title in the single configured colour.
    for (const char *v : config.chart.valueFields)
        chart.series << DBChart::Series{QString::fromLatin1(v), QString(), config.chart.colour};
    chart.marksInPercent = config.chart.marksInPercent;
    DBChart1->setConfig(chart);
}

void TfrmBbSummary::OpenDataSet()
{
    if (!MainDataSet)
        return;
    MainDataSet->close();
    // The dataset is closed before its command text is replaced from the current Range; the base
    // class then opens it.
    MainDataSet->setCommandText(m_config.query(Range));
    TfrmComTjfx::OpenDataSet();
}

void TfrmBbSummary::aMxExecute()
{
    // Nothing opens for an empty result or for a report without a drill-down form.
    if (!MainDataSet || MainDataSet->isEmpty() || !*m_config.detailForm)
        return;
    app::FormContext c = m_context;
    c.parent = this;
    // The created form is owned here and destroyed when the method returns, after its modal exec
    // ends; a form that is not a TfrmComMx is destroyed unused.
    std::unique_ptr<QWidget> created(app::FormRegistry::instance().create(QString::fromLatin1(m_config.detailForm), c));
    auto *detail = qobject_cast<TfrmComMx *>(created.get());
    if (!detail)
        return;
    ReportRange r = Range;
    const data::Field &key = MainDataSet->fieldByName(QString::fromLatin1(m_config.detailKey));
    // A name key sets name and marks noName when it is blank (for example "  "); any other key is
    // read as an integer ID.
    if (m_config.keyIsName) {
        r.name = key.asString();
        r.noName = r.name.trimmed().isEmpty();
    } else {
        r.id = key.asInteger();
    }
    // The rest of the range, dates and warehouse included, is copied from the summary unchanged.
    detail->Range = r;
    detail->exec();
    // The keyboard comes back here even where no window manager hands it back.
    window()->activateWindow();
}

// --- detail

TfrmBbDetail::TfrmBbDetail(const app::FormContext &context, const DetailConfig &config)
    : TfrmComMx(context), m_config(config)
{
    setObjectName(componentName(config.formClass));
    setWindowTitle(QString::fromUtf8(config.caption));
    // Each caption adds a value label named labParameter1, labParameter2 and so on; every caption
    // after the first also adds a caption label made of its last two characters and a colon, so
    // "客户名称" gives "名称:".
    for (size_t i = 0; i < config.parameterCaptions.size(); ++i) {
        const QString caption = QString::fromUtf8(config.parameterCaptions[i]);
        // The first value follows the strip's "编号:"; the others have captions of their own.
        if (i > 0)
            addParameter(caption.right(2) + QLatin1Char(':'), false);
        QLabel *box = addParameter(QString(), true, QStringLiteral("labParameter%1").arg(i + 1));
        // The full caption goes to the accessible name, because the visible caption is shortened
        // or absent.
        box->setAccessibleName(caption);
        parameterBoxes << box;
    }
    // The date row always comes after the parameters; labTj receives the range text in FormShow.
    addParameter(QStringLiteral("日期:"), false);
    labTj = addParameter(QString(), true, QStringLiteral("labTj"));
    labTj->setAccessibleName(QStringLiteral("日期"));
    for (const auto &[caption, field] : config.totals)
        addTotal(QString::fromUtf8(caption), QString::fromLatin1(field));
    if (!context.data)
        return;
    data::DataSource &source = reportData().dataSource(QString::fromLatin1(config.dataSet));
    DBGrid1->setDataSource(&source);
    DBGrid1->setColumns(reportColumns(*source.dataSet(), config.columns, DBGrid1->fontMetrics()));
    applyRowColours(*DBGrid1, config.colours);
}

void TfrmBbDetail::FormShow()
{
    // Parameter values come from a one-off query of the key and range on the scratch dataset, run
    // only when the config has such a query and a data module exists.
    if (m_config.parameterQuery && dataModule()) {
        data::DataSet &ds = dataModule()->AcquireScratchDataSet();
        ds.close();
        ds.setCommandText(m_config.parameterQuery(Range));
        ds.open();
        for (int i = 0; i < parameterBoxes.size(); ++i)
            parameterBoxes[i]->setText(!ds.isEmpty() && i < ds.fieldCount() ? ds.field(i)->asString() : QString());
        ds.close();
    }
    // An invalid to-date leaves only the from-date followed by " 至 ".
    labTj->setText(rangeText(Range.from, Range.to));
    TfrmComMx::FormShow();
}

void TfrmBbDetail::IniRecord()
{
    if (MainDataSet) {
        MainDataSet->close();
        // The query is replaced from Range before the base class's record setup; without a main
        // dataset only the base setup runs.
        MainDataSet->setCommandText(m_config.query(Range));
    }
    TfrmComMx::IniRecord();
}

} // namespace jxc::reports
