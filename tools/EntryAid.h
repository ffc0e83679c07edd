#pragma once
// The F4 / Alt+Down entry aid of entry fields and grid cells. An edit with a
// double-click action (a lookup) runs it; a lookup combo box drops its list
// down; otherwise the field's type decides: text opens the remembered choices
// (TfrmSelect), a date the date dialog (TfrmSetDate), a number the calculator
// (TfrmSetCal). Nothing opens on a read-only edit, field or dataset.
//
// The date dialog and the calculator go below the edit (2 pixels left of its
// left edge), above it when they would pass the screen's bottom, and are moved
// left to end 2 pixels inside the screen's right edge. For a grid cell they go
// at the top of the given panel (the lines panel), with its right edge.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class Field;
}

namespace jxc::tools {

enum class EntryAidKind { None, Lookup, DropDown, Choices, Date, Calculator };

// What F4 does in the control, or in the grid's column.
EntryAidKind entryAidFor(const QWidget *control);
EntryAidKind gridEntryAidFor(const DBGrid &grid, int column);
EntryAidKind entryAidForField(const data::Field *field);

// The F4 entry aid of a data-aware control (DBEdit, DBDateEdit, DBLookupComboBox).
void OpenEntryAid(QWidget *control);
// The entry aid of a grid cell; alignTo is the panel the dialogs line up with.
void OpenGridEntryAid(DBGrid &grid, int column, const QWidget *alignTo);
// Top-left corner of a dialog lined up with the panel's top and right edge, inside the screen.
QPoint besidePanel(const QRect &panel, const QSize &dialog, const QRect &screen);

// Connects F4 / Alt+Down of every data-aware edit of the form (and, with
// grids, of its grids, lined up with each grid's parent) to the entry aid.
void InstallEntryAids(QWidget *form, bool grids = true);

} // namespace jxc::tools
