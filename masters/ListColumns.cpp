/*
 * Builds grid columns from ColumnConfig lists by looking each field up in the schema catalogue,
 * and sizes them in multiples of the font's digit-zero width; widenColumns later rescales the
 * built list for display, taking its starting total from visibleWidth.
 */
#include "masters/ListColumns.h"

#include "data/Gbk.h"
#include "schema/Schema.h"

#include <QFontMetrics>

#include <cmath>

namespace jxc::masters {

namespace {

// Characters a column needs, by the same rule as the data fields (Field::displayWidth).
int charsFor(const schema::Column *column)
{
    // A column the schema lacks is sized like an unsized text column.
    if (!column)
        return 20;
    switch (column->type) {
    case schema::Type::Text: return column->width > 0 ? column->width : 20;
    case schema::Type::Memo: return 20;
    case schema::Type::Date: return 10;
    case schema::Type::YesNo: return 4;
    default: return 12;
    }
}

bool isNumeric(const schema::Column *column)
{
    return column
           && (column->type == schema::Type::Integer || column->type == schema::Type::SmallInt
               || column->type == schema::Type::Double);
}

} // namespace

GridColumns schemaColumns(const QString &table, const ColumnConfigs &configs, const QFontMetrics &metrics)
{
    const schema::Table *t = schema::Catalogue::instance().table(table);
    const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    GridColumns columns;
    for (const ColumnConfig &config : configs) {
        const QString name = QString::fromLatin1(config.field);
        const schema::Column *c = t ? t->column(name) : nullptr;
        GridColumn g;
        g.fieldName = c ? QString::fromLatin1(c->name) : name;
        g.title = config.title ? QString::fromUtf8(config.title)
                  : c && *c->label ? QString::fromUtf8(c->label)
                                   : name;
        const int chars = config.chars > 0 ? config.chars : charsFor(c);
        // GBK counts a Chinese character as two bytes, so a title can widen the column: a 10-pixel
        // zero, chars 4 and a four-character Chinese title (8 bytes) give 8*10+4 = 84.
        g.width = std::max(chars, data::Gbk::byteLength(g.title)) * charWidth + 4;
        // A tick column ends up centred whatever its type.
        g.alignment = isNumeric(c) && !config.tick ? Qt::AlignRight : Qt::AlignLeft;
        if (config.tick)
            g.alignment = Qt::AlignHCenter;
        columns << g;
    }
    return columns;
}

int visibleWidth(const GridColumns &columns)
{
    int total = 0;
    for (const GridColumn &c : columns)
        if (c.isShown())
            total += c.width;
    return total;
}

void widenColumns(GridColumns &columns, int screenWidth, bool stretch, int scrollBarWidth)
{
    const int total = visibleWidth(columns);
    for (GridColumn &c : columns)
        c.titleAlignment = Qt::AlignHCenter;
    // Total 300 on a 1024-pixel screen: 600 < 1024, so a 100-pixel column becomes 150.
    if (2 * total < screenWidth)
        for (GridColumn &c : columns)
            c.width = c.width * 3 / 2;
    if (stretch && total > 0)
        for (GridColumn &c : columns)
            c.width = int(std::nearbyint(double(c.width) * (790 - scrollBarWidth) / total)) - 1;
}

} // namespace jxc::masters
