#pragma once
// The page list of one report run: every page as the bands placed on it, in
// report pixels (1/96 inch), with the texts they print. Laid out once by
// TrptSetPrint; preview, printer and PDF all paint it (PagePainter).

#include "printing/PrintLayout.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTextLayout;

namespace jxc::printing {

// A text area laid out for printing (页眉, 标题, 表头, 表尾, 页脚).
struct TextArea {
    int width = 0;
    int height = 0; // 0: not printed
    QColor background;
    Lines border = Lines::None;
    std::vector<std::unique_ptr<QTextLayout>> paragraphs; // positioned inside the area
    QString plainText; // what the area prints, for tests and searching
    TextArea();
    ~TextArea();
};

// How the cells of one kind of table band look.
struct CellStyle {
    int height = 0;   // the band's height; the next band starts there, sharing its line
    int textTop = 0;  // the text's top inside the band
    int textHeight = 0;
    QFont font;
    QColor text;
    QColor background;
    Lines lines = Lines::All;
    bool dashed = false;
};

// A printed column: left edge relative to the table and cell width; the
// right line of a cell is the left line of the next.
struct PrintedColumn {
    QString fieldName;
    QString caption;
    QStringList captionLines; // as wrapped in the column titles
    int x = 0;
    int width = 0; // cw
    Qt::Alignment alignment = Qt::AlignLeft;
    bool summed = false; // numeric and ticked in TotalList
};

// One band placed on a page.
struct PlacedBand {
    enum Kind : quint8 {
        PageHeader, // 页眉
        Title,      // 标题
        TableHead,  // 表头
        ColumnTitles,
        Row,        // a data row: index into rows
        BlankRow,   // a filler row of the last page
        Subtotal,   // index into subtotals
        Total,
        PageFoot,   // 页脚
        TableFoot,  // 表尾
        PageNumber,
    };
    Kind kind;
    bool odd = true; // rows: odd or even colour
    int x = 0;
    int y = 0;
    int index = -1;
};

struct Page {
    QList<PlacedBand> bands;
};

struct ReportPages {
    QString name;           // the layout's name: the PDF's title
    QSizeF paperMm;         // as the printer takes it: portrait width x length
    bool landscape = false;
    QString paperName;      // "A4" ... or "自定义"
    int pageWidth = 0;      // report pixels, orientation applied
    int pageHeight = 0;
    double marginLeftMm = 10, marginRightMm = 10; // as used, after automatic margins

    QList<PrintedColumn> columns;
    int tableWidth = 0; // the last column's right line included
    int charWidth = 0;  // A: the width of "A" in the body font; texts keep A / 2 from the lines
    CellStyle titles, body, subtotal, total;
    QColor oddColour, evenColour;
    // Texts: one string per data row, columns joined by kFieldSeparator.
    std::vector<QString> rows;
    QList<QStringList> subtotals;
    QStringList totals;

    std::shared_ptr<TextArea> pageHeader, title, tableHead, tableFoot, pageFoot;

    // Page number band.
    QString pageNumberFormat; // contains "[X]"; empty: none printed
    QFont pageNumberFont;
    QColor pageNumberColour, pageNumberBackground;
    Qt::Alignment pageNumberAlignment = Qt::AlignRight;
    int pageNumberHeight = 0;
    int pageNumberTop = 0;
    int contentWidth = 0; // between the margins

    QList<Page> pages;

    static constexpr QChar kFieldSeparator = QChar(0x1F);
    QStringList rowTexts(int row) const { return rows.at(size_t(row)).split(kFieldSeparator); }
    const TextArea *area(PlacedBand::Kind kind) const;
    int pageCount() const { return int(pages.size()); }
    // The page number text of a page (0-based index).
    QString pageNumberText(int page) const;
};

} // namespace jxc::printing
