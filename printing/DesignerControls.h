#pragma once
// Small makers of the print dialog's controls: each gets its component name
// and, as accessible name, its caption without accelerator and colon.

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace jxc::printing::controls {

// "预览(&V)" -> "预览", "上(&T):" -> "上", "另存为 " -> "另存为".
QString plainCaption(const QString &caption);

QPushButton *pushButton(const QString &name, const QString &caption, QWidget *parent);
// A checkable button with a text (alignment, bold ...).
QToolButton *toolButton(const QString &name, const QString &caption, QWidget *parent);
// A drop-down list the user may also type into; its edit field carries the name too.
QComboBox *editableCombo(const QString &name, const QString &accessibleName, QWidget *parent);
// The label of a control: its buddy, whose accessible name it gives.
QLabel *label(const QString &caption, QWidget *buddy, QWidget *parent);

} // namespace jxc::printing::controls
