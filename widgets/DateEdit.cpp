/*
 * The value is m_date; the text is only what is shown or being typed. commitText parses the typed
 * text, and takeDate stores it and emits dateEdited only on a real change, while setDate never
 * emits. The calendar pop-up is built on first use; a pick or Esc hides it and gives the focus
 * back with PopupFocusReason. focusOutEvent commits unless the focus went to the visible pop-up.
 */
#include "widgets/DateEdit.h"

#include "data/DateHelpers.h"
#include "widgets/MessageBox.h"
#include "widgets/ScreenPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace jxc {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    // 10 is the length of "yyyy-MM-dd".
    setMaxLength(10);
    setPlaceholderText(QString());
    // The drop-down arrow of a combo box: the calendar drops down like a list.
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    {
        QPainter p(&arrow);
        QStyleOption option;
        option.initFrom(this);
        // The arrow fills a 10×8 area inside the 16×16 icon.
        option.rect = QRect(3, 4, 10, 8);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, this);
    }
    QAction *calendar = addAction(QIcon(arrow), QLineEdit::TrailingPosition);
    calendar->setText(QStringLiteral("日历"));
    calendar->setToolTip(QStringLiteral("日历 (F4)"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
}

QString DateEdit::shownText() const
{
    return m_date.isValid() ? m_date.toString(kFormat) : QString();
}

void DateEdit::setDate(const QDate &date)
{
    // Any invalid date is stored as a null QDate, which shows as empty.
    m_date = date.isValid() ? date : QDate();
    setText(shownText());
}

void DateEdit::takeDate(const QDate &date)
{
    // The comparison is made before setDate so that dateEdited fires only when the value really
    // changes.
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        Q_EMIT dateEdited(m_date);
}

QString DateEdit::refusal(const QString &typed)
{
    return QStringLiteral("“%1”不是有效的日期。\n请输入 1900 至 9999 年间的日期, 例如 2023-01-20、2023-1-20、"
                          "2023/1/20、2023.1.20 或 20230120。")
        .arg(typed);
}

bool DateEdit::commitText()
{
    const QString typed = text().trimmed();
    // Text that still matches the value is taken without parsing, for example when leaving the
    // field after no typing.
    if (typed == shownText())
        return true;
    if (typed.isEmpty()) {
        takeDate(QDate());
        return true;
    }
    if (const auto d = data::parseTypedDate(typed)) {
        takeDate(*d);
        return true;
    }
    // The old value is back before the message shows, so that the focus the
    // message takes finds nothing left to commit.
    setText(shownText());
    selectAll();
    QPointer<QWidget> owner = window();
    // The warning is queued so it opens after the current key or focus event is finished; QPointer
    // makes owner null if the window is gone by then.
    QMetaObject::invokeMethod(
        qApp, [owner, typed] { MessageBox::warning(owner, refusal(typed), QStringLiteral("录入错误")); },
        Qt::QueuedConnection);
    return false;
}

void DateEdit::step(int delta)
{
    // The step starts from the typed text when it parses, else from the stored date, else from
    // today.
    QDate base = data::parseTypedDate(text()).value_or(m_date);
    if (!base.isValid())
        base = QDate::currentDate();
    // yyyy-MM-dd: the cursor in 0..4 is on the year, 5..7 on the month, else on the day.
    const int at = hasSelectedText() && selectedText() == text() ? int(text().size()) : cursorPosition();
    const QDate next = at <= 4 ? base.addYears(delta) : at <= 7 ? base.addMonths(delta) : base.addDays(delta);
    // A step leaving the years 1900 to 9999 is ignored and the value kept.
    if (next.year() < 1900 || next.year() > 9999)
        return;
    takeDate(next);
    // setText in takeDate moves the cursor, so it is put back to stay on the same part.
    setCursorPosition(at);
}

QCalendarWidget *DateEdit::calendarWidget()
{
    if (!m_calendar) {
        // A Qt::Popup frame closes itself when the user clicks outside it.
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        m_popup->setAccessibleName(QStringLiteral("日历"));
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setAccessibleName(QStringLiteral("日历"));
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        // The filter is needed to catch Escape on the calendar.
        m_calendar->installEventFilter(this);
        const auto pick = [this](QDate d) {
            m_popup->hide();
            setFocus(Qt::PopupFocusReason);
            takeDate(d);
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    return m_calendar;
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    QCalendarWidget *calendar = calendarWidget();
    // Text typed but not yet committed decides the date the calendar opens on.
    const QDate shown = data::parseTypedDate(text()).value_or(m_date);
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate()); // not 1899 for an empty field
    m_popup->adjustSize();
    placement::placeBeside(m_popup, this);
    m_popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendar && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_popup->hide();
        setFocus(Qt::PopupFocusReason);
        // Returning true keeps Escape from reaching the calendar.
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
        showCalendar();
        return;
    }
    // A read-only field still gets the base class's handling (selecting, copying) but none of the
    // editing keys below.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
        step(key == Qt::Key_Up ? 1 : -1);
        return;
    }
    // Delete empties the value only when all the text is selected; a partial selection is deleted
    // as ordinary text.
    if (key == Qt::Key_Delete && mods == Qt::NoModifier && hasSelectedText() && selectedText() == text()) {
        takeDate(QDate());
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commitText();
        event->ignore(); // the form's or the grid's Enter
        return;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && text() != shownText()) {
        setText(shownText()); // the typing is undone; a second Esc is the form's
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The focus that moves into the open calendar does not commit the text; any other loss of
    // focus does.
    if (event->reason() != Qt::PopupFocusReason || !m_popup || !m_popup->isVisible())
        commitText();
}

} // namespace jxc
