/*
 * Gives every layout one measuring device and one unit: a 1x1 image whose dots per metre stand for
 * 96 dpi, along with conversions between millimetres, points and report pixels. Fonts built from
 * panel settings turn off hinting and shaping, so widths measured here match what is drawn on any
 * device. forDevice rescales a font's size for a painter whose device has another dpi.
 */
#include "printing/ReportMetrics.h"

#include "widgets/ChineseFonts.h"
#include "widgets/TColor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace jxc::printing::metrics {

QPaintDevice *device()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 / 0.0254 is 3779.5..., which rounds to 3780 dots per metre.
        const int dotsPerMetre = int(std::lround(kDpi / 0.0254));
        i.setDotsPerMeterX(dotsPerMetre);
        i.setDotsPerMeterY(dotsPerMetre);
        return i;
    }();
    return &image;
}

double mmToPx(double mm)
{
    // 25.4 mm per inch: 10 mm is 37.8 report pixels.
    return mm * kDpi / 25.4;
}

double pxToMm(double px)
{
    return px * 25.4 / kDpi;
}

QFont fontOf(const PanelSetting &panel)
{
    fonts::installChineseSubstitutes();
    QFont f(panel.fontName.isEmpty() ? defaultFontName() : panel.fontName);
    f.setPointSizeF(panel.fontSize > 0 ? panel.fontSize : kDefaultFontSize);
    f.setBold(panel.bold);
    f.setItalic(panel.italic);
    f.setUnderline(panel.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Glyphs as the font maps its characters: shaping would swap digits after
    // Latin letters for variants that a PDF cannot give back as text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QColor textColourOf(const PanelSetting &panel)
{
    return colourOf(panel.fontColour);
}

QColor colourOf(int colourNumber)
{
    return tcolor::toColor(colourNumber);
}

int textHeight(qreal points)
{
    // 72 points per inch: 11 pt is 11 * 96 / 72 = 14.67, which rounds to 15 pixels.
    return int(std::lround(points * kDpi / 72.0));
}

int textHeight(const QFont &font)
{
    return textHeight(font.pointSizeF());
}

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font, device()).horizontalAdvance(text);
}

QStringList wrap(const QFont &font, const QString &text, double width)
{
    QTextLayout layout(text, font, device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line width never drops below one pixel, even for a zero or negative width.
        line.setLineWidth(qMax(1.0, width));
        // trimmed drops the spaces on which a line was broken.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // An empty text still yields one empty line, so callers always get at least one row.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QFont forDevice(const QFont &font, const QPaintDevice *target)
{
    QFont f = font;
    const int dpi = target->logicalDpiY();
    // On a 1200-dpi device, 11 pt becomes 11 * 96 / 1200 = 0.88 pt, which a painter scaled by 1200
    // / 96 draws at the size measured on device().
    if (dpi > 0 && dpi != int(kDpi))
        f.setPointSizeF(font.pointSizeF() * kDpi / dpi);
    return f;
}

} // namespace jxc::printing::metrics
