#pragma once
// The components of the print dialog that a layout file keeps, in the order
// the file lists them, each with its kind (which decides its keys and its
// control) and the setting of PrintLayout it holds. Saving, loading and
// showing a layout in the designer all walk this one table.

#include "printing/PrintLayout.h"

#include <QList>
#include <variant>

namespace jxc::printing {

enum class ComponentKind {
    CheckBox,     // Checked, default 1
    RadioButton,  // Checked, default 0
    Panel,        // FontName FontSize FontColor FontStyleBold FontStyleItalic FontStyleUnderline Color
    ToolButton,   // Down, default 0
    ComboBox,     // Text, ItemIndex
    MaskEdit,     // Text, default "0.0"
    SpinEdit,     // Value, default 0
    ListBox,      // Items Count, "<name> Items NN" Text
    CheckListBox, // Items Count, "<name> Items NN" Text Check
    DataGrid,     // Columns Count, "<name> Columns NN" Column FieldName/Caption/Width
    RichEdit,     // Text: RTF on one line
};

using SettingRef = std::variant<bool *, PanelSetting *, ComboSetting *, QString *, int *, double *, QStringList *,
                                QList<TotalEntry> *, QList<ColumnWidth> *, QByteArray *>;

struct LayoutComponent {
    const char *name;
    ComponentKind kind;
    SettingRef (*setting)(PrintLayout &layout);
    // Written only by this program: a file without it keeps the setting as it
    // was before loading (the centre and right alignment buttons).
    bool optional = false;
};

// The written components in file order.
const QList<LayoutComponent> &layoutComponents();

} // namespace jxc::printing
