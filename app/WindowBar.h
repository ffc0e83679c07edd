#pragma once
// tlbAForm: one captioned button per open child window, in status panel 1.
// The active window's button is marked (image 1), the others are not (image 0).

#include <QToolBar>

class QMdiArea;
class QMdiSubWindow;

namespace jxc::app {

class WindowBar : public QToolBar {
    Q_OBJECT
public:
    WindowBar(QMdiArea *area, QWidget *parent);

    // The button of a child window that the shell has just opened; it goes with the window.
    void addWindow(QMdiSubWindow *window);
    // ToolButtonClick: activates the child window whose name is the button's hint.
    void ToolButtonClick(QAction *button);

    QAction *buttonFor(const QString &componentName) const;
    // The hint (component name) of the marked button; empty when none is marked.
    QString markedName() const;

private:
    void markActive(QMdiSubWindow *window);

    QMdiArea *m_area;
};

} // namespace jxc::app
