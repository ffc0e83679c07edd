#pragma once
// Each user's column layouts of a form's grids, in the files
// Column/<NNNN><form><grid>.int (the design layout, written at every show),
// .cur (the user's own, loaded at show) and .new (the layout at close, for the
// comparison). The files hold the grid's whole column collection in the
// toolkit's deterministic encoding (GridColumn.h), so equal layouts are equal
// bytes. Grids with Tag 1 (denied to the user's group) and the administrator
// "SYS" always work with the design layout.

#include "tools/UserFiles.h"

#include <QString>

class QWidget;

namespace jxc {
class DBGrid;
}

namespace jxc::tools {

// The file of this user for the form's grid.
QString layoutFile(const QString &formName, const DBGrid &grid, LayoutFile file);

// "Apply saved layout", run by a host form while it shows, for each grid,
// after it has prepared the grid's design columns: writes ".int", then loads
// ".cur" or, when there is none, copies ".int" to it. A ".cur" that cannot be
// read is reported once and the grid keeps its design layout.
void ApplySavedLayout(const QWidget *form, DBGrid &grid);

// "Offer to save layout", run as a host form closes: for each of its grids
// with Tag 0 writes ".new" and, when it differs from ".cur", asks
// "是否保存对栏目布局的更改?" and on Yes writes ".cur".
void OfferToSaveLayout(const QWidget *form);
// The same for one grid of the form (forms that walk their grids themselves).
void OfferToSaveLayout(const QWidget *form, DBGrid &grid);

// Writes the grid's columns to one of its files (the column dialog's "保存布局").
void writeLayout(const QString &formName, const DBGrid &grid, LayoutFile file);

} // namespace jxc::tools
