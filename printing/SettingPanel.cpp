/*
 * Paints a sunken panel filled with its setting's background colour and, unless it is a colour
 * swatch, its caption in the setting's font and text colour. Every change goes through setSetting,
 * which repaints and emits changed only when the setting differs. A mouse press, Space or Return
 * opens the chooser the panel was made for.
 */
#include "printing/SettingPanel.h"

#include "printing/FontChooser.h"
#include "printing/ReportMetrics.h"
#include "widgets/TColor.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

namespace jxc::printing {

SettingPanel::SettingPanel(const QString &name, const QString &caption, Click click, QWidget *parent)
    : QFrame(parent), m_caption(caption), m_click(click)
{
    setObjectName(name);
    setAccessibleName(caption.isEmpty() ? name : caption);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumSize(24, 20);
    // Only clickable panels take keyboard focus and show a hand cursor; Click::Nothing panels stay
    // passive.
    if (click != Click::Nothing) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
}

void SettingPanel::setSetting(const PanelSetting &setting)
{
    // An equal setting returns early, so confirming the same value neither repaints nor emits
    // changed.
    if (m_setting == setting)
        return;
    m_setting = setting;
    update();
    Q_EMIT changed();
}

void SettingPanel::setColour(int colour)
{
    PanelSetting s = m_setting;
    s.colour = colour;
    setSetting(s);
}

void SettingPanel::setFont(const PanelSetting &font)
{
    PanelSetting s = font;
    s.colour = m_setting.colour;
    setSetting(s);
}

bool SettingPanel::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(tcolor::toColor(m_setting.colour), this, QStringLiteral("颜色"));
    // The dialog returns an invalid colour on cancel, and the setting is then left as it is.
    if (!chosen.isValid())
        return false;
    setColour(tcolor::fromColor(chosen));
    return true;
}

bool SettingPanel::chooseFont()
{
    PanelSetting font = m_setting;
    if (!FontChooser::choose(this, font))
        return false;
    setFont(font);
    return true;
}

void SettingPanel::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own scope so it is gone before QFrame::paintEvent opens another
        // painter on this widget to draw the frame.
        QPainter p(this);
        p.fillRect(contentsRect(), tcolor::toColor(m_setting.colour));
        // Colour swatches show only the fill; the caption is drawn on font previews and passive
        // panels.
        if (!m_caption.isEmpty() && m_click != Click::Colour) {
            QFont f = metrics::fontOf(m_setting);
            f.setHintingPreference(QFont::PreferDefaultHinting);
            p.setFont(f);
            p.setPen(metrics::textColourOf(m_setting));
            p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
        }
    }
    QFrame::paintEvent(event);
}

void SettingPanel::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (m_click == Click::Colour)
        chooseColour();
    else if (m_click == Click::Font)
        chooseFont();
}

void SettingPanel::keyPressEvent(QKeyEvent *event)
{
    if (m_click != Click::Nothing && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        m_click == Click::Colour ? chooseColour() : chooseFont();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace jxc::printing
