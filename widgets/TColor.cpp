#include "widgets/TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace jxc::tcolor {

namespace {
// The system colour indices the designs use, on today's palette.
QColor systemColour(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window
        return palette.color(QPalette::Base);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 22: // 3-D light
        return palette.color(QPalette::Light);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}
} // namespace

QColor toColor(int tcolor)
{
    const auto value = static_cast<quint32>(tcolor);
    if ((value & 0xFF000000u) == 0xFF000000u || (value & 0xFF000000u) == 0x80000000u)
        return systemColour(int(value & 0xFFu));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int fromColor(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace jxc::tcolor
