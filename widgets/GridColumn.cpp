/*
 * Turns a list of grid columns into INI text and back, and stores that text in a layout file.
 * toBytes() fills an in-memory IniFile with a count section and one numbered section per column;
 * fromBytes() parses the same layout and falls back to the GridColumn defaults for anything
 * absent. save() and load() add only the file access.
 */
#include "widgets/GridColumn.h"

#include "widgets/IniFile.h"

#include <QFile>

#include <stdexcept>

namespace jxc::columnlayout {

namespace {

const QString kHead = QStringLiteral("Columns");

QString sectionOf(int i)
{
    // Padded to at least two digits: column 3 is "Column 03", column 123 is "Column 123".
    return QStringLiteral("Column %1").arg(i, 2, 10, QLatin1Char('0'));
}

QString alignmentName(Qt::Alignment a)
{
    // Centre wins over right when both are set; justify and every other value give "Left", and
    // vertical bits are dropped.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("Center");
    if (a & Qt::AlignRight)
        return QStringLiteral("Right");
    return QStringLiteral("Left");
}

Qt::Alignment alignmentFrom(const QString &name)
{
    if (name.compare(u"Center", Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    if (name.compare(u"Right", Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QString buttonName(ColumnButton b)
{
    switch (b) {
    case ColumnButton::Ellipsis:
        return QStringLiteral("Ellipsis");
    case ColumnButton::None:
        return QStringLiteral("None");
    default:
        return QStringLiteral("Auto");
    }
}

ColumnButton buttonFrom(const QString &name)
{
    if (name.compare(u"Ellipsis", Qt::CaseInsensitive) == 0)
        return ColumnButton::Ellipsis;
    if (name.compare(u"None", Qt::CaseInsensitive) == 0)
        return ColumnButton::None;
    return ColumnButton::Auto;
}

} // namespace

QByteArray toBytes(const GridColumns &columns)
{
    // With an empty path the constructor finds no file, so this starts empty and serves only to
    // render the sections as UTF-8.
    IniFile ini(QString(), IniFile::Encoding::Utf8);
    ini.writeInteger(kHead, QStringLiteral("Count"), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns[i];
        const QString s = sectionOf(i);
        ini.writeString(s, QStringLiteral("FieldName"), c.fieldName);
        ini.writeString(s, QStringLiteral("Title"), c.title);
        ini.writeString(s, QStringLiteral("TitleAlignment"), alignmentName(c.titleAlignment));
        ini.writeInteger(s, QStringLiteral("Width"), c.width);
        ini.writeBool(s, QStringLiteral("Visible"), c.visible);
        ini.writeBool(s, QStringLiteral("ReadOnly"), c.readOnly);
        ini.writeString(s, QStringLiteral("Alignment"), alignmentName(c.alignment));
        ini.writeInteger(s, QStringLiteral("Color"), c.colour);
        ini.writeString(s, QStringLiteral("ButtonStyle"), buttonName(c.button));
        ini.writeInteger(s, QStringLiteral("PickList Count"), int(c.pickList.size()));
        for (int k = 0; k < c.pickList.size(); ++k)
            ini.writeString(s, QStringLiteral("PickList %1").arg(k, 2, 10, QLatin1Char('0')), c.pickList[k]);
    }
    return ini.toBytes();
}

GridColumns fromBytes(const QByteArray &bytes)
{
    IniFile ini(QString(), IniFile::Encoding::Utf8);
    ini.parse(bytes);
    GridColumns columns;
    const int count = ini.readInteger(kHead, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        const QString s = sectionOf(i);
        // Stops at the first missing section: a count of 5 with only sections 00 to 02 yields
        // three columns.
        if (!ini.hasSection(s))
            break;
        GridColumn c;
        c.fieldName = ini.readString(s, QStringLiteral("FieldName"));
        c.title = ini.readString(s, QStringLiteral("Title"));
        c.titleAlignment = alignmentFrom(ini.readString(s, QStringLiteral("TitleAlignment")));
        // A negative width becomes 0, the user-hidden state; a missing one keeps the default 64.
        c.width = qMax(0, ini.readInteger(s, QStringLiteral("Width"), c.width));
        c.visible = ini.readBool(s, QStringLiteral("Visible"), true);
        c.readOnly = ini.readBool(s, QStringLiteral("ReadOnly"), false);
        c.alignment = alignmentFrom(ini.readString(s, QStringLiteral("Alignment")));
        c.colour = ini.readInteger(s, QStringLiteral("Color"), c.colour);
        c.button = buttonFrom(ini.readString(s, QStringLiteral("ButtonStyle")));
        // A missing item key reads as an empty string; a count of 0 or below adds no items.
        const int picks = ini.readInteger(s, QStringLiteral("PickList Count"), 0);
        for (int k = 0; k < picks; ++k)
            c.pickList << ini.readString(s, QStringLiteral("PickList %1").arg(k, 2, 10, QLatin1Char('0')));
        columns << c;
    }
    return columns;
}

void save(const QString &path, const GridColumns &columns)
{
    // The constructor reads an existing file and throws if it cannot; clear() drops that content
    // so only the columns get written.
    IniFile out(path, IniFile::Encoding::Utf8);
    out.clear();
    out.parse(toBytes(columns));
    out.save();
}

GridColumns load(const QString &path)
{
    // A missing file fails to open, so unlike IniFile this throws instead of returning no columns.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件 %1: %2").arg(path, f.errorString()).toStdString());
    return fromBytes(f.readAll());
}

} // namespace jxc::columnlayout
