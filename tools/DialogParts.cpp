#include "tools/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace jxc::tools {

QPushButton *button(QWidget *parent, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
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
    name.remove(u'&');
    control->setAccessibleName(name.trimmed());
    return label;
}

} // namespace jxc::tools
