/*
 * Builds the layout a grid starts with before any change by the user: five text areas, each one
 * RTF paragraph in the default font; four grid bands with all lines solid; odd and even rows in
 * the default panel; the grid's printable columns and their totals; A4 portrait; and a page number
 * at the right. Which columns appear, and which can be totalled, comes from the context's optional
 * callbacks.
 */
#include "printing/InitialLayout.h"

#include "printing/ReportMetrics.h"
#include "widgets/Rtf.h"
#include "widgets/TColor.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace jxc::printing {

namespace {

QByteArray richText(const QString &text, int size, bool bold, Qt::Alignment alignment)
{
    // A single block: alignment is set on the block, while family, size, weight and black colour
    // go on its character format, so the RTF written out states them all.
    QTextDocument document;
    QFont f(metrics::defaultFontName());
    f.setPointSize(size);
    document.setDefaultFont(f);
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{metrics::defaultFontName()});
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(QColor(Qt::black));
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    return rtf::write(document);
}

// A text area: text, its font size and weight, printed or not, alignment.
TextAreaSetting area(const QString &text, int size, bool bold, bool print, Qt::Alignment alignment)
{
    TextAreaSetting a;
    a.rtf = richText(text, size, bold, alignment);
    a.print = print;
    a.colour = defaultPanel();
    // At most one of the three flags is set, and only for a plain left, centre or right alignment.
    a.leftAlign = alignment == Qt::AlignLeft;
    a.centreAlign = alignment == Qt::AlignHCenter;
    a.rightAlign = alignment == Qt::AlignRight;
    // A choice stores its display text and its index together; both come from Lines::None here.
    a.border = {choices::lines().at(int(Lines::None)), int(Lines::None)};
    return a;
}

GridBandSetting band(const QString &spacing)
{
    GridBandSetting b;
    b.font = defaultPanel();
    b.spacing = spacing;
    b.lines = {choices::lines().at(int(Lines::All)), int(Lines::All)};
    b.solid = true;
    b.dashed = false;
    return b;
}

} // namespace

PanelSetting defaultPanel(int size, bool bold)
{
    PanelSetting p;
    p.fontName = metrics::defaultFontName();
    p.fontSize = size;
    p.fontColour = tcolor::kBlack;
    p.bold = bold;
    p.colour = tcolor::kWhite;
    return p;
}

PrintLayout initialLayout(const LayoutContext &context)
{
    PrintLayout l;
    l.gridName = context.gridName;
    l.ym = area(context.applicationTitle, 18, true, false, Qt::AlignHCenter);
    l.bt = area(context.ownerCaption, 18, true, true, Qt::AlignHCenter);
    l.bgbt = area(QString(), 11, false, true, Qt::AlignLeft);
    l.bw = area(QStringLiteral("操作员: [当前操作员]    打印日期: [当前日期]"), 11, false, true, Qt::AlignLeft);
    l.yj = area(QString(), 11, false, false, Qt::AlignLeft);
    l.lm = band(QStringLiteral("1.5"));
    l.ny = band(QStringLiteral("0.8"));
    l.xj = band(QStringLiteral("1.0"));
    l.hj = band(QStringLiteral("1.0"));
    l.odd = l.even = defaultPanel();
    l.columnsAcross = 1;
    l.columnGap = 0;
    l.serial = false;
    l.fillLastPage = false;
    l.subtotal = false;
    l.total = true;

    for (const GridColumn &c : context.columns) {
        // A column is skipped when it is hidden, or when hasField is given and rejects it; without
        // hasField every visible column is kept.
        if (!c.visible || (context.hasField && !context.hasField(c.fieldName)))
            continue;
        l.columns << ColumnWidth{c.fieldName, c.title, c.width};
        const QString entry = columnentry::make(c.title, c.fieldName);
        // A column hidden by its width can still be chosen for printing.
        (c.width > 0 ? l.dstList : l.srcList) << entry;
        // Numeric columns are offered for totals, each unchecked at first, and only when isNumeric
        // is given.
        if (context.isNumeric && context.isNumeric(c.fieldName))
            l.totalList << TotalEntry{entry, false};
    }

    // Page size text with its index; the sizes are in millimetres, 210 by 297 for A4 portrait.
    l.pageSize = {QStringLiteral("A4"), 1};
    l.pageWidth = 210;
    l.pageLength = 297;
    l.portrait = true;
    l.landscape = false;
    l.marginTop = 10;
    l.marginBottom = 20;
    l.marginLeft = 10;
    l.marginRight = 10;
    l.autoMargins = true;

    // The first page number format, with index 0, printed at the right only.
    l.pageNumberFormat = {choices::pageNumberFormats().first(), 0};
    l.pageNumberLeft = l.pageNumberCentre = false;
    l.pageNumberRight = true;
    l.pageNumberFont = defaultPanel();
    l.pageNumberColour = defaultPanel();
    return l;
}

} // namespace jxc::printing
