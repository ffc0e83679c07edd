#pragma once
// The administrator's catalogue panel: a double click on the invisible corner
// label labOpenAppButton shows or hides AppPnl, whose buttons regenerate the
// command catalogue (AppMenu, App.txt) and the action catalogue (AppAction).
// It opens for SYS only.

#include <QObject>

class QLabel;
class QLineEdit;
class QFrame;
class QWidget;

namespace jxc::app {

class TfrmComMain;

class MaintenancePanel : public QObject {
    Q_OBJECT
public:
    MaintenancePanel(TfrmComMain *frame, QWidget *clientArea);

    void toggle();
    QFrame *panel() const { return m_panel; }

    // "1. 生成 AppMenu 及  App.txt": ends by closing the main window.
    void generateAppMenu();
    // "2.生成 AppAction".
    void generateAppAction();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmComMain *m_frame;
    QLabel *m_corner = nullptr;  // labOpenAppButton
    QFrame *m_panel = nullptr;   // AppPnl
    QLineEdit *m_path = nullptr; // AppPath
};

} // namespace jxc::app
