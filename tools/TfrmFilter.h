#pragma once
// "资料查询", the record filter: per offered field a comparison, a value and
// how the row joins the next; "确定(&O)" turns the filled rows into a condition
// for SetFilter. Comparisons are remembered per user and form (AppFilter),
// values per workstation and form (FilterHistory). Shared for the run.

#include "tools/FilterCondition.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::tools {

class ToolHost;

class TfrmFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFilter(QWidget *parent = nullptr);

    // Shows the dialog modally for the host's grid (and dataset); the condition
    // text, empty when cancelled or nothing was entered.
    QString execFor(ToolHost &host, DBGrid &grid, data::DataSet *dataSet = nullptr);

    QTableWidget *grid() const { return m_grid; }           // StringGrid1
    QListWidget *recentList() const { return m_recent; }    // the open list of recent values, or hidden
    QPushButton *okButton() const { return m_ok; }
    QCheckBox *keepCheck() const { return m_keep; }
    QString condition() const { return m_condition; }

    void confirm();       // "确定(&O)"
    void clearValues();   // "清空内容(&D)"
    void initialise();    // "初始化 "
    void showRecent();    // F4 in column 2, or the button at the value cell

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild(const ToolHost &host, const DBGrid &grid, data::DataSet *dataSet);
    void fillGrid(const QList<FilterLine> &lines);
    QList<FilterLine> lines() const;
    void setLine(int row, const FilterLine &line);
    void colourRows();
    void placeRecentButton();
    void moveRightFrom(int row, int column);
    void recordUses(const FilterBuild &build, const QList<FilterLine> &lines);
    void takeRecent();
    QStringList choicesFor(int column) const;
    friend class FilterDelegate;

    ToolHost *m_host = nullptr;
    QString m_lastForm;
    QList<FilterItem> m_items;
    QString m_condition;
    QTableWidget *m_grid;
    QListWidget *m_recent;
    QToolButton *m_recentButton;
    QPushButton *m_ok;
    QCheckBox *m_keep;
};

} // namespace jxc::tools
