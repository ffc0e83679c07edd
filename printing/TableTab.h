#pragma once
// The designer's tab "表格": the five text areas and the tabs "内容" (column
// titles and body) and "合计" (total columns, total and page subtotal).

#include "printing/RichAreaEditor.h"

#include <QTabWidget>

class QGroupBox;
class QListWidget;
class QSpinBox;

namespace jxc::printing {

class SettingPanel;

// A group of table band settings: 栏目标题, 正文, 合计, 页小计.
struct GridBandConfig {
    const char *title; // "栏目标题"
    const char *stem;  // "Lm": mmoLm, edtLmXj, cbLmHx, rbLmSx
    const char *dashed; // "RadioButton2"
    const char *check;  // "cbHj" for the groups printed on demand, else nullptr
};

class TableTab : public QTabWidget {
    Q_OBJECT
public:
    explicit TableTab(QWidget *parent = nullptr);

    // The editors in the order of textAreaConfigs().
    const QList<RichAreaEditor *> &areas() const { return m_areas; }
    // Opens the tab of an area (0..4) or "内容" (5) / "合计" (6) and focuses its editor.
    void openArea(int index);

Q_SIGNALS:
    void changed(); // a setting the miniature shows

private:
    QWidget *contentTab();
    QWidget *totalsTab();
    QGroupBox *gridBandGroup(const GridBandConfig &config, QWidget *parent);

    QList<RichAreaEditor *> m_areas;
};

} // namespace jxc::printing
