#pragma once
// The white "opening" panel laid over the main window's client area while a
// form is being built: a turning animation and the name of what opens, in a
// label with a shadow copy below it. Both paint at once when the panel is
// shown, because the server calls that follow block the event loop.

#include <QFrame>

class QLabel;
class QTimer;

namespace jxc {

class OpeningAnimation;

class OpeningPanel : public QFrame {
    Q_OBJECT
public:
    explicit OpeningPanel(QWidget *parent);

    // "正在打开"<caption up to "(&">", 请稍候 ..." for a menu caption;
    // "正在打开, 请稍候 ..." for none.
    static QString textFor(const QString &menuCaption);

    // Shows the panel over the parent with the text and paints it now.
    void begin(const QString &text);
    void end();

    QString text() const;
    // Frames the animation has painted so far.
    int framesPainted() const;

private:
    OpeningAnimation *m_animation;
    QLabel *m_labMain;
    QLabel *m_labBack;
    QTimer *m_timer;
};

} // namespace jxc
