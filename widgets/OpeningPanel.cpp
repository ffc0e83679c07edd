/*
 * A white frame laid over its parent, holding a ring of dots and two centred labels with the same
 * text, the second in light grey. begin() sets the text, stretches the panel over the parent,
 * raises it, starts an 80 ms timer that repaints the animation, and forces an immediate repaint.
 * end() stops the timer and hides the panel. OpeningAnimation counts its own paints, and
 * framesPainted() reports that count.
 */
#include "widgets/OpeningPanel.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace jxc {

// Twelve dots on a circle, one of them bright; each paint moves the bright
// one on, so every repaint during a blocking call still shows movement.
class OpeningAnimation : public QWidget {
public:
    explicit OpeningAnimation(QWidget *parent) : QWidget(parent) { setFixedSize(64, 64); }
    // Advanced once per paintEvent; this is the count OpeningPanel::framesPainted() reports.
    int framesPainted = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = rect().center();
        // The brightest of the twelve dots for this frame, cycling through 0..11.
        const int lit = framesPainted % 12;
        for (int i = 0; i < 12; ++i) {
            // 30 degrees per dot, on a circle of radius 24 px around the centre of the 64 px
            // widget.
            const double angle = i * M_PI / 6;
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 24;
            // How many steps a dot lies behind the lit one, 0..11. Alpha falls by 18 per step: 255
            // for the lit dot down to 57 for the dot just after it.
            const int distance = (lit - i + 12) % 12;
            p.setBrush(QColor(40, 90, 170, 255 - distance * 18));
            p.setPen(Qt::NoPen);
            p.drawEllipse(at, 4, 4);
        }
        ++framesPainted;
    }
};

OpeningPanel::OpeningPanel(QWidget *parent)
    : QFrame(parent), m_animation(new OpeningAnimation(this)), m_labMain(new QLabel(this)),
      m_labBack(new QLabel(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("pnlMain"));
    // Without this the white Window colour set below would not fill the frame.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    m_labMain->setObjectName(QStringLiteral("labMain"));
    m_labBack->setObjectName(QStringLiteral("labBack"));
    QFont big = font();
    big.setPointSize(big.pointSize() + 3);
    // Both labels share the larger font, so the grey copy lines up with the main text.
    for (QLabel *l : {m_labMain, m_labBack}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(big);
    }
    QPalette shadow = m_labBack->palette();
    shadow.setColor(QPalette::WindowText, QColor(190, 190, 190));
    m_labBack->setPalette(shadow);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    layout->addWidget(m_labMain);
    layout->addWidget(m_labBack);
    layout->addStretch();

    m_timer->setInterval(80);
    // Each tick only schedules an update, so while the event loop is blocked no tick takes effect.
    connect(m_timer, &QTimer::timeout, m_animation, qOverload<>(&QWidget::update));
    // Stays hidden until begin().
    hide();
}

QString OpeningPanel::textFor(const QString &menuCaption)
{
    if (menuCaption.isEmpty())
        return QStringLiteral("正在打开, 请稍候 ...");
    // Cuts off the accelerator suffix, so "Stock(&S)" gives "Stock"; a caption without "(&" is
    // used whole.
    const qsizetype cut = menuCaption.indexOf(QLatin1String("(&"));
    const QString name = cut < 0 ? menuCaption : menuCaption.left(cut);
    return QStringLiteral("正在打开\"%1\", 请稍候 ...").arg(name);
}

void OpeningPanel::begin(const QString &text)
{
    m_labMain->setText(text);
    m_labBack->setText(text);
    // The parent's rect is taken once, here; the panel has no parent to follow when there is none.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    // Puts the panel above the parent's other children so that it covers them.
    raise();
    m_timer->start();
    repaint(); // now: the event loop will not run again until the form is built
}

void OpeningPanel::end()
{
    m_timer->stop();
    hide();
}

QString OpeningPanel::text() const
{
    return m_labMain->text();
}

int OpeningPanel::framesPainted() const
{
    return m_animation->framesPainted;
}

} // namespace jxc
