/*
 * Wraps a QChart in a QChartView and rebuilds its series from the bound dataset. setConfig and
 * setDataSet each call rebuild(), and the dataset's dataReset signal rebuilds while the widget is
 * visible. rebuild() clears series, axes and labels, then builds either one pie series with
 * per-slice marks and legend texts, or one bar series with a category axis of labels and a value
 * axis. m_labels records what the chart shows and backs labels() and pointCount(). print() renders
 * the view onto the printer's paintable rect.
 */
#include "widgets/DBChart.h"

#include "data/DataSet.h"
#include "data/Formatter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace jxc {

DBChart::DBChart(QWidget *parent) : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart, this))
{
    setObjectName(QStringLiteral("DBChart1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    // ObjectBoundingMode makes (0,0)-(0,1) span the chart's own height, so yellow at the top fades
    // to white at the bottom whatever the size.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor(Qt::yellow));
    gradient.setColorAt(1, QColor(Qt::white));
    m_chart->setBackgroundBrush(gradient);
    QFont title(QStringLiteral("宋体"));
    title.setBold(true);
    m_chart->setTitleFont(title);
    m_chart->setTitleBrush(QColor(Qt::blue));
    m_chart->legend()->setAlignment(Qt::AlignRight);
}

DBChart::~DBChart() = default;

void DBChart::setConfig(const Config &config)
{
    m_config = config;
    rebuild();
}

void DBChart::setDataSet(data::DataSet *dataSet)
{
    // Old connections are dropped first, so resets of a previous dataset no longer rebuild this
    // chart.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet)
        m_connections << connect(dataSet, &data::DataSet::dataReset, this, [this] {
            // A hidden chart skips the rebuild and keeps its old series until rebuild() is called
            // again.
            if (isVisible())
                rebuild();
        });
    rebuild();
}

void DBChart::setTitle(const QString &title)
{
    m_chart->setTitle(title);
    setAccessibleName(title);
}

namespace {
// Slices below this share of the whole get no mark.
constexpr double kSmallestMarkedShare = 0.005;
} // namespace

void DBChart::rebuild()
{
    m_chart->removeAllSeries();
    // Axes are removed one by one so that each rebuild starts without the previous bar axes.
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis);
    m_labels.clear();
    data::DataSet *ds = m_dataSet;
    // A missing or inactive dataset, an empty series list, or an unknown label field leaves the
    // chart empty and labels() empty.
    if (!ds || !ds->isActive() || m_config.series.isEmpty())
        return;
    const data::Field *label = ds->findField(m_config.labelField);
    if (!label)
        return;
    ds->fetchAll();
    const int rows = ds->recordCount();
    auto number = [](double v) { return data::Formatter::formatFloat(QStringLiteral("#,##0.##"), v); };
    if (m_config.kind == Kind::Pie) {
        const data::Field *value = ds->findField(m_config.series.first().valueField);
        if (!value)
            return;
        // Slices are made whole and added at once: one layout, not one per slice.
        QList<double> values;
        double total = 0;
        for (int row = 0; row < rows; ++row) {
            values << ds->valueAt(row, *value).toDouble();
            total += values.last();
        }
        QList<QPieSlice *> slices;
        for (int row = 0; row < rows; ++row) {
            const QString text = ds->valueAt(row, *label).toString();
            const double v = values[row];
            // Example: values 3 and 1 give a total of 4, shares 0.75 and 0.25, and marks "75.0%"
            // and "25.0%"; a zero total gives every slice share 0.
            const double share = total != 0 ? v / total : 0;
            auto *slice = new QPieSlice(m_config.marksInPercent ? QString::number(share * 100, 'f', 1) + QLatin1Char('%')
                                                                : number(v),
                                        v);
            // Marks of slivers would only cover each other.
            slice->setLabelVisible(std::abs(share) >= kSmallestMarkedShare);
            slices << slice;
            // With marks in percent the legend names the slice only: a pie may chart a
            // doubled column (JEC = JEA + JEB) whose raw value no grid shows.
            m_labels << (m_config.marksInPercent ? text : text + QLatin1Char(' ') + number(v));
        }
        auto *pie = new QPieSeries;
        pie->append(slices);
        m_chart->addSeries(pie);
        // The legend shows each label (with its value when the marks show none).
        const auto markers = m_chart->legend()->markers(pie);
        // Markers follow slice order, so marker i gets label i; the bound keeps the loop within
        // both lists.
        for (int i = 0; i < markers.size() && i < m_labels.size(); ++i)
            markers[i]->setLabel(m_labels[i]);
        return;
    }
    auto *bars = new QBarSeries;
    QStringList categories;
    for (int row = 0; row < rows; ++row)
        categories << ds->valueAt(row, *label).toString();
    double high = 0;
    for (const Series &s : m_config.series) {
        const data::Field *value = ds->findField(s.valueField);
        // A series whose field is missing is skipped; the others still draw.
        if (!value)
            continue;
        auto *set = new QBarSet(s.title);
        if (s.colour.isValid())
            set->setColor(s.colour);
        for (int row = 0; row < rows; ++row) {
            const double v = ds->valueAt(row, *value).toDouble();
            high = std::max(high, v);
            set->append(v);
        }
        bars->append(set);
    }
    m_chart->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // For bars, labels() gives the category texts alone, one per row.
    m_labels = categories;
}

QStringList DBChart::labels() const
{
    return m_labels;
}

int DBChart::pointCount() const
{
    return m_labels.size();
}

void DBChart::print(QPrinter &printer)
{
    QPainter painter(&printer);
    // paintRectPixels is the page minus its margins, in device pixels at the printer's resolution;
    // with the painter's origin at that rect's corner, the target starts at 0,0.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // render scales the viewport's contents into that rect, keeping the aspect ratio by default.
    m_view->render(&painter, QRectF(0, 0, page.width(), page.height()), m_view->viewport()->rect());
}

} // namespace jxc
