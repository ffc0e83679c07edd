/*
 * Picks a date for one date field and remembers, per dataset and field, which default mode the
 * user chose. execFor seeds the calendar from the field or from today and the mode from storage,
 * then runs modally. confirm, reached by the OK button or by activating a day, stores the mode,
 * writes the date and accepts, and leaves the dialog open when either step throws. An event filter
 * on the calendar and on its inner table view makes PgUp and PgDn jump 30 days.
 */
#include "tools/TfrmSetDate.h"

#include "data/DataSet.h"
#include "tools/DialogParts.h"
#include "tools/SharedDialogs.h"
#include "tools/ToolEnvironment.h"
#include "widgets/ErrorHandler.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc::tools {

TfrmSetDate::TfrmSetDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetDate"));
    setWindowTitle(QStringLiteral("日期选择"));
    setAccessibleName(windowTitle());

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    prepareCalendar(m_calendar, windowTitle());
    connect(m_calendar, &QCalendarWidget::activated, this, &TfrmSetDate::confirm); // Enter, double click
    // Keys reach the calendar's inner table view first, so the filter sits there as well as on the
    // calendar.
    if (auto *view = m_calendar->findChild<QTableView *>())
        view->installEventFilter(this);
    m_calendar->installEventFilter(this);

    auto *modes = new QGroupBox(QStringLiteral("默认值："), this);
    modes->setAccessibleName(QStringLiteral("默认值"));
    m_today = new QRadioButton(QStringLiteral("当天"), modes);
    m_last = new QRadioButton(QStringLiteral("上次的输入"), modes);
    m_none = new QRadioButton(QStringLiteral("无"), modes);
    auto *modeLayout = new QHBoxLayout(modes);
    for (QRadioButton *r : {m_today, m_last, m_none}) {
        r->setFocusPolicy(Qt::ClickFocus); // the keys stay with the calendar
        modeLayout->addWidget(r);
    }

    auto *ok = button(this, QStringLiteral("确认"));
    auto *cancel = button(this, QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &TfrmSetDate::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(modes);
    layout->addLayout(buttonRow({ok, cancel}));
}

// Gives None whenever neither of the other two buttons is checked, including before any button has
// been checked.
DateMode TfrmSetDate::mode() const
{
    if (m_today->isChecked())
        return DateMode::Today;
    if (m_last->isChecked())
        return DateMode::LastEntered;
    return DateMode::None;
}

void TfrmSetDate::setMode(DateMode mode)
{
    (mode == DateMode::Today ? m_today : mode == DateMode::LastEntered ? m_last : m_none)->setChecked(true);
}

bool TfrmSetDate::execFor(data::DataSet &dataSet, const QString &fieldName)
{
    m_dataSet = &dataSet;
    m_field = fieldName;
    QDate shown;
    // A null field, an invalid date, or a date on or before 30 December 1899 counts as unset and
    // shows today.
    if (const data::Field *f = dataSet.findField(fieldName); f && !f->isNull())
        shown = f->asDateTime().date();
    if (!shown.isValid() || shown <= QDate(1899, 12, 30))
        shown = QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    try {
        // A mode that cannot be read is reported and shown as "无".
        setMode(readDateMode(dataSet.name(), fieldName));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        setMode(DateMode::None);
    }
    m_calendar->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    // Clearing the target makes a day activated outside execFor do nothing in confirm.
    m_dataSet = nullptr;
    return confirmed;
}

void TfrmSetDate::confirm()
{
    if (!m_dataSet)
        return;
    try {
        // The mode is stored first, so it is kept even when writing the field then fails; either
        // failure is reported and the dialog stays open.
        storeDateMode(m_dataSet->name(), m_field, mode());
        writeField(*m_dataSet, m_field, dateValue(m_calendar->selectedDate()));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    accept();
}

// PgUp and PgDn move 30 days (the calendar's own move a month).
bool TfrmSetDate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only unmodified keys are taken, with the keypad flag ignored, so Ctrl+PgUp and the like
        // still reach the calendar. From 15 March, PgDn selects 14 April, and returning true keeps
        // the calendar from also moving a month.
        if ((key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_calendar->setSelectedDate(m_calendar->selectedDate().addDays(key->key() == Qt::Key_PageUp ? -30 : 30));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

JXC_REGISTER_SHARED_DIALOG(TfrmSetDate);

} // namespace jxc::tools
