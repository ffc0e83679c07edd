#pragma once
// "栏目布局": the user reorders a grid's columns, hides and shows them, and
// keeps the result as the grid's own layout (".cur"). Shared for the run.

#include "tools/GridToolDialog.h"

class QCheckBox;
class QPushButton;

namespace jxc {
class DBGrid;
}

namespace jxc::tools {

class MoveList;
class ToolHost;

class TfrmSetColumn : public GridToolDialog {
    Q_OBJECT
public:
    explicit TfrmSetColumn(QWidget *parent = nullptr);

    MoveList *list() const { return m_list; }

    // "确认(&O)", "初始化 ".
    void confirm();
    void initialise();

protected:
    void fill() override;

private:
    MoveList *m_list;
    QCheckBox *m_keep;
};

} // namespace jxc::tools
