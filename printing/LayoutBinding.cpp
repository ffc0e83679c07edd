/*
 * Copies a PrintLayout into the dialog's named controls and back, driven by the layoutComponents
 * table. For each entry, the setting accessor yields a pointer into the layout, and the entry's
 * kind picks both the control type to look up by object name and the variant alternative to use.
 * showInControls works on a copy, so the caller's layout is left untouched. readFromControls
 * writes straight into the given layout.
 */
#include "printing/LayoutBinding.h"

#include "printing/ColumnsTab.h"
#include "printing/LayoutComponents.h"
#include "printing/SettingPanel.h"
#include "widgets/DBGrid.h"
#include "widgets/Rtf.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace jxc::printing {

namespace {

using K = ComponentKind;

// findChild searches recursively, so controls nested in tabs or group boxes are still found by
// their component name. Q_ASSERT_X checks only in debug builds.
template <typename T>
T *control(const QWidget *dialog, const char *name)
{
    auto *w = dialog->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(w, "LayoutBinding", name);
    return w;
}

// Radio buttons and the alignment buttons are exclusive in their group; a
// layout may have none of them down (an empty file).
void setDown(QAbstractButton *button, bool down)
{
    // With autoExclusive or group exclusivity on, a checked button could not be unchecked, and
    // checking one button would clear its siblings. Both are therefore turned off around
    // setChecked, so zero or several buttons can be shown down exactly as stored. The group is set
    // back to exclusive afterwards whatever it was before.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    if (auto *group = button->group()) {
        group->setExclusive(false);
        button->setChecked(down);
        group->setExclusive(true);
    } else {
        button->setChecked(down);
    }
    button->setAutoExclusive(exclusive);
}

// Example: a non-editable list A,B,C with {text "B", itemIndex 2} first selects B, then index 2
// picks C instead. With itemIndex -1 or 5, the selection is cleared even though "B" matched, while
// an editable list keeps the edit text.
void showCombo(QComboBox *combo, const ComboSetting &setting)
{
    // The text first, then the index, which wins when it names an item.
    if (combo->isEditable())
        combo->setEditText(setting.text);
    else
        combo->setCurrentIndex(combo->findText(setting.text));
    if (setting.itemIndex >= 0 && setting.itemIndex < combo->count())
        combo->setCurrentIndex(setting.itemIndex);
    else if (!combo->isEditable())
        combo->setCurrentIndex(-1);
}

// For text "B" found at index 1, itemIndex is 1. For typed text absent from an editable list,
// itemIndex is -1 and only the text carries the value. A non-editable list with no match falls
// back to currentIndex.
ComboSetting readCombo(const QComboBox *combo)
{
    ComboSetting s;
    s.text = combo->currentText();
    // A text typed into an editable list is kept as typed.
    s.itemIndex = combo->findText(s.text);
    if (!combo->isEditable() && s.itemIndex < 0)
        s.itemIndex = combo->currentIndex();
    return s;
}

// The list is rebuilt from scratch. readChecks takes each entry's text from Qt::UserRole, not from
// the shown text, so the item made by itemFor must carry the text there.
void showChecks(QListWidget *list, const QList<TotalEntry> &entries)
{
    list->clear();
    for (const TotalEntry &e : entries) {
        QListWidgetItem *item = ColumnList::itemFor(e.text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
}

QList<TotalEntry> readChecks(const QListWidget *list)
{
    QList<TotalEntry> out;
    for (int i = 0; i < list->count(); ++i)
        out << TotalEntry{list->item(i)->data(Qt::UserRole).toString(), list->item(i)->checkState() == Qt::Checked};
    return out;
}

// Only field name, title and width round-trip. The centred title alignment is set each time and is
// not stored in the layout.
void showColumns(DBGrid *grid, const QList<ColumnWidth> &columns)
{
    GridColumns out;
    for (const ColumnWidth &c : columns) {
        GridColumn g;
        g.fieldName = c.fieldName;
        g.title = c.caption;
        g.titleAlignment = Qt::AlignHCenter;
        g.width = c.width;
        out << g;
    }
    grid->setColumns(out);
}

QList<ColumnWidth> readColumns(const DBGrid *grid)
{
    QList<ColumnWidth> out;
    for (const GridColumn &c : grid->columns())
        out << ColumnWidth{c.fieldName, c.title, c.width};
    return out;
}

// The kind decides which variant alternative std::get expects; a kind paired with a setting of
// another type throws std::bad_variant_access. SpinEdit alone has two alternatives: an int goes to
// a QSpinBox, a double to a QDoubleSpinBox.
void show(const LayoutComponent &c, PrintLayout &layout, QWidget *dialog)
{
    const SettingRef ref = c.setting(layout);
    switch (c.kind) {
    case K::CheckBox:
        control<QCheckBox>(dialog, c.name)->setChecked(*std::get<bool *>(ref));
        break;
    case K::RadioButton:
    case K::ToolButton:
        setDown(control<QAbstractButton>(dialog, c.name), *std::get<bool *>(ref));
        break;
    case K::Panel:
        control<SettingPanel>(dialog, c.name)->setSetting(*std::get<PanelSetting *>(ref));
        break;
    case K::ComboBox:
        showCombo(control<QComboBox>(dialog, c.name), *std::get<ComboSetting *>(ref));
        break;
    case K::MaskEdit:
        control<QLineEdit>(dialog, c.name)->setText(*std::get<QString *>(ref));
        break;
    case K::SpinEdit:
        if (auto *i = std::get_if<int *>(&ref))
            control<QSpinBox>(dialog, c.name)->setValue(**i);
        else
            control<QDoubleSpinBox>(dialog, c.name)->setValue(*std::get<double *>(ref));
        break;
    case K::ListBox:
        control<ColumnList>(dialog, c.name)->setEntries(*std::get<QStringList *>(ref));
        break;
    case K::CheckListBox:
        showChecks(control<QListWidget>(dialog, c.name), *std::get<QList<TotalEntry> *>(ref));
        break;
    case K::DataGrid:
        showColumns(control<DBGrid>(dialog, c.name), *std::get<QList<ColumnWidth> *>(ref));
        break;
    case K::RichEdit:
        rtf::read(*std::get<QByteArray *>(ref), control<QTextEdit>(dialog, c.name)->document());
        break;
    }
}

// Check boxes, radio buttons and tool buttons are all read through isChecked, so a tool button's
// stored Down state is its checked state.
void read(const LayoutComponent &c, PrintLayout &layout, const QWidget *dialog, bool withRichText)
{
    const SettingRef ref = c.setting(layout);
    switch (c.kind) {
    case K::CheckBox:
    case K::RadioButton:
    case K::ToolButton:
        *std::get<bool *>(ref) = control<QAbstractButton>(dialog, c.name)->isChecked();
        break;
    case K::Panel:
        *std::get<PanelSetting *>(ref) = control<SettingPanel>(dialog, c.name)->setting();
        break;
    case K::ComboBox:
        *std::get<ComboSetting *>(ref) = readCombo(control<QComboBox>(dialog, c.name));
        break;
    case K::MaskEdit:
        *std::get<QString *>(ref) = control<QLineEdit>(dialog, c.name)->text();
        break;
    case K::SpinEdit:
        if (auto *i = std::get_if<int *>(&ref))
            **i = control<QSpinBox>(dialog, c.name)->value();
        else
            *std::get<double *>(ref) = control<QDoubleSpinBox>(dialog, c.name)->value();
        break;
    case K::ListBox:
        *std::get<QStringList *>(ref) = control<ColumnList>(dialog, c.name)->entries();
        break;
    case K::CheckListBox:
        *std::get<QList<TotalEntry> *>(ref) = readChecks(control<QListWidget>(dialog, c.name));
        break;
    case K::DataGrid:
        *std::get<QList<ColumnWidth> *>(ref) = readColumns(control<DBGrid>(dialog, c.name));
        break;
    case K::RichEdit:
        // When withRichText is false, the layout keeps its existing bytes and no document is
        // turned into RTF.
        if (withRichText)
            *std::get<QByteArray *>(ref) = rtf::write(*control<QTextEdit>(dialog, c.name)->document());
        break;
    }
}

} // namespace

void showInControls(const PrintLayout &layout, QWidget *dialog)
{
    // show only reads through the pointers; the copy exists because the accessors need a mutable
    // layout.
    PrintLayout copy = layout; // the table hands out non-const references
    for (const LayoutComponent &c : layoutComponents())
        show(c, copy, dialog);
}

void readFromControls(const QWidget *dialog, PrintLayout &layout, bool withRichText)
{
    for (const LayoutComponent &c : layoutComponents())
        read(c, layout, dialog, withRichText);
}

} // namespace jxc::printing
