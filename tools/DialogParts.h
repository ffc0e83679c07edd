#pragma once
// Small pieces the tool dialogs share.

#include <QString>

#include <initializer_list>

class QCalendarWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace jxc::tools {

// A push button with its caption (which screen readers read) and hint.
QPushButton *button(QWidget *parent, const QString &caption, const QString &hint = {});
// The buttons at the right of a row, in that order.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons);
// A label that names the control beside it (its buddy), for screen readers too.
QLabel *labelFor(QWidget *parent, const QString &caption, QWidget *control);

// A month calendar in Chinese whose inner parts (the days, the month buttons)
// carry names a screen reader can read.
void prepareCalendar(QCalendarWidget *calendar, const QString &name);

} // namespace jxc::tools
