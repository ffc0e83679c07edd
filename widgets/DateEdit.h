#pragma once
// A date entry field: shows "yyyy-mm-dd" or nothing; what the user types
// replaces the whole value when it is taken (Enter, leaving the field) and is
// refused with a message, the old value kept, unless it is a date
// (data::parseTypedDate). Up/Down step the year, month or day under the cursor,
// F4 or Alt+Down (or the button at its right end) open a calendar, Delete on
// the selected text empties it.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace jxc {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QDate date() const { return m_date; } // invalid when empty
    bool isBlank() const { return !m_date.isValid(); }
    // Shows the date (an invalid one as empty); not an edit by the user.
    void setDate(const QDate &date);

    // Takes the typed text: true when it was a date or empty (now the value),
    // false when refused (the message follows, the old value is back).
    bool commitText();

    void showCalendar();
    // The calendar of the pop-up (made on first use).
    QCalendarWidget *calendarWidget();

    // The message for text that is not a date.
    static QString refusal(const QString &typed);

Q_SIGNALS:
    // The user changed the value: typed, stepped, picked or emptied it.
    void dateEdited(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString shownText() const;
    void takeDate(const QDate &date);
    void step(int delta);

    QDate m_date;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace jxc
