/*
 * Builds the print dialog's controls in one place so each gets an object name for lookup and an
 * accessible name. plainCaption strips accelerator markers and trailing colons from a caption;
 * pushButton and label use it for the accessible name, while toolButton keeps its caption whole.
 */
#include "printing/DesignerControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace jxc::printing::controls {

QString plainCaption(const QString &caption)
{
    // The first alternative removes a whole "(&X)" group before the lone "&" alternative could
    // split it; the pattern is static, so it is compiled once.
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)|&"));
    QString s = caption;
    s.remove(accelerator);
    s = s.trimmed();
    // Loops so that repeated colons go too; the text is trimmed again because a space may stand
    // before the colon.
    while (s.endsWith(u':'))
        s.chop(1);
    return s.trimmed();
}

QPushButton *pushButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(plainCaption(caption));
    return b;
}

QToolButton *toolButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setAccessibleName(caption);
    b->setCheckable(true);
    return b;
}

QComboBox *editableCombo(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setAccessibleName(accessibleName);
    c->lineEdit()->setAccessibleName(accessibleName);
    return c;
}

QLabel *label(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    // buddy must not be null, because its accessible name is set here without a check.
    l->setBuddy(buddy);
    buddy->setAccessibleName(plainCaption(caption));
    return l;
}

} // namespace jxc::printing::controls
