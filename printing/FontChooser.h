#pragma once
// "字体": font name, size, bold, italic, underline and colour of a layout's
// font in one dialog (the fonts of the table bands and the page number).

#include "printing/PrintLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace jxc::printing {

class SettingPanel;

class FontChooser : public QDialog {
    Q_OBJECT
public:
    explicit FontChooser(const PanelSetting &font, QWidget *parent = nullptr);
    PanelSetting font() const;

    // Shows the chooser; on "确定" the font is changed and true returned.
    static bool choose(QWidget *parent, PanelSetting &font);

private:
    void showSample();

    PanelSetting m_font;
    QComboBox *m_name;
    QSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline;
    SettingPanel *m_colour;
    QLabel *m_sample;
};

} // namespace jxc::printing
