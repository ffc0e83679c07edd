/*
 * Builds once the static table of every component a layout file stores. Each entry has the dialog
 * object name, which is also its file section, its kind, and an AT lambda returning a pointer to
 * the matching PrintLayout member as a SettingRef. The table's order is the order in which
 * sections are written and read. LayoutBinding and LayoutFile both iterate it, so a new entry is
 * saved, loaded and bound to a control at once. The member's type must be an alternative that the
 * kind's readers reach with std::get.
 */
#include "printing/LayoutComponents.h"

namespace jxc::printing {

namespace {
using K = ComponentKind;
} // namespace

// The setting a component holds, as a table cell.
#define AT(member) [](PrintLayout &l) -> SettingRef { return &l.member; }

// A function-local static is initialised on first call, thread-safely, and lives until exit, so
// the returned reference stays valid for every caller.
const QList<LayoutComponent> &layoutComponents()
{
    // Each solid/dashed radio pair and each portrait/landscape pair maps to two separate bools, so
    // a file can hold both or neither set; setDown and pageRect cope with that. The trailing true
    // marks an entry optional, and only the centre and right alignment buttons carry it. A file
    // lacking those sections then keeps the start layout's values, and fromBytes normalises each
    // left/centre/right trio afterwards. SpinEdit members may be int or double; the accessor's
    // pointer type picks the spin box and the file format.
    static const QList<LayoutComponent> table{
        // Check boxes
        {"YmDy", K::CheckBox, AT(ym.print)},
        {"BtDy", K::CheckBox, AT(bt.print)},
        {"BgbtDy", K::CheckBox, AT(bgbt.print)},
        {"BwDy", K::CheckBox, AT(bw.print)},
        {"YjDy", K::CheckBox, AT(yj.print)},
        {"cbXh", K::CheckBox, AT(serial)},
        {"cbHh", K::CheckBox, AT(fillLastPage)},
        {"cbHj", K::CheckBox, AT(total)},
        {"cbXj", K::CheckBox, AT(subtotal)},
        {"cbBj", K::CheckBox, AT(autoMargins)},
        // Radio buttons
        {"rbLmSx", K::RadioButton, AT(lm.solid)},
        {"RadioButton2", K::RadioButton, AT(lm.dashed)},
        {"rbNySx", K::RadioButton, AT(ny.solid)},
        {"RadioButton3", K::RadioButton, AT(ny.dashed)},
        {"rbHjSx", K::RadioButton, AT(hj.solid)},
        {"RadioButton4", K::RadioButton, AT(hj.dashed)},
        {"rbXjSx", K::RadioButton, AT(xj.solid)},
        {"RadioButton5", K::RadioButton, AT(xj.dashed)},
        {"rbPortrait", K::RadioButton, AT(portrait)},
        {"rbPortrait1", K::RadioButton, AT(landscape)},
        // Panels: colours, then fonts with their background
        {"YmColor", K::Panel, AT(ym.colour)},
        {"BtColor", K::Panel, AT(bt.colour)},
        {"BgbtColor", K::Panel, AT(bgbt.colour)},
        {"BwColor", K::Panel, AT(bw.colour)},
        {"YjColor", K::Panel, AT(yj.colour)},
        {"YmdyColor", K::Panel, AT(pageNumberColour)},
        {"pnlOdd", K::Panel, AT(odd)},
        {"pnlEven", K::Panel, AT(even)},
        {"mmoLm", K::Panel, AT(lm.font)},
        {"mmoNy", K::Panel, AT(ny.font)},
        {"mmoHj", K::Panel, AT(hj.font)},
        {"mmoXj", K::Panel, AT(xj.font)},
        {"YmdyFont", K::Panel, AT(pageNumberFont)},
        // Tool buttons: the left alignments, then the centre and right ones
        {"YmLeftAlign", K::ToolButton, AT(ym.leftAlign)},
        {"BtLeftAlign", K::ToolButton, AT(bt.leftAlign)},
        {"BgbtLeftAlign", K::ToolButton, AT(bgbt.leftAlign)},
        {"BwLeftAlign", K::ToolButton, AT(bw.leftAlign)},
        {"YjLeftAlign", K::ToolButton, AT(yj.leftAlign)},
        {"YmdyLeftAlign", K::ToolButton, AT(pageNumberLeft)},
        {"YmCenterAlign", K::ToolButton, AT(ym.centreAlign), true},
        {"YmRightAlign", K::ToolButton, AT(ym.rightAlign), true},
        {"BtCenterAlign", K::ToolButton, AT(bt.centreAlign), true},
        {"BtRightAlign", K::ToolButton, AT(bt.rightAlign), true},
        {"BgbtCenterAlign", K::ToolButton, AT(bgbt.centreAlign), true},
        {"BgbtRightAlign", K::ToolButton, AT(bgbt.rightAlign), true},
        {"BwCenterAlign", K::ToolButton, AT(bw.centreAlign), true},
        {"BwRightAlign", K::ToolButton, AT(bw.rightAlign), true},
        {"YjCenterAlign", K::ToolButton, AT(yj.centreAlign), true},
        {"YjRightAlign", K::ToolButton, AT(yj.rightAlign), true},
        {"YmdyCenterAlign", K::ToolButton, AT(pageNumberCentre), true},
        {"YmdyRightAlign", K::ToolButton, AT(pageNumberRight), true},
        // Drop-down lists
        {"YmHx", K::ComboBox, AT(ym.border)},
        {"BtHx", K::ComboBox, AT(bt.border)},
        {"BgbtHx", K::ComboBox, AT(bgbt.border)},
        {"BwHx", K::ComboBox, AT(bw.border)},
        {"YjHx", K::ComboBox, AT(yj.border)},
        {"cbLmHx", K::ComboBox, AT(lm.lines)},
        {"cbNyHx", K::ComboBox, AT(ny.lines)},
        {"cbHjHx", K::ComboBox, AT(hj.lines)},
        {"cbXjHx", K::ComboBox, AT(xj.lines)},
        {"cbPageSize", K::ComboBox, AT(pageSize)},
        {"cbYmfs", K::ComboBox, AT(pageNumberFormat)},
        // Masked edits: line spacings
        {"edtLmXj", K::MaskEdit, AT(lm.spacing)},
        {"edtNyXj", K::MaskEdit, AT(ny.spacing)},
        {"edtHjXj", K::MaskEdit, AT(hj.spacing)},
        {"edtXjXj", K::MaskEdit, AT(xj.spacing)},
        // Spin edits
        {"edtLf", K::SpinEdit, AT(columnGap)},
        {"edtLmsl", K::SpinEdit, AT(columnsAcross)},
        {"edtPageWidth", K::SpinEdit, AT(pageWidth)},
        {"edtPageLength", K::SpinEdit, AT(pageLength)},
        {"edtPageTop", K::SpinEdit, AT(marginTop)},
        {"edtPageBottom", K::SpinEdit, AT(marginBottom)},
        {"edtPageLeft", K::SpinEdit, AT(marginLeft)},
        {"edtPageRight", K::SpinEdit, AT(marginRight)},
        // Lists and the column-width grid
        {"DstList", K::ListBox, AT(dstList)},
        {"SrcList", K::ListBox, AT(srcList)},
        {"TotalList", K::CheckListBox, AT(totalList)},
        {"dbgColWidth", K::DataGrid, AT(columns)},
        // Rich text areas
        {"YmRich", K::RichEdit, AT(ym.rtf)},
        {"BtRich", K::RichEdit, AT(bt.rtf)},
        {"BgbtRich", K::RichEdit, AT(bgbt.rtf)},
        {"BwRich", K::RichEdit, AT(bw.rtf)},
        {"YjRich", K::RichEdit, AT(yj.rtf)},
    };
    return table;
}

#undef AT

} // namespace jxc::printing
