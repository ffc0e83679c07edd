#pragma once
// One text area of the designer (页眉, 标题, 表头, 表尾, 页脚): its hint, the rich
// text editor with its font tool bar, and the setting bar ("是否打印", "底色:",
// the alignments, "边框:", "增加系统资料"). Its controls carry the component
// names of the area (YmRich, YmDy, YmColor, YmLeftAlign ...).

#include "printing/PrintHost.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QTextEdit;
class QToolButton;
class QTextCharFormat;
class QPushButton;

namespace jxc::printing {

class SettingPanel;

struct TextAreaConfig {
    const char *tab;   // "页眉"
    const char *stem;  // "Ym": YmRich, YmDy, YmColor, YmLeftAlign, YmCenterAlign, YmRightAlign, YmHx
    const char *hint;  // "提示: ..."
    const char *example;
};

// The five areas in the order of the designer's tabs and the miniature page.
const QList<TextAreaConfig> &textAreaConfigs();

class RichAreaEditor : public QWidget {
    Q_OBJECT
public:
    RichAreaEditor(const TextAreaConfig &config, QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }
    SettingPanel *colourPanel() const { return m_colour; }
    // The items "增加系统资料" offers.
    std::function<QList<PrintItem>()> items;
    // While set, moving the selection leaves the font tool bar alone.
    void setToolBarFrozen(bool frozen) { m_frozen = frozen; }
    // Inserts "caption: [caption]" at the caret.
    void insertItem(const PrintItem &item);
    // The system item menu beside its button.
    void showItemMenu();

Q_SIGNALS:
    void changed(); // a setting the miniature shows

private:
    QWidget *fontBar();
    QWidget *settingBar();
    void applyFormat(const QTextCharFormat &format);
    void showFormat(const QTextCharFormat &format);

    TextAreaConfig m_config;
    QTextEdit *m_editor;
    SettingPanel *m_colour = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QToolButton *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_fontColour = nullptr;
    QPushButton *m_addItem = nullptr;
    bool m_frozen = false;
    bool m_showing = false;
};

} // namespace jxc::printing
