/*
 * Shows a document's status as an ellipse with a bold, white, centred label painted on it.
 * showStatus takes the colour from the tone, sets the text and accessible name, then shows and
 * repaints the panel. clearStatus empties the label and hides the panel. The panel starts hidden,
 * and text reports nothing while it is hidden.
 */
#include "documents/StatusPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace jxc::documents {

StatusPanel::StatusPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlZt"));
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(120, 30);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    labZt = new QLabel(this);
    labZt->setObjectName(QStringLiteral("labZt"));
    labZt->setAlignment(Qt::AlignCenter);
    QFont bold = labZt->font();
    bold.setBold(true);
    labZt->setFont(bold);
    labZt->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(labZt);
    hide();
}

void StatusPanel::showStatus(const QString &text, Tone tone)
{
    // Indexed by Tone, so Blue, Green and Red take the three colours in that order.
    static const QColor colours[] = {QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 0, 0)};
    // The colour is stored for paintEvent, which fills the ellipse with it.
    m_colour = colours[tone];
    labZt->setText(text);
    setAccessibleName(text);
    show();
    update();
}

void StatusPanel::clearStatus()
{
    labZt->clear();
    setAccessibleName(QString());
    hide();
}

QString StatusPanel::text() const
{
    // A panel hidden relative to its parent reports empty text, whatever the label holds.
    return isVisibleTo(parentWidget()) ? labZt->text() : QString();
}

// spZt: the ellipse behind the text.
void StatusPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    // Inset by one pixel on each side so the antialiased edge stays inside the widget.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

} // namespace jxc::documents
