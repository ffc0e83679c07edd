#pragma once
// "数据排序": the user picks the columns a grid's rows are sorted by, in
// priority order, each ascending or (ticked) descending. The sort is applied
// to the grid's dataset and kept in AppSort. Shared for the run.

#include "tools/GridToolDialog.h"

class QPushButton;

namespace jxc {
class DBGrid;
}

namespace jxc::tools {

class ToolHost;
class TransferList;

class TfrmSetSort : public GridToolDialog {
    Q_OBJECT
public:
    explicit TfrmSetSort(QWidget *parent = nullptr);

    TransferList *sortable() const { return m_left; }  // "可排序栏目:"
    TransferList *sorted() const { return m_right; }   // "需排序栏目:"

    // The moves of the buttons, keys, double clicks and drags.
    void addSelected();    // left to the end of the right list
    void removeSelected(); // right back to the end of the left list
    void confirm();        // "确认(&O)"
    void initialise();     // "初始化 "

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fill() override;

private:
    void updateButtons();
    QString key() const;

    TransferList *m_left;
    TransferList *m_right;
    QPushButton *m_add, *m_remove, *m_up, *m_down;
};

} // namespace jxc::tools
