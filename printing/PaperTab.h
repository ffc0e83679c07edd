#pragma once
// The designer's tab "纸张及页码": paper size, orientation, margins, automatic
// left and right margins, and the page number (format, alignment, font, colour).

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace jxc::printing {

class PaperTab : public QWidget {
    Q_OBJECT
public:
    explicit PaperTab(QWidget *parent = nullptr);

    // "自动调整左右边距" applies only to single-column printing: with several
    // columns it is disabled and says why; while it is ticked and enabled the
    // left and right margins are not edited.
    void applyAutoMarginRule(int columnsAcross);

Q_SIGNALS:
    void changed();

private:
    void paperChosen(int index);

    QComboBox *m_size;
    QDoubleSpinBox *m_width, *m_length;
    QSpinBox *m_left, *m_right;
    QCheckBox *m_auto;
    int m_across = 1;
};

} // namespace jxc::printing
