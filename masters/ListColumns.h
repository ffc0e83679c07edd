#pragma once
// Grid columns of the list forms: made from the schema's description of a
// table's columns (label, width, type), and widened and stretched as a list
// window does when it is shown.

#include "widgets/GridColumn.h"

#include <QString>
#include <vector>

class QFontMetrics;

namespace jxc::masters {

struct ColumnConfig {
    const char *field;
    const char *title = nullptr; // the column's own title; else the column's label
    int chars = 0;               // width in characters; else from the column's width or type
    bool tick = false;           // a yes/no column shown as "√" when true, empty when false
};
using ColumnConfigs = std::vector<ColumnConfig>;

// One column per config, described by the schema's column of that name in the
// table (any column name the table lacks gets a plain text column).
GridColumns schemaColumns(const QString &table, const ColumnConfigs &configs, const QFontMetrics &metrics);

// What a list window does to each grid when it is shown: titles centred; when
// the visible columns together are narrower than half the screen, every width
// grows by half (fraction dropped); a stretched grid's columns are then scaled
// to fill 790 pixels minus a scroll bar, against the total before widening,
// rounded half to even, minus 1.
void widenColumns(GridColumns &columns, int screenWidth, bool stretch, int scrollBarWidth);

// The sum of the widths of the columns a user sees.
int visibleWidth(const GridColumns &columns);

} // namespace jxc::masters
