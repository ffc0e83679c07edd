#pragma once
// A chart bound to a dataset: a pie (one slice per row: value field, label
// field, marks in percent or as the value) or bars (several value fields over
// a label field). Rebuilt whenever the dataset reopens, is refreshed or
// filtered; yellow-to-white gradient, legend with each label's value on the
// right, axis values "#,##0.##". print() draws it on a printer within margins.

#include "data/DataSet.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QPrinter;

namespace jxc {

class DBChart : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Pie, Bar };
    struct Series {
        QString valueField;
        QString title;
        QColor colour;
    };
    struct Config {
        Kind kind = Kind::Pie;
        QString labelField;     // cMC, cPM, cYWY
        QList<Series> series;   // a pie uses the first
        bool marksInPercent = true;
    };

    explicit DBChart(QWidget *parent = nullptr);
    ~DBChart() override;

    void setConfig(const Config &config);
    const Config &config() const { return m_config; }
    void setDataSet(data::DataSet *dataSet);
    data::DataSet *dataSet() const { return m_dataSet; }
    void setTitle(const QString &title);

    // Reads every row of the dataset again.
    void rebuild();
    // What the chart shows: one entry per slice or bar category ("label value").
    QStringList labels() const;
    int pointCount() const;

    // Draws the chart on the printer's page within its margins.
    void print(QPrinter &printer);

private:
    QChart *m_chart;
    QChartView *m_view;
    Config m_config;
    QPointer<data::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QStringList m_labels;
};

} // namespace jxc
