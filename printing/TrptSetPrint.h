#pragma once
// TrptSetPrint: the report of one print run. It turns a layout and the rows of
// the printed grid into a page list: the ten bands sized from the layout's
// fonts, spacings and column widths, then the rows placed page by page.
//
// Pages are filled by fit: a page takes rows while the next row, the page
// subtotal (when printed), the table foot and the page number fit above the
// bottom margin; every page with rows ends with its subtotal; the total and
// the page foot follow the last row, or open a new page (title bands and
// column titles included) when they do not fit; filler rows ("未页空行") fill
// the last page while subtotal, total and page foot still fit. With several
// print columns ("分栏:") rows run down each column in turn, each under its
// column titles.

#include "printing/PrintHost.h"
#include "printing/ReportPages.h"
#include "printing/RowSource.h"

#include <stdexcept>

namespace jxc::printing {

// A page whose fixed bands leave no room for one row.
class PageTooSmall : public std::runtime_error {
public:
    PageTooSmall();
    static QString message();
};

// What the report needs from the screen: the column-width grid's measures.
struct ScreenMeasures {
    double sampleWidth = 0; // "一二三四五六七八九拾" in the grid's font; 0: print widths as on screen
    int serialWidth = 40;   // "1234" in the grid's font: the width of the "序号" column
};

class TrptSetPrint {
public:
    // A band's height and colour as the run sizes it.
    struct Band {
        int height = 0;
        QColor colour;
    };

    TrptSetPrint(const PrintLayout &layout, const ScreenMeasures &screen, const QList<PrintItem> &items,
                 const QString &title);

    // Lays the rows out into pages. Throws PageTooSmall.
    ReportPages run(RowSource &rows);

    // The margins the run used (mm): "自动调整左右边距" centres the table.
    double marginLeft() const { return m_marginLeft; }
    double marginRight() const { return m_marginRight; }
    // The scale from screen column widths to printed ones.
    double scale() const { return m_scale; }

    // The bands.
    Band qrbYm, qrbBt, qrbBgbt, qrbLm, qrbNy, qrbXj, qrbHj, qrbYj, qrbBw, qrbYmdy;

    // Run state.
    bool PrintSubtotals = false; // page subtotals print this run
    bool FillLastPage = false;   // blank rows fill the last page
    int RowsPerPage = 0;         // rows that fit on the page being filled
    int LastPageRows = 0;        // rows that fit on it leaving room for subtotal, total and page foot
    bool BlankRows = false;      // filler rows are being placed

private:
    struct Placement;
    void measureColumns(RowSource &rows, ReportPages &out);
    void measureBands(ReportPages &out);
    void placeMargins(ReportPages &out);
    void paginate(RowSource &rows, ReportPages &out);

    PrintLayout m_layout;
    ScreenMeasures m_screen;
    QList<PrintItem> m_items;
    QString m_title;
    double m_scale = 1;
    int m_a = 0; // width of "A" in the body font
    int m_titleLines = 1;
    double m_marginLeft = 10, m_marginRight = 10;
    bool m_printTotal = false;
};

} // namespace jxc::printing
