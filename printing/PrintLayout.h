#pragma once
// A print layout: every setting of the print dialog that a layout file keeps,
// as plain data. The designer shows it in its controls (same names as the
// members' components), the layout file stores it, the report builder reads it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace jxc::printing {

// A panel that holds a font and a colour (mmoLm, YmdyFont) or only a colour
// (YmColor, pnlOdd): the layout file's panel keys.
struct PanelSetting {
    QString fontName;
    int fontSize = 0; // points; 0 prints at the default size
    int fontColour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0; // background, colour number
    bool operator==(const PanelSetting &) const = default;
};

// A drop-down list: its text and item index.
struct ComboSetting {
    QString text;
    int itemIndex = 0;
    bool operator==(const ComboSetting &) const = default;
};

// Borders and grid lines (index of the drop-down lists).
enum class Lines { All = 0, TopBottom = 1, LeftRight = 2, None = 3 };

// 页眉, 标题, 表头, 表尾, 页脚.
struct TextAreaSetting {
    QByteArray rtf; // the area's rich text
    bool print = true;
    PanelSetting colour; // only its colour counts
    bool leftAlign = false;
    bool centreAlign = false;
    bool rightAlign = false;
    ComboSetting border;
    bool operator==(const TextAreaSetting &) const = default;
};

// 栏目标题, 正文, 合计, 页小计.
struct GridBandSetting {
    PanelSetting font;        // font and background
    QString spacing;          // a multiple of the text height added to each line, "9.9"
    ComboSetting lines;       // grid lines
    bool solid = false;       // "实线"
    bool dashed = false;      // "虚线"
    bool operator==(const GridBandSetting &) const = default;
};

// An entry of TotalList.
struct TotalEntry {
    QString text; // a column entry
    bool checked = false;
    bool operator==(const TotalEntry &) const = default;
};

// A column of dbgColWidth.
struct ColumnWidth {
    QString fieldName;
    QString caption;
    int width = 64; // screen pixels
    bool operator==(const ColumnWidth &) const = default;
};

struct PrintLayout {
    QString gridName; // AGrid: the component name of the printed grid

    TextAreaSetting ym, bt, bgbt, bw, yj;
    GridBandSetting lm, ny, hj, xj;

    PanelSetting odd, even;  // pnlOdd, pnlEven: row colours
    int columnsAcross = 1;   // edtLmsl "分栏:"
    int columnGap = 0;       // edtLf "栏宽:", mm between print columns
    bool serial = false;     // cbXh "打印序号"
    bool fillLastPage = false; // cbHh "未页空行"
    bool total = true;       // cbHj "合计"
    bool subtotal = false;   // cbXj "页小计"

    QStringList dstList; // printed columns, in print order
    QStringList srcList; // columns not printed
    QList<TotalEntry> totalList;
    QList<ColumnWidth> columns; // dbgColWidth

    ComboSetting pageSize;
    double pageWidth = 210;  // mm, one decimal
    double pageLength = 297;
    bool portrait = true;    // rbPortrait
    bool landscape = false;  // rbPortrait1
    int marginTop = 10, marginBottom = 20, marginLeft = 10, marginRight = 10; // mm
    bool autoMargins = true; // cbBj "自动调整左右边距"

    ComboSetting pageNumberFormat; // cbYmfs
    bool pageNumberLeft = false, pageNumberCentre = false, pageNumberRight = true;
    PanelSetting pageNumberFont;   // YmdyFont
    PanelSetting pageNumberColour; // YmdyColor: only its colour counts

    bool operator==(const PrintLayout &) const = default;

    // "自动调整左右边距" applies only to single-column printing.
    bool autoMarginsApply() const { return autoMargins && columnsAcross <= 1; }
};

// The items of the layout's drop-down lists.
namespace choices {
QStringList lines();             // "四周画线", "上下画线", "左右画线", "不画线"
QStringList pageNumberFormats(); // "·[X]·" ... "不打印"
} // namespace choices

// What a drop-down list shows: the item at its index, else its own text.
QString effectiveText(const ComboSetting &combo, const QStringList &items);
// A line spacing as typed under the mask "9.9" (" .5", "1. "); 0 when it is no number.
double spacingValue(const QString &text);

// Column entries of SrcList, DstList and TotalList: the caption, blanks up to
// byte 50 (GBK), then the field name from byte 51 on.
namespace columnentry {
constexpr int kCaptionBytes = 50;
// The caption is cut to 50 bytes (never inside a character) so that the field
// name always starts at byte 51.
QString make(const QString &caption, const QString &fieldName);
QString fieldName(const QString &entry);
QString caption(const QString &entry); // without the padding
} // namespace columnentry

} // namespace jxc::printing
