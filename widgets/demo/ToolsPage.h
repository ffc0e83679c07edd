#pragma once
// The gallery's page of the query and view tools: a list host (the goods in
// DBGrid1 with labSearch and labSort) offering search, column layout, sort,
// calendar, calculator and default date range, and entry fields whose F4
// opens the remembered choices, the date dialog and the calculator.

#include "tools/ToolHost.h"

#include <QWidget>

class QLabel;

namespace jxc {
class ActionList;
class DBGrid;
}
namespace jxc::data {
class TData;
}

namespace jxc::demo {

class ToolsPage : public QWidget, public tools::ToolHost {
    Q_OBJECT
public:
    ToolsPage(data::TData &data, const QString &dataFolder, QWidget *parent = nullptr);

    QWidget *hostForm() const override { return const_cast<ToolsPage *>(this); }
    bool isListForm() const override { return true; }
    QLabel *labSearch() const override { return m_search; }
    QLabel *labSort() const override { return m_sort; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *entryFields();
    void search();
    void showAll();
    void newEmployee();
    void saveEmployee();

    data::TData &m_data;
    DBGrid *m_grid;
    QLabel *m_search;
    QLabel *m_sort;
    ActionList *m_actions;
    QWidget *m_fields = nullptr;
    bool m_watchingClose = false;
};

} // namespace jxc::demo
