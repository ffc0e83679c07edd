#pragma once
// Measures of the printed page. Pages are laid out in report pixels of 1/96
// inch, with text measured on one 96-dpi device with hinting off, so that
// preview, printer and PDF share one layout and never differ in breaks, rows or
// totals. Painting maps report pixels to the device.

#include "printing/PrintLayout.h"

#include <QColor>
#include <QFont>
#include <QStringList>

class QPaintDevice;

namespace jxc::printing::metrics {

constexpr double kDpi = 96.0;
// The font of the dialog that a layout's empty font name and zero size stand for.
inline QString defaultFontName() { return QStringLiteral("宋体"); }
constexpr int kDefaultFontSize = 11;

// The device all text is measured on.
QPaintDevice *device();

double mmToPx(double mm);
double pxToMm(double px);

// The font a panel holds, ready for measuring (hinting off).
QFont fontOf(const PanelSetting &panel);
QColor textColourOf(const PanelSetting &panel);
QColor colourOf(int colourNumber);

// h(font): the character height in report pixels, as the layouts' row heights
// have always counted it (the em of the font: "宋体" 11 pt is 15 pixels).
int textHeight(const QFont &font);
int textHeight(qreal points);
double textWidth(const QFont &font, const QString &text);
// The lines a text wraps to at that width (between words, or anywhere in a
// word that does not fit; Chinese between any two characters).
QStringList wrap(const QFont &font, const QString &text, double width);

// The font to set on a painter of that device so that, under a transform of
// device dpi / 96, it draws at the size measured on device().
QFont forDevice(const QFont &font, const QPaintDevice *device);

} // namespace jxc::printing::metrics
