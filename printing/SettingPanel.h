#pragma once
// A panel that holds a setting of a layout: a colour swatch (底色, row colours,
// page number colour) or a font preview (字体预览) showing the font on its
// background. A click opens the colour or the font chooser when the panel is
// made for that.

#include "printing/PrintLayout.h"

#include <QFrame>

namespace jxc::printing {

class SettingPanel : public QFrame {
    Q_OBJECT
public:
    enum class Click { Nothing, Colour, Font };

    SettingPanel(const QString &name, const QString &caption, Click click, QWidget *parent = nullptr);

    PanelSetting setting() const { return m_setting; }
    void setSetting(const PanelSetting &setting);
    void setColour(int colour);
    void setFont(const PanelSetting &font); // name, size, styles and text colour; keeps the background

    // The choosers; true when the user confirmed a choice.
    bool chooseColour();
    bool chooseFont();

Q_SIGNALS:
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_caption;
    Click m_click;
    PanelSetting m_setting;
};

} // namespace jxc::printing
