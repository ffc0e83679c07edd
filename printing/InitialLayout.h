#pragma once
// The initial settings of a layout (ResetLayout, the button "初始化 ").

#include "printing/PrintLayout.h"

#include "widgets/GridColumn.h"

#include <functional>

namespace jxc::printing {

struct LayoutContext {
    QString applicationTitle; // 页眉
    QString ownerCaption;     // 标题
    QString gridName;         // AGrid
    GridColumns columns;      // the grid's default column layout
    // Whether the printed dataset has the field and whether it is a number.
    std::function<bool(const QString &)> hasField;
    std::function<bool(const QString &)> isNumeric;
};

PrintLayout initialLayout(const LayoutContext &context);

// The dialog's font "宋体" 11 pt, black on white, as a panel.
PanelSetting defaultPanel(int size = 11, bool bold = false);

} // namespace jxc::printing
