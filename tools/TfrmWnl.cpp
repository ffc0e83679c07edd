/*
 * Builds a top-level calendar window with a painted icon and a Song-style font, centred on its
 * screen. ShowCalendar keeps a single instance behind a QPointer, creating it on first use, and on
 * each call resets it to today and brings it forward. The form registry and the mnuCalendar tool
 * command both open the window through ShowCalendar.
 */
#include "tools/TfrmWnl.h"

#include "app/FormRegistry.h"
#include "app/ToolCommands.h"
#include "tools/DialogParts.h"
#include "widgets/ScreenPlacement.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace jxc::tools {

namespace {

// A small page of a tear-off calendar.
QIcon calendarIcon()
{
    QPixmap pixmap(32, 32);
    // The transparent fill lets the rounded page corners show the background behind them.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 5, 26, 24), 3, 3);
    p.setBrush(QColor(0xC0, 0x20, 0x20));
    // The red band is drawn over the top of the white page as the calendar's header strip.
    p.drawRect(QRectF(3, 5, 26, 7));
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(3, 12, 26, 17), Qt::AlignCenter, QStringLiteral("历"));
    return QIcon(pixmap);
}

} // namespace

TfrmWnl::TfrmWnl(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmWnl"));
    setWindowTitle(QStringLiteral("万年历"));
    setAccessibleName(windowTitle());
    setWindowIcon(calendarIcon());
    // Closing this window does not count toward quitting the application, even when it is the last
    // one open.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    prepareCalendar(m_calendar, windowTitle());
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(1, 1); // the window keeps its size; the day cells give the few pixels
    QFont song = m_calendar->font();
    // Qt uses the first of these families that is installed, so systems without 宋体 fall back to
    // the Noto CJK fonts.
    song.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    song.setPixelSize(15);
    m_calendar->setFont(song);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    resize(338, 205);
    const QRect screen = placement::screenArea(this);
    // The window is centred within the screen area that placement::screenArea reports for it.
    move(screen.center() - QPoint(width() / 2, height() / 2));
}

TfrmWnl *ShowCalendar()
{
    // The QPointer becomes null once the window is deleted, so a later call builds a new one.
    static QPointer<TfrmWnl> window;
    if (!window) {
        window = new TfrmWnl;
        // The window has no parent, so it is deleted when the application is about to quit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    // An already open window is also set back to today on every call.
    window->MonthCalendar1()->setSelectedDate(QDate::currentDate());
    window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
}

// The registered form factory ignores its context and returns the shared window.
JXC_REGISTER_FORM(TfrmWnl, "TForm", [](const app::FormContext &) -> QWidget * { return ShowCalendar(); });
JXC_REGISTER_TOOL_COMMAND(mnuCalendar, [](QWidget *) { ShowCalendar(); });

} // namespace jxc::tools
