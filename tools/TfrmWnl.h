#pragma once
// "万年历": a month calendar for looking dates up. One window for the run,
// belonging to no form; every opening sets it to today and brings it forward.

#include <QWidget>

class QCalendarWidget;

namespace jxc::tools {

class TfrmWnl : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWnl(QWidget *parent = nullptr);
    QCalendarWidget *MonthCalendar1() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar;
};

// mnuCalendar, aCalendar: the calendar window, set to today, shown and raised.
TfrmWnl *ShowCalendar();

} // namespace jxc::tools
