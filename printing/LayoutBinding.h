#pragma once
// A layout shown in the designer's controls and read back from them. The
// controls carry the component names of LayoutComponents; each kind has its
// control (check box, radio button, SettingPanel, tool button, drop-down list,
// masked edit, spin edit, ColumnList, check list, DBGrid, rich text editor).

#include "printing/PrintLayout.h"

class QWidget;

namespace jxc::printing {

void showInControls(const PrintLayout &layout, QWidget *dialog);
// withRichText false leaves the rich texts as they are in `layout` (the
// miniature needs no RTF).
void readFromControls(const QWidget *dialog, PrintLayout &layout, bool withRichText = true);

} // namespace jxc::printing
