/*
 * Paints one page's placed bands onto a painter whose unit is the report pixel: paintPage walks
 * the page's bands in order and dispatches by kind to the text-area, column-title, row, sum and
 * page-number painters. Within each band the fill comes first, then the border lines, then the
 * texts, so texts lie above lines. Table bands place each one-pixel line on pixel centres.
 * BandText sets a band's font and colour once before placing its texts.
 */
#include "printing/PagePainter.h"

#include "printing/ReportMetrics.h"
#include "printing/TextAreaLayout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace jxc::printing {

namespace {

// A one-pixel black pen. Flat caps end a line exactly at its end points, which is why horizontal
// lines are stretched by hand to cover the corners.
QPen penFor(bool dashed)
{
    QPen pen(Qt::black);
    pen.setWidthF(1.0);
    pen.setStyle(dashed ? Qt::DashDotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A box from (x, y) to (right, bottom): its lines lie on those pixels, so that
// a neighbour starting on the last pixel shares the line.
void drawLines(QPainter &p, Lines lines, bool dashed, double x, double y, double right, double bottom)
{
    if (lines == Lines::None)
        return;
    p.setPen(penFor(dashed));
    // Adding 0.5 puts each line on the centre of its pixel row or column, so with antialiasing off
    // a one-pixel line fills exactly that pixel. Example: x 10 and right 19 give a top line from
    // 10.0 to 20.0, covering pixels 10 through 19.
    const double l = x + 0.5, t = y + 0.5, r = right + 0.5, b = bottom + 0.5;
    if (lines == Lines::All || lines == Lines::TopBottom) {
        p.drawLine(QPointF(l - 0.5, t), QPointF(r + 0.5, t));
        p.drawLine(QPointF(l - 0.5, b), QPointF(r + 0.5, b));
    }
    if (lines == Lines::All || lines == Lines::LeftRight) {
        p.drawLine(QPointF(l, t), QPointF(l, b));
        p.drawLine(QPointF(r, t), QPointF(r, b));
    }
}

void fill(QPainter &p, const QColor &colour, double x, double y, double w, double h)
{
    // Invalid and white colours paint nothing, leaving the page as it is.
    if (colour.isValid() && colour != Qt::white)
        p.fillRect(QRectF(x, y, w, h), colour);
}

void paintArea(QPainter &p, const TextArea &area, int x, int y)
{
    fill(p, area.background, x, y, area.width, area.height);
    // The border's last pixel is width - 1 from x, so an area 100 wide at x 0 has its right line
    // on pixel 99.
    drawLines(p, area.border, false, x, y, x + area.width - 1, y + area.height - 1);
    p.save();
    // The translation lets paintTextArea draw from the area's own origin. restore undoes it along
    // with any pen or font set inside.
    p.translate(x, y);
    paintTextArea(area, p);
    p.restore();
}

// Texts of one band: one font and colour set once, each text placed on its
// baseline; only a text wider than its box is clipped (clipping is costly in a PDF).
class BandText {
public:
    BandText(QPainter &p, const QFont &font, const QColor &colour) : m_p(p)
    {
        // The font is adapted to the painter's device before the metrics are taken, so widths
        // measured here match what is drawn.
        p.setFont(metrics::forDevice(font, p.device()));
        p.setPen(colour);
        m_metrics = p.fontMetrics();
    }

    void draw(const QRectF &box, Qt::Alignment alignment, const QString &s)
    {
        if (s.isEmpty())
            return;
        const double width = m_metrics.horizontalAdvance(s);
        if (width > box.width()) {
            m_p.drawText(box, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), s);
            return;
        }
        double x = box.left();
        if (alignment & Qt::AlignRight)
            x = box.right() - width;
        else if (alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // Centres the span from ascent to descent in the box: height 20, ascent 12 and descent 4
        // give a baseline at top + 14, with the text spanning top + 2 to top + 18.
        const double baseline = box.top() + (box.height() + m_metrics.ascent() - m_metrics.descent()) / 2;
        m_p.drawText(QPointF(x, baseline), s);
    }

private:
    QPainter &m_p;
    // QFontMetricsF has no default constructor; this placeholder is replaced in the constructor
    // body.
    QFontMetricsF m_metrics{QFont()};
};

// One table band: its background, its lines (shared by neighbouring cells, so
// drawn once per band), then the texts.
// Sum bands centre their label in the first column and right-align the sums.
void paintCells(QPainter &p, const ReportPages &pages, const CellStyle &style, const QColor &background, int x, int y,
                const QStringList &texts, bool sums = false)
{
    // With no columns nothing is drawn, not even the background.
    if (pages.columns.isEmpty())
        return;
    // right is the table's last pixel. Vertical lines stand at each column's left edge, plus one
    // at right.
    const int right = x + pages.tableWidth - 1;
    const int bottom = y + style.height;
    fill(p, background, x, y, pages.tableWidth, style.height);
    if (style.lines != Lines::None) {
        p.setPen(penFor(style.dashed));
        if (style.lines == Lines::All || style.lines == Lines::TopBottom) {
            p.drawLine(QPointF(x, y + 0.5), QPointF(right + 1, y + 0.5));
            p.drawLine(QPointF(x, bottom + 0.5), QPointF(right + 1, bottom + 0.5));
        }
        if (style.lines == Lines::All || style.lines == Lines::LeftRight) {
            for (const PrintedColumn &c : pages.columns)
                p.drawLine(QPointF(x + c.x + 0.5, y + 0.5), QPointF(x + c.x + 0.5, bottom + 0.5));
            p.drawLine(QPointF(right + 0.5, y + 0.5), QPointF(right + 0.5, bottom + 0.5));
        }
    }
    BandText pen(p, style.font, style.text);
    // Only columns that have a text are written, so an empty list, as for blank rows, leaves just
    // the background and lines. Each text box is inset by half a character width on both sides.
    for (int i = 0; i < pages.columns.size() && i < texts.size(); ++i) {
        const PrintedColumn &c = pages.columns[i];
        const Qt::Alignment alignment = !sums ? c.alignment : i == 0 ? Qt::AlignHCenter : Qt::AlignRight;
        pen.draw(QRectF(x + c.x + pages.charWidth / 2, y + style.textTop, c.width - pages.charWidth, style.textHeight),
                 alignment, texts[i]);
    }
}

void paintTitles(QPainter &p, const ReportPages &pages, int x, int y)
{
    const CellStyle &style = pages.titles;
    QStringList none;
    paintCells(p, pages, style, style.background, x, y, none);
    // The number of text lines the band holds; qMax keeps a zero text height from dividing by
    // zero.
    const int lines = (style.height - 2 * style.textTop) / qMax(1, style.textHeight);
    BandText pen(p, style.font, style.text);
    for (const PrintedColumn &c : pages.columns) {
        // Centres a column's caption lines within the band. With room for 3 lines, a single
        // caption line starts one text height below textTop.
        const int top = y + style.textTop + (style.textHeight * (lines - int(c.captionLines.size()))) / 2;
        for (int l = 0; l < c.captionLines.size(); ++l)
            pen.draw(QRectF(x + c.x, top + l * style.textHeight, c.width, style.textHeight), Qt::AlignHCenter,
                     c.captionLines[l]);
    }
}

void paintPageNumber(QPainter &p, const ReportPages &pages, int page, int x, int y)
{
    fill(p, pages.pageNumberBackground, x, y, pages.contentWidth, pages.pageNumberHeight);
    // The text box is one line of the page-number font high and starts pageNumberTop below the
    // band's top.
    const int h = metrics::textHeight(pages.pageNumberFont);
    BandText(p, pages.pageNumberFont, pages.pageNumberColour)
        .draw(QRectF(x, y + pages.pageNumberTop, pages.contentWidth, h), pages.pageNumberAlignment,
              pages.pageNumberText(page));
}

} // namespace

void scaleToReportPixels(QPainter &painter, double dpi)
{
    // Scales so that metrics::kDpi report pixels make one device inch: at 600 dpi against 96 the
    // factor is 6.25.
    painter.scale(dpi / metrics::kDpi, dpi / metrics::kDpi);
}

void paintPage(const ReportPages &pages, int page, QPainter &painter)
{
    // Pages outside the list are ignored.
    if (page < 0 || page >= pages.pageCount())
        return;
    painter.save();
    // Lines stay unantialiased so the half-pixel placement gives crisp one-pixel lines, while text
    // keeps antialiasing. save and restore return the caller's hints.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PlacedBand &b : pages.pages[page].bands) {
        switch (b.kind) {
        case PlacedBand::PageHeader:
        case PlacedBand::Title:
        case PlacedBand::TableHead:
        case PlacedBand::TableFoot:
        case PlacedBand::PageFoot:
            // A band whose area the page list does not provide is skipped.
            if (const TextArea *area = pages.area(b.kind))
                paintArea(painter, *area, b.x, b.y);
            break;
        case PlacedBand::ColumnTitles:
            paintTitles(painter, pages, b.x, b.y);
            break;
        case PlacedBand::Row:
            paintCells(painter, pages, pages.body, b.odd ? pages.oddColour : pages.evenColour, b.x, b.y,
                       pages.rowTexts(b.index));
            break;
        case PlacedBand::BlankRow:
            paintCells(painter, pages, pages.body, b.odd ? pages.oddColour : pages.evenColour, b.x, b.y, {});
            break;
        case PlacedBand::Subtotal:
        case PlacedBand::Total: {
            const bool sub = b.kind == PlacedBand::Subtotal;
            const CellStyle &style = sub ? pages.subtotal : pages.total;
            // A missing subtotal index yields an empty list. Resizing to the column count still
            // gives the first column a place for its label, which replaces whatever text it had.
            QStringList texts = sub ? pages.subtotals.value(b.index) : pages.totals;
            texts.resize(pages.columns.size());
            if (!texts.isEmpty())
                texts[0] = sub ? QStringLiteral("小计") : QStringLiteral("合计");
            paintCells(painter, pages, style, style.background, b.x, b.y, texts, true);
            break;
        }
        case PlacedBand::PageNumber:
            paintPageNumber(painter, pages, page, b.x, b.y);
            break;
        }
    }
    painter.restore();
}

} // namespace jxc::printing
