/*
 * Builds the small parts that tool dialogs share: buttons that are never auto-default,
 * right-aligned button rows, labels that name their buddy control for screen readers, and Chinese
 * calendars whose inner parts carry accessible names. Each widget is created with the given
 * parent; the row layout is returned for the caller to add.
 */
#include "tools/DialogParts.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>

namespace jxc::tools {

QPushButton *button(QWidget *parent, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    // Without auto-default, giving this button focus does not make it the button that Enter
    // presses in a dialog.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first, which pushes the buttons to the right-hand end of the row.
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

QLabel *labelFor(QWidget *parent, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(control);
    QString name = caption;
    // The accelerator marker is removed, so a caption such as "名称(&N)" gives the accessible name
    // "名称(N)".
    name.remove(u'&');
    control->setAccessibleName(name.trimmed());
    return label;
}

void prepareCalendar(QCalendarWidget *calendar, const QString &name)
{
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setAccessibleName(name);
    calendar->setGridVisible(true);
    // The day table of a QCalendarWidget is an item view among its children; findChild returns the
    // first one it finds.
    if (auto *days = calendar->findChild<QAbstractItemView *>())
        days->setAccessibleName(name);
    // These object names belong to QCalendarWidget's internal children. A name that matches
    // nothing is simply skipped, leaving that part without an accessible name.
    const std::pair<const char *, const char *> buttons[] = {{"qt_calendar_prevmonth", "上个月"},
                                                             {"qt_calendar_nextmonth", "下个月"},
                                                             {"qt_calendar_monthbutton", "月份"},
                                                             {"qt_calendar_yearbutton", "年份"}};
    for (const auto &[object, caption] : buttons)
        if (auto *b = calendar->findChild<QToolButton *>(QLatin1String(object)))
            b->setAccessibleName(QString::fromUtf8(caption));
    if (auto *year = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_yearedit")))
        year->setAccessibleName(QStringLiteral("年份"));
}

} // namespace jxc::tools
