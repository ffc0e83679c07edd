#pragma once
// pnlZt: where a document says how far it stands ("现款销售", "收款完毕",
// "执行完毕", "中止执行"): a coloured ellipse (spZt) with the text (labZt) in it.
// Hidden while there is nothing to say.

#include <QColor>
#include <QFrame>

class QLabel;

namespace jxc::documents {

class StatusPanel : public QFrame {
    Q_OBJECT
public:
    enum Tone { Blue, Green, Red };

    explicit StatusPanel(QWidget *parent = nullptr);

    void showStatus(const QString &text, Tone tone);
    void clearStatus();
    QString text() const;
    QColor colour() const { return m_colour; }

    QLabel *labZt = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

} // namespace jxc::documents
