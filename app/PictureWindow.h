#pragma once
// The borderless picture windows: the splash TfrmStart and the about box TfrmAbout.

#include <QDialog>
#include <QPixmap>

namespace jxc::app {

class PictureWindow : public QDialog {
    Q_OBJECT
public:
    PictureWindow(const QString &picture, QSize size, bool closesOnClick, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_closesOnClick;
};

// TfrmStart: 441 × 255, centred on the desktop, no behaviour of its own.
PictureWindow *createSplash();
// TfrmAbout: 444 × 250, centred on the screen; a click on the picture closes it.
PictureWindow *createAbout(QWidget *parent);

// The one splash of the run: shown at start-up, destroyed by whoever comes first,
// the login dialog or the end of start-up.
void showStartSplash();
void destroyStartSplash();

} // namespace jxc::app
