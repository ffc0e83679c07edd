/*
 * Turns a PrintLayout into a GBK INI image and parses one back, walking the layoutComponents
 * table. An AGrid section holds the grid name, then each component gets a section named after it,
 * with keys chosen by its kind. List items and grid columns go in extra sections named "<name>
 * Items NN" or "<name> Columns NN". fromBytes starts from a given layout, overwrites every
 * non-optional component, then forces one alignment button down per text area and for the page
 * number. dropMissingFields prunes entries whose field the dataset lacks.
 */
#include "printing/LayoutFile.h"

#include "printing/LayoutComponents.h"
#include "widgets/IniFile.h"
#include "widgets/TextCodecs.h"

#include <QFile>

#include <cmath>
#include <stdexcept>

namespace jxc::printing::layoutfile {

namespace {

using K = ComponentKind;

const QString kGridSection = QStringLiteral("AGrid");

// The index is zero-padded to a minimum width of two: ("DstList", "Items", 3) gives "DstList Items
// 03", and 123 gives "DstList Items 123".
QString indexed(const char *name, const char *part, int i)
{
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(name), QLatin1String(part)).arg(i, 2, 10, QLatin1Char('0'));
}

// Whole millimetres as before ("210"), tenths when there are any ("279.4").
QString spinText(double value)
{
    // Example: 279.44 rounds to 279.4 and is written "279.4". 209.97 rounds to 210.0, equals its
    // truncation, and is written "210".
    const double tenths = std::round(value * 10) / 10;
    return tenths == std::trunc(tenths) ? QString::number(qint64(tenths)) : QString::number(tenths, 'f', 1);
}

void writePanel(IniFile &ini, const QString &s, const PanelSetting &p)
{
    ini.writeString(s, QStringLiteral("FontName"), p.fontName);
    ini.writeInteger(s, QStringLiteral("FontSize"), p.fontSize);
    ini.writeInteger(s, QStringLiteral("FontColor"), p.fontColour);
    ini.writeBool(s, QStringLiteral("FontStyleBold"), p.bold);
    ini.writeBool(s, QStringLiteral("FontStyleItalic"), p.italic);
    ini.writeBool(s, QStringLiteral("FontStyleUnderline"), p.underline);
    ini.writeInteger(s, QStringLiteral("Color"), p.colour);
}

// Any missing key reads as an empty font name, zero or false. A panel absent from the file
// therefore gets size 0 and colour 0, not defaultPanel's values.
PanelSetting readPanel(const IniFile &ini, const QString &s)
{
    PanelSetting p;
    p.fontName = ini.readString(s, QStringLiteral("FontName"));
    p.fontSize = ini.readInteger(s, QStringLiteral("FontSize"), 0);
    p.fontColour = ini.readInteger(s, QStringLiteral("FontColor"), 0);
    p.bold = ini.readBool(s, QStringLiteral("FontStyleBold"), false);
    p.italic = ini.readBool(s, QStringLiteral("FontStyleItalic"), false);
    p.underline = ini.readBool(s, QStringLiteral("FontStyleUnderline"), false);
    p.colour = ini.readInteger(s, QStringLiteral("Color"), 0);
    return p;
}

// CheckBox and RadioButton share the key Checked; ToolButton uses Down. A double spin value is
// written as spinText's string, an int as an integer. readComponent parses both as text.
void writeComponent(IniFile &ini, const LayoutComponent &c, PrintLayout &layout)
{
    const QString s = QLatin1String(c.name);
    const SettingRef ref = c.setting(layout);
    switch (c.kind) {
    case K::CheckBox:
    case K::RadioButton:
        ini.writeBool(s, QStringLiteral("Checked"), *std::get<bool *>(ref));
        break;
    case K::ToolButton:
        ini.writeBool(s, QStringLiteral("Down"), *std::get<bool *>(ref));
        break;
    case K::Panel:
        writePanel(ini, s, *std::get<PanelSetting *>(ref));
        break;
    case K::ComboBox: {
        const ComboSetting &combo = *std::get<ComboSetting *>(ref);
        ini.writeString(s, QStringLiteral("Text"), combo.text);
        ini.writeInteger(s, QStringLiteral("ItemIndex"), combo.itemIndex);
        break;
    }
    case K::MaskEdit:
        ini.writeString(s, QStringLiteral("Text"), *std::get<QString *>(ref));
        break;
    case K::SpinEdit:
        if (auto *i = std::get_if<int *>(&ref))
            ini.writeInteger(s, QStringLiteral("Value"), **i);
        else
            ini.writeString(s, QStringLiteral("Value"), spinText(*std::get<double *>(ref)));
        break;
    case K::ListBox: {
        const QStringList &items = *std::get<QStringList *>(ref);
        // The count goes in the component's own section and each item in its own indexed section.
        // The reader reads exactly that many sections back.
        ini.writeInteger(s, QStringLiteral("Items Count"), int(items.size()));
        for (int i = 0; i < items.size(); ++i)
            ini.writeString(indexed(c.name, "Items", i), QStringLiteral("Text"), items[i]);
        break;
    }
    case K::CheckListBox: {
        const QList<TotalEntry> &items = *std::get<QList<TotalEntry> *>(ref);
        ini.writeInteger(s, QStringLiteral("Items Count"), int(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            const QString item = indexed(c.name, "Items", i);
            ini.writeString(item, QStringLiteral("Text"), items[i].text);
            ini.writeBool(item, QStringLiteral("Check"), items[i].checked);
        }
        break;
    }
    case K::DataGrid: {
        const QList<ColumnWidth> &columns = *std::get<QList<ColumnWidth> *>(ref);
        ini.writeInteger(s, QStringLiteral("Columns Count"), int(columns.size()));
        for (int i = 0; i < columns.size(); ++i) {
            const QString column = indexed(c.name, "Columns", i);
            ini.writeString(column, QStringLiteral("Column FieldName"), columns[i].fieldName);
            ini.writeString(column, QStringLiteral("Column Caption"), columns[i].caption);
            ini.writeInteger(column, QStringLiteral("Column Width"), columns[i].width);
        }
        break;
    }
    case K::RichEdit:
        // The layout keeps RTF as GBK bytes; they are decoded to a QString for the writer, whose
        // IniFile was created with GBK encoding.
        ini.writeString(s, QStringLiteral("Text"), codecs::fromGbk(*std::get<QByteArray *>(ref)));
        break;
    }
}

// Defaults differ by kind: a missing Checked is true for a check box but false for a radio button.
// Down defaults to false, MaskEdit text to "0.0", and ItemIndex to 0.
void readComponent(const IniFile &ini, const LayoutComponent &c, PrintLayout &layout)
{
    const QString s = QLatin1String(c.name);
    const SettingRef ref = c.setting(layout);
    switch (c.kind) {
    case K::CheckBox:
        *std::get<bool *>(ref) = ini.readBool(s, QStringLiteral("Checked"), true);
        break;
    case K::RadioButton:
        *std::get<bool *>(ref) = ini.readBool(s, QStringLiteral("Checked"), false);
        break;
    case K::ToolButton:
        *std::get<bool *>(ref) = ini.readBool(s, QStringLiteral("Down"), false);
        break;
    case K::Panel:
        *std::get<PanelSetting *>(ref) = readPanel(ini, s);
        break;
    case K::ComboBox: {
        ComboSetting &combo = *std::get<ComboSetting *>(ref);
        combo.text = ini.readString(s, QStringLiteral("Text"));
        combo.itemIndex = ini.readInteger(s, QStringLiteral("ItemIndex"), 0);
        break;
    }
    case K::MaskEdit:
        *std::get<QString *>(ref) = ini.readString(s, QStringLiteral("Text"), QStringLiteral("0.0"));
        break;
    case K::SpinEdit: {
        // Both spin kinds parse the text, so "210" and "279.4" both read. Int settings truncate
        // toward zero, so "12.9" gives 12. Doubles are rounded to tenths as in spinText, and a
        // missing or unparsable value gives 0.
        const double value = ini.readString(s, QStringLiteral("Value")).trimmed().toDouble();
        if (auto *i = std::get_if<int *>(&ref))
            **i = int(value);
        else
            *std::get<double *>(ref) = std::round(value * 10) / 10;
        break;
    }
    case K::ListBox: {
        QStringList &items = *std::get<QStringList *>(ref);
        // Cleared first, so the file replaces the start layout's list instead of appending to it.
        items.clear();
        const int count = ini.readInteger(s, QStringLiteral("Items Count"), 0);
        for (int i = 0; i < count; ++i)
            items << ini.readString(indexed(c.name, "Items", i), QStringLiteral("Text"));
        break;
    }
    case K::CheckListBox: {
        QList<TotalEntry> &items = *std::get<QList<TotalEntry> *>(ref);
        items.clear();
        const int count = ini.readInteger(s, QStringLiteral("Items Count"), 0);
        for (int i = 0; i < count; ++i) {
            const QString item = indexed(c.name, "Items", i);
            items << TotalEntry{ini.readString(item, QStringLiteral("Text")),
                                ini.readBool(item, QStringLiteral("Check"), false)};
        }
        break;
    }
    case K::DataGrid: {
        QList<ColumnWidth> &columns = *std::get<QList<ColumnWidth> *>(ref);
        columns.clear();
        const int count = ini.readInteger(s, QStringLiteral("Columns Count"), 0);
        for (int i = 0; i < count; ++i) {
            const QString column = indexed(c.name, "Columns", i);
            // qMax turns a negative stored width into 0.
            columns << ColumnWidth{ini.readString(column, QStringLiteral("Column FieldName")),
                                   ini.readString(column, QStringLiteral("Column Caption")),
                                   qMax(0, ini.readInteger(column, QStringLiteral("Column Width"), 0))};
        }
        break;
    }
    case K::RichEdit:
        *std::get<QByteArray *>(ref) = codecs::toGbk(ini.readString(s, QStringLiteral("Text")));
        break;
    }
}

void fill(IniFile &ini, const PrintLayout &layout)
{
    // writeComponent only reads through the pointers; the copy satisfies the accessors' non-const
    // signature.
    PrintLayout copy = layout; // the table hands out non-const references
    ini.writeString(kGridSection, QStringLiteral("Name"), copy.gridName);
    for (const LayoutComponent &c : layoutComponents())
        writeComponent(ini, c, copy);
}

} // namespace

QByteArray toBytes(const PrintLayout &layout)
{
    IniFile ini(QString(), IniFile::Encoding::Gbk);
    fill(ini, layout);
    return ini.toBytes();
}

void save(const QString &path, const PrintLayout &layout)
{
    // The whole image is filled before any file-bound IniFile exists, so a failure while filling
    // never touches the file at path.
    IniFile ini(QString(), IniFile::Encoding::Gbk);
    fill(ini, layout);
    IniFile out(path, IniFile::Encoding::Gbk);
    out.parse(ini.toBytes());
    out.save();
}

// Examples: (true, true, true) becomes left only, and (false, true, true) becomes right only.
// (false, true, false) stays centre, and (false, false, false) becomes left.
void normaliseAlignment(bool &left, bool &centre, bool &right)
{
    if (left) {
        centre = right = false;
    } else if (right) {
        centre = false;
    } else if (!centre) {
        left = true;
    }
}

PrintLayout fromBytes(const QByteArray &bytes, const PrintLayout &start)
{
    IniFile ini(QString(), IniFile::Encoding::Gbk);
    ini.parse(bytes);
    PrintLayout layout = start;
    layout.gridName = ini.readString(kGridSection, QStringLiteral("Name"));
    // A non-optional component is always read, so its missing keys take the kind defaults over
    // start's values. An optional one is read only when its section exists.
    for (const LayoutComponent &c : layoutComponents()) {
        if (c.optional && !ini.hasSection(QLatin1String(c.name)))
            continue;
        readComponent(ini, c, layout);
    }
    // This runs only after every section is read, because left, centre and right come from
    // separate sections and the optional ones may have been skipped.
    for (TextAreaSetting *area : {&layout.ym, &layout.bt, &layout.bgbt, &layout.bw, &layout.yj})
        normaliseAlignment(area->leftAlign, area->centreAlign, area->rightAlign);
    normaliseAlignment(layout.pageNumberLeft, layout.pageNumberCentre, layout.pageNumberRight);
    return layout;
}

PrintLayout load(const QString &path, const PrintLayout &start)
{
    QFile file(path);
    // Empty bytes give every non-optional component its kind default rather than its value in
    // start.
    if (!file.exists())
        return fromBytes({}, start);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件 %1: %2").arg(path, file.errorString()).toStdString());
    return fromBytes(file.readAll(), start);
}

void dropMissingFields(PrintLayout &layout, const std::function<bool(const QString &)> &hasField)
{
    // List entries are whole entry strings, so columnentry::fieldName extracts the field before
    // asking hasField. Width columns already hold the bare field name.
    const auto gone = [&](const QString &entry) { return !hasField(columnentry::fieldName(entry)); };
    layout.dstList.removeIf(gone);
    layout.srcList.removeIf(gone);
    layout.totalList.removeIf([&](const TotalEntry &e) { return gone(e.text); });
    layout.columns.removeIf([&](const ColumnWidth &c) { return !hasField(c.fieldName); });
}

} // namespace jxc::printing::layoutfile
