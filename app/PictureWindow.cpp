/*
 * Provides frameless picture dialogs. Each draws its pixmap stretched to a fixed size, or a solid
 * colour when the picture could not be loaded, and can close on a click. The factories configure
 * the splash and about boxes. A function-local static QPointer holds the one start-up splash, so
 * showing it twice makes one window and destroying it after it is gone does nothing.
 */
#include "app/PictureWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace jxc::app {

namespace {

void centreOnScreen(QWidget *w)
{
    // Without a primary screen the window stays where it was placed.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), w->size());
        r.moveCenter(screen->availableGeometry().center());
        w->move(r.topLeft());
    }
}

QPointer<PictureWindow> &startSplash()
{
    static QPointer<PictureWindow> splash;
    return splash;
}

} // namespace

PictureWindow::PictureWindow(const QString &picture, QSize size, bool closesOnClick, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_picture(picture),
      m_closesOnClick(closesOnClick)
{
    // The size is fixed before centring, because centring reads size().
    setFixedSize(size);
    centreOnScreen(this);
}

void PictureWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A missing or unreadable resource gives a null pixmap, which is painted as the solid colour
    // instead.
    if (m_picture.isNull())
        p.fillRect(rect(), QColor(18, 74, 140));
    else
        p.drawPixmap(rect(), m_picture);
}

void PictureWindow::mousePressEvent(QMouseEvent *event)
{
    // accept() closes the dialog with the Accepted result.
    if (m_closesOnClick)
        accept();
    else
        QDialog::mousePressEvent(event);
}

PictureWindow *createSplash()
{
    auto *w = new PictureWindow(QStringLiteral(":/app/splash.jpg"), QSize(441, 255), false);
    w->setObjectName(QStringLiteral("frmStart"));
    w->setWindowFlag(Qt::SplashScreen);
    return w;
}

PictureWindow *createAbout(QWidget *parent)
{
    auto *w = new PictureWindow(QStringLiteral(":/app/about.jpg"), QSize(444, 250), true, parent);
    w->setObjectName(QStringLiteral("frmAbout"));
    return w;
}

void showStartSplash()
{
    QPointer<PictureWindow> &splash = startSplash();
    // A QPointer clears itself when its window is deleted elsewhere, so a call made after that
    // deletion creates a new splash.
    if (splash) return;
    splash = createSplash();
    splash->show();
    // The repaint and event processing make the splash appear before start-up work blocks the
    // event loop.
    splash->repaint();
    QGuiApplication::processEvents();
}

void destroyStartSplash()
{
    QPointer<PictureWindow> &splash = startSplash();
    // Deleting a null pointer does nothing, so a second call is harmless.
    delete splash.data();
    splash = nullptr;
}

} // namespace jxc::app
