/*
 * Lays out one print run: from a layout, the screen's column measures and a row source it builds a
 * ReportPages holding the paper, the printed columns, the band styles and text areas, and a list
 * of pages of placed bands. run() fixes the paper and the page size in pixels, then calls
 * measureColumns, placeMargins, measureBands and paginate in that order. Each step reads member
 * state the earlier ones left behind: scale, the width of "A", the title line count, the margins,
 * the qrb band heights and the print flags. During paginate, Placement carries the fill position
 * as rows go down each print column and page. PageTooSmall is thrown when a page cannot hold one
 * row or the closing bands.
 */
#include "printing/TrptSetPrint.h"

#include "data/Formatter.h"
#include "printing/Paper.h"
#include "printing/ReportMetrics.h"
#include "printing/TextAreaLayout.h"

#include <QSet>

#include <functional>

#include <cmath>

namespace jxc::printing {

namespace {

const QString kSerialField = QStringLiteral("DetailNo");
const QString kSample = QStringLiteral("一二三四五六七八九拾");
constexpr int kMaxTitleLines = 5;

// Rounds to three decimals, e.g. 12.34567 → 12.346; used for the millimetre values of the
// automatic margins.
double round3(double v)
{
    return std::round(v * 1000) / 1000;
}

// Millimetres to whole pixels, rounded to the nearest integer.
int px(double mm)
{
    return int(std::lround(metrics::mmToPx(mm)));
}

// A column with no display format falls back to the formatter's general text.
QString sumText(double value, const QString &format)
{
    return format.isEmpty() ? data::Formatter::generalText(value) : data::Formatter::formatFloat(format, value);
}

// The cells of a table band: font, colours, height from the spacing.
CellStyle cellStyle(const GridBandSetting &band, int lineCount)
{
    CellStyle s;
    s.font = metrics::fontOf(band.font);
    s.text = metrics::textColourOf(band.font);
    s.background = metrics::colourOf(band.font.colour);
    // The line style index is clamped to 0…3 before it becomes a Lines value.
    s.lines = Lines(qBound(0, band.lines.itemIndex, 3));
    s.dashed = !band.solid;
    s.textHeight = metrics::textHeight(s.font);
    // The spacing is a fraction of one text line; half of it goes above the text (textTop). For
    // example, with text height 20, a spacing value of 0.5 and two lines: space 10, height 10 + 40
    // = 50, textTop 5.
    const int space = int(metrics::textHeight(s.font) * spacingValue(band.spacing));
    s.height = space + s.textHeight * lineCount;
    s.textTop = space / 2;
    return s;
}

} // namespace

// what() carries the same text as message().
PageTooSmall::PageTooSmall() : std::runtime_error(message().toStdString()) {}

QString PageTooSmall::message()
{
    return QStringLiteral("纸张太小, 无法打印表格内容, 请调整纸张、边距或字体.");
}

// Only the five bands with a text area map to one; rows, column titles, subtotals, totals and the
// page number give nullptr.
const TextArea *ReportPages::area(PlacedBand::Kind kind) const
{
    switch (kind) {
    case PlacedBand::PageHeader: return pageHeader.get();
    case PlacedBand::Title: return title.get();
    case PlacedBand::TableHead: return tableHead.get();
    case PlacedBand::TableFoot: return tableFoot.get();
    case PlacedBand::PageFoot: return pageFoot.get();
    default: return nullptr;
    }
}

QString ReportPages::pageNumberText(int page) const
{
    QString text = pageNumberFormat;
    // Every "[X]" becomes the 1-based page number: page 0 prints "1".
    return text.replace(QStringLiteral("[X]"), QString::number(page + 1));
}

TrptSetPrint::TrptSetPrint(const PrintLayout &layout, const ScreenMeasures &screen, const QList<PrintItem> &items,
                           const QString &title)
    : m_layout(layout), m_screen(screen), m_items(items), m_title(title)
{
    // The serial number is a column of this run only.
    if (m_layout.serial) {
        // The serial column is prepended to both the width list and the printed list, so
        // measureColumns matches it by field name and prints it first; only the copy in m_layout
        // changes.
        m_layout.columns.prepend({kSerialField, QStringLiteral("序号"), m_screen.serialWidth});
        m_layout.dstList.prepend(columnentry::make(QStringLiteral("序号"), kSerialField));
    }
}

ReportPages TrptSetPrint::run(RowSource &rows)
{
    ReportPages out;
    out.name = m_title;

    // Paper: landscape swaps width and length.
    const QString paperName = effectiveText(m_layout.pageSize, paper::names());
    // A name with no known size gives an invalid size; the custom width and length from the layout
    // are then clamped to the paper limits.
    QSizeF mm = paper::sizeOf(paperName);
    out.paperName = mm.isValid() ? paperName : paper::customName();
    if (!mm.isValid())
        mm = QSizeF(qBound(paper::kMinMm, m_layout.pageWidth, paper::kMaxMm),
                    qBound(paper::kMinMm, m_layout.pageLength, paper::kMaxMm));
    out.paperMm = mm;
    // Landscape takes effect only when landscape is set and portrait is not.
    out.landscape = m_layout.landscape && !m_layout.portrait;
    const QSizeF pageMm = out.landscape ? mm.transposed() : mm;
    out.pageWidth = px(pageMm.width());
    out.pageHeight = px(pageMm.height());

    // The order matters: margins need the table width, bands need the content width, and paginate
    // needs the band heights and print flags.
    measureColumns(rows, out);
    placeMargins(out);
    measureBands(out);
    paginate(rows, out);
    return out;
}

void TrptSetPrint::measureColumns(RowSource &rows, ReportPages &out)
{
    const QFont body = metrics::fontOf(m_layout.ny.font);
    const QFont titles = metrics::fontOf(m_layout.lm.font);
    // The width of "A" is added to each column as padding.
    m_a = int(std::lround(metrics::textWidth(body, QStringLiteral("A"))));
    // Converts screen widths to print widths by the ratio of the sample text's width in the print
    // body font to its width on screen; a sampleWidth of 0 keeps widths unscaled.
    m_scale = m_screen.sampleWidth > 0 ? metrics::textWidth(body, kSample) / m_screen.sampleWidth : 1.0;

    QSet<QString> totalFields; // TotalFields, as whole names without regard to case
    for (const TotalEntry &e : std::as_const(m_layout.totalList))
        if (e.checked)
            totalFields.insert(columnentry::fieldName(e.text).toUpper());

    bool hasTotals = false;
    int x = 0;
    m_titleLines = 1;
    for (const QString &entry : std::as_const(m_layout.dstList)) {
        const QString field = columnentry::fieldName(entry);
        // Column widths are matched to printed entries by field name, without regard to case.
        const auto width = std::find_if(m_layout.columns.cbegin(), m_layout.columns.cend(), [&](const ColumnWidth &c) {
            return c.fieldName.compare(field, Qt::CaseInsensitive) == 0;
        });
        const bool serial = field == kSerialField;
        // The serial column has no field in the row source: it counts as existing, non-numeric and
        // centred.
        const RowSource::FieldInfo info = serial ? RowSource::FieldInfo{true, false, {}, Qt::AlignHCenter} : rows.field(field);
        // Entries with no width or no field in the rows are left out of the table.
        if (width == m_layout.columns.cend() || !info.exists)
            continue;
        const int room = int(width->width * m_scale);
        PrintedColumn c;
        c.fieldName = serial ? kSerialField : field;
        c.caption = width->caption;
        // Captions wrap into the scaled width and keep at most kMaxTitleLines lines; the tallest
        // caption sets the height of the title band.
        c.captionLines = metrics::wrap(titles, c.caption, room).mid(0, kMaxTitleLines);
        c.x = x;
        c.width = m_a + room + 1;
        c.alignment = info.alignment;
        const bool inTotals = totalFields.contains(field.toUpper());
        // Any checked total column among the printed ones turns totals on, but only numeric
        // columns are summed.
        hasTotals = hasTotals || inTotals;
        c.summed = inTotals && info.numeric;
        m_titleLines = qMax(m_titleLines, int(c.captionLines.size()));
        // Neighbouring columns overlap by one pixel to share a border. With widths 50 and 30: x =
        // 0, then 49, the end x is 78, and tableWidth is 79.
        x += c.width - 1;
        out.columns << c;
    }
    out.tableWidth = out.columns.isEmpty() ? 0 : x + 1;
    out.charWidth = m_a;
    // Neither total nor subtotals print unless at least one printed column is in the total list.
    m_printTotal = m_layout.total && hasTotals;
    PrintSubtotals = m_layout.subtotal && hasTotals;
    FillLastPage = m_layout.fillLastPage;
}

void TrptSetPrint::placeMargins(ReportPages &out)
{
    // Paper millimetres are taken across the printed page, so in landscape the paper height is
    // used.
    const double pageWidthMm = out.landscape ? out.paperMm.height() : out.paperMm.width();
    const int tableWidth = qMax(0, out.tableWidth - 1); // W
    m_marginLeft = m_layout.marginLeft;
    m_marginRight = m_layout.marginRight;
    // Automatic margins start at 10 mm each. When the band between them is wider than the table,
    // the left margin grows by half the spare width, and the right margin takes the rest minus 0.5
    // mm. On 210 mm paper, if mmToPx(190) is 718 and W is 518: left = round3(190·200/718/2) + 10 =
    // 36.462. If pxToMm(518) is 137.075, right = 210 − 36.462 − 137.075 − 0.5 = 35.963.
    if (m_layout.autoMarginsApply()) {
        m_marginLeft = m_marginRight = 10;
        const double bandPx = metrics::mmToPx(pageWidthMm - 20);
        if (bandPx > tableWidth) {
            const double bandMm = pageWidthMm - 20;
            m_marginLeft = round3(bandMm * (bandPx - tableWidth) / bandPx / 2) + 10;
            const double contentMm = round3(metrics::pxToMm(tableWidth));
            m_marginRight = pageWidthMm - m_marginLeft - contentMm - 0.5;
        }
    }
    out.marginLeftMm = m_marginLeft;
    out.marginRightMm = m_marginRight;
    out.contentWidth = out.pageWidth - px(m_marginLeft) - px(m_marginRight);
}

void TrptSetPrint::measureBands(ReportPages &out)
{
    out.titles = cellStyle(m_layout.lm, m_titleLines);
    out.body = cellStyle(m_layout.ny, 1);
    out.subtotal = cellStyle(m_layout.xj, 1);
    out.total = cellStyle(m_layout.hj, 1);
    // A zero height is how paginate learns that subtotal or total bands are not printed.
    if (!PrintSubtotals)
        out.subtotal.height = 0;
    if (!m_printTotal)
        out.total.height = 0;
    // Rows alternate the two colours only when they differ.
    const bool alternate = m_layout.odd.colour != m_layout.even.colour;
    out.oddColour = alternate ? metrics::colourOf(m_layout.odd.colour) : out.body.background;
    out.evenColour = alternate ? metrics::colourOf(m_layout.even.colour) : out.body.background;

    const int across = qMax(1, m_layout.columnsAcross);
    // The width of one print column; when there are several across, the page foot is laid out to
    // it because it goes under the last row of a column.
    const int columnWidth = (out.contentWidth - (across - 1) * px(m_layout.columnGap)) / across;
    out.pageHeader = layOutTextArea(m_layout.ym, out.contentWidth, m_items);
    out.title = layOutTextArea(m_layout.bt, out.contentWidth, m_items);
    out.tableHead = layOutTextArea(m_layout.bgbt, out.contentWidth, m_items);
    out.tableFoot = layOutTextArea(m_layout.bw, out.contentWidth, m_items);
    out.pageFoot = layOutTextArea(m_layout.yj, across > 1 ? columnWidth : out.contentWidth, m_items);

    const QString format = effectiveText(m_layout.pageNumberFormat, choices::pageNumberFormats());
    out.pageNumberFont = metrics::fontOf(m_layout.pageNumberFont);
    out.pageNumberColour = metrics::textColourOf(m_layout.pageNumberFont);
    out.pageNumberBackground = metrics::colourOf(m_layout.pageNumberColour.colour);
    out.pageNumberAlignment =
        alignmentOf(m_layout.pageNumberLeft, m_layout.pageNumberCentre, m_layout.pageNumberRight);
    // A page number band is set up only when the format contains "[X]"; otherwise its height is
    // not set here.
    if (format.contains(QStringLiteral("[X]"))) {
        const int h = metrics::textHeight(out.pageNumberFont);
        out.pageNumberFormat = format;
        // Text is placed a quarter line down inside a band one and a half lines high, which leaves
        // a quarter line below it.
        out.pageNumberHeight = int(1.5 * h);
        out.pageNumberTop = int(0.25 * h);
    }

    // A missing text area becomes a zero-height band, so it is never placed.
    const auto band = [](const std::shared_ptr<TextArea> &a) {
        return a ? Band{a->height, a->background} : Band{};
    };
    qrbYm = band(out.pageHeader);
    qrbBt = band(out.title);
    qrbBgbt = band(out.tableHead);
    qrbBw = band(out.tableFoot);
    qrbYj = band(out.pageFoot);
    qrbLm = {out.titles.height, out.titles.background};
    qrbNy = {out.body.height, out.body.background};
    qrbXj = {out.subtotal.height, out.subtotal.background};
    qrbHj = {out.total.height, out.total.background};
    qrbYmdy = {out.pageNumberHeight, out.pageNumberBackground};
}

// Where the next band goes while pages are filled.
struct TrptSetPrint::Placement {
    // Holds references to the report and its output, so it lives only within paginate.
    TrptSetPrint &report;
    ReportPages &out;
    int left = 0;          // content left edge
    int bottom = 0;        // lowest y a table band may reach
    int columnPitch = 0;   // from one print column to the next
    int across = 1;
    int column = 0;        // print column being filled
    int columnTop = 0;     // where the column titles go
    int y = 0;
    int rowsOnPage = 0;
    bool odd = true;

    // The page being filled; startPage must have run first.
    Page &page() { return out.pages.last(); }
    int columnLeft() const { return left + column * columnPitch; }

    // Index is the row number for rows, the subtotal list index for subtotals, and −1 otherwise.
    void place(PlacedBand::Kind kind, int x, int at, int index = -1, bool oddRow = true)
    {
        PlacedBand b;
        b.kind = kind;
        b.x = x;
        b.y = at;
        b.index = index;
        b.odd = oddRow;
        page().bands.append(b);
    }

    void startPage()
    {
        // The index is taken before the append, so the first page is 0 and alone gets the page
        // header.
        const int pageIndex = int(out.pages.size());
        out.pages.append(Page{});
        rowsOnPage = 0;
        odd = true;
        y = px(report.m_layout.marginTop);
        // Only bands with height are placed, each directly under the one before.
        const auto stack = [&](PlacedBand::Kind kind, const Band &band) {
            if (band.height > 0) {
                place(kind, left, y);
                y += band.height;
            }
        };
        if (pageIndex == 0)
            stack(PlacedBand::PageHeader, report.qrbYm);
        stack(PlacedBand::Title, report.qrbBt);
        stack(PlacedBand::TableHead, report.qrbBgbt);
        // Table foot and page number sit at the bottom of every page.
        int foot = out.pageHeight - px(report.m_layout.marginBottom) - report.qrbYmdy.height;
        // The page number sits lowest; the table foot is stacked above it, and bottom is the top
        // of the table foot. With page height 1123, a bottom margin of 38 px, a page number of 30
        // and a table foot of 40: foot = 1055 and bottom = 1015.
        if (report.qrbYmdy.height > 0)
            place(PlacedBand::PageNumber, left, foot);
        foot -= report.qrbBw.height;
        if (report.qrbBw.height > 0)
            place(PlacedBand::TableFoot, left, foot);
        bottom = foot;
        // Every print column on the page starts its titles at this same y.
        columnTop = y;
        column = 0;
        startColumn();
    }

    void startColumn()
    {
        y = columnTop;
        place(PlacedBand::ColumnTitles, columnLeft(), y);
        y += report.qrbLm.height;
        // Room for rows is reduced by one subtotal band.
        const int room = bottom - y - report.qrbXj.height;
        report.RowsPerPage = room > 0 ? room / report.qrbNy.height : 0;
        // For example, with room 500, row 20, total 20 and page foot 60: RowsPerPage is 25 and
        // LastPageRows is (500 − 80)/20 = 21.
        report.LastPageRows = qMax(0, (room - report.qrbHj.height - report.qrbYj.height) / report.qrbNy.height);
    }

    // A row fits only if a subtotal still fits under it, so the page always has room for its
    // subtotal.
    bool rowFits() const { return y + report.qrbNy.height + report.qrbXj.height <= bottom; }
    bool tailFits(int tail) const { return y + tail <= bottom; }

    // The next column, or the next page when this was the last.
    void advance(const std::function<void()> &endPage)
    {
        // Moving to the next column does not end the page; endPage runs only before a new page.
        if (column + 1 < across) {
            ++column;
            startColumn();
        } else {
            endPage();
            startPage();
        }
    }
};

void TrptSetPrint::paginate(RowSource &rows, ReportPages &out)
{
    // A zero row height would divide by zero in startColumn and would never end the filler loop.
    if (qrbNy.height <= 0)
        qrbNy.height = 1;
    Placement p{*this, out};
    p.left = px(m_marginLeft);
    p.across = qMax(1, m_layout.columnsAcross);
    const int gap = px(m_layout.columnGap);
    // The distance between column left edges is one column width plus the gap. With content 700,
    // two across and a gap of 20: (700 − 20)/2 + 20 = 360.
    p.columnPitch = (out.contentWidth - (p.across - 1) * gap) / p.across + gap;

    // Texts and numbers of the printed columns; the serial number is ours.
    QStringList fields;
    int serialColumn = -1;
    QList<int> summed;
    for (int i = 0; i < out.columns.size(); ++i) {
        const PrintedColumn &c = out.columns[i];
        // The serial column is bound with an empty field name; its text comes from the row number
        // below.
        fields << (c.fieldName == kSerialField ? QString() : c.fieldName);
        if (c.fieldName == kSerialField)
            serialColumn = i;
        if (c.summed)
            summed << i;
    }
    rows.bind(fields);
    QList<QString> formats;
    for (const PrintedColumn &c : std::as_const(out.columns))
        formats << rows.field(c.fieldName).displayFormat;
    // Only summed columns get text; the others stay empty in the subtotal or total line.
    const auto sumTexts = [&](const QList<double> &sums) {
        QStringList texts(out.columns.size());
        for (int i = 0; i < summed.size(); ++i)
            texts[summed[i]] = sumText(sums[i], formats[summed[i]]);
        return texts;
    };
    // Both lists are indexed like summed: pageSums for the current page, totals for the whole run.
    QList<double> pageSums(summed.size(), 0.0), totals(summed.size(), 0.0);
    const auto endPage = [&] {
        // The subtotal goes under the last row of the current column and covers every column on
        // the page; a page without rows gets none. The sums are reset in every case.
        if (PrintSubtotals && p.rowsOnPage > 0) {
            p.place(PlacedBand::Subtotal, p.columnLeft(), p.y, int(out.subtotals.size()));
            p.y += qrbXj.height;
            out.subtotals << sumTexts(pageSums);
        }
        pageSums.fill(0.0);
    };

    // The first page is checked before any row is read, so a page too small fails even with no
    // rows.
    p.startPage();
    if (!p.rowFits())
        throw PageTooSmall();

    const int count = rows.rowCount();
    out.rows.reserve(size_t(count));
    QList<QString> texts(out.columns.size());
    std::vector<double> numbers(size_t(out.columns.size()));
    for (int r = 0; r < count; ++r) {
        // Rows move on to the next column or page; if a fresh one still cannot take a row, the
        // layout fails.
        if (!p.rowFits()) {
            p.advance(endPage);
            if (!p.rowFits())
                throw PageTooSmall();
        }
        rows.readRow(r, texts.data(), numbers.data());
        if (serialColumn >= 0)
            texts[serialColumn] = QString::number(r + 1);
        // Each row is kept as one string of its column texts, and the Row band's index r points at
        // it.
        out.rows.push_back(texts.join(ReportPages::kFieldSeparator));
        for (int i = 0; i < summed.size(); ++i) {
            pageSums[i] += numbers[size_t(summed[i])];
            totals[i] += numbers[size_t(summed[i])];
        }
        // Odd/even alternation runs on across columns and restarts on each new page.
        p.place(PlacedBand::Row, p.columnLeft(), p.y, r, p.odd);
        p.odd = !p.odd;
        p.y += qrbNy.height;
        ++p.rowsOnPage;
    }

    // The tail: filler rows, the last subtotal, the total and the page foot.
    const int tail = qrbHj.height + qrbYj.height;
    if (FillLastPage) {
        BlankRows = true;
        // Each filler row must leave room for itself, a subtotal and the tail, so the total and
        // page foot stay on this page.
        while (p.rowFits() && p.tailFits(qrbNy.height + qrbXj.height + tail)) {
            p.place(PlacedBand::BlankRow, p.columnLeft(), p.y, -1, p.odd);
            p.odd = !p.odd;
            p.y += qrbNy.height;
        }
    }
    // Closes the last page with its subtotal, under the last row or filler row.
    endPage();
    if (tail > 0) {
        // If the tail does not fit, it moves to the next column or page with an empty page ending,
        // so no second subtotal is placed.
        if (!p.tailFits(tail)) {
            p.advance([] {});
            if (!p.tailFits(tail))
                throw PageTooSmall();
        }
        if (qrbHj.height > 0) {
            p.place(PlacedBand::Total, p.columnLeft(), p.y);
            p.y += qrbHj.height;
            // Total texts are set only when the total band prints.
            out.totals = sumTexts(totals);
        }
        if (qrbYj.height > 0)
            p.place(PlacedBand::PageFoot, p.columnLeft(), p.y);
    }
}

} // namespace jxc::printing
