/*
 * Paints a scaled miniature of the page. The sheet is sized from the paper name, or from the
 * custom width and length, inset by the margins, and split into StripCount equal bands. Each band
 * is filled with the colour of its setting and labelled with its caption. showLayout stores a copy
 * of the layout and repaints, and setPointer moves red arrows beside one band or the whole page.
 * Clicks report the band hit, or the page when no band contains the point.
 */
#include "printing/MiniaturePage.h"

#include "printing/Paper.h"
#include "printing/ReportMetrics.h"
#include "printing/TextAreaLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace jxc::printing {

namespace {
// The arrows reach 14 pixels past the page edge (4 gap plus 10 length), so this much room is kept
// on each side.
constexpr int kArrowRoom = 16;
} // namespace

MiniaturePage::MiniaturePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPage"));
    setAccessibleName(QStringLiteral("预览"));
    setMinimumSize(sizeHint());
}

QSize MiniaturePage::sizeHint() const
{
    return {260, 240};
}

void MiniaturePage::showLayout(const PrintLayout &layout)
{
    m_layout = layout;
    update();
}

void MiniaturePage::setPointer(int strip)
{
    m_pointer = strip;
    update();
}

QString MiniaturePage::stripCaption(int strip)
{
    static const char *const captions[] = {"页眉", "标题", "表头", "栏目标题", "正文", "合计", "表尾", "页脚"};
    return strip >= 0 && strip < StripCount ? QStringLiteral("  %1  ").arg(QString::fromUtf8(captions[strip])) : QString();
}

QRect MiniaturePage::pageRect() const
{
    // Landscape counts only when landscape is set and portrait is not; both or neither set draw
    // portrait.
    const bool landscape = m_layout.landscape && !m_layout.portrait;
    // When sizeOf returns an invalid size for the name, the custom width and length are used, each
    // at least 1.
    QSizeF mm = paper::sizeOf(effectiveText(m_layout.pageSize, paper::names()));
    if (!mm.isValid())
        mm = QSizeF(qMax(1.0, m_layout.pageWidth), qMax(1.0, m_layout.pageLength));
    if (landscape)
        mm.transpose();
    // The height is fixed and the width follows the aspect ratio. Portrait 210 by 297 mm gives
    // 219*210/297 = 154 pixels wide. Landscape gives height 135 and 135*297/210 = 190 pixels wide.
    const int height = landscape ? 135 : 219;
    const int width = int(height * mm.width() / qMax(1.0, mm.height()));
    return {kArrowRoom + (this->width() - 2 * kArrowRoom - width) / 2, 8, width, height};
}

QRect MiniaturePage::stripRect(int strip) const
{
    const QRect page = pageRect();
    const QRect inner = page.adjusted(m_layout.marginLeft, m_layout.marginTop, -m_layout.marginRight,
                                      -m_layout.marginBottom);
    // Integer division: whatever remains of the inner height after StripCount equal strips is left
    // below the last one.
    const int h = inner.height() / StripCount;
    return {inner.left(), inner.top() + strip * h, inner.width(), h};
}

void MiniaturePage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect page = pageRect();
    p.fillRect(page.translated(3, 3), Qt::darkGray);
    p.fillRect(page, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(page.adjusted(0, 0, -1, -1));

    // Strips with a text area use its background colour and alignment; the others use a font
    // panel's colour, text colour and name. Each index has exactly one of the two pointers set.
    const TextAreaSetting *areas[StripCount] = {&m_layout.ym, &m_layout.bt, &m_layout.bgbt, nullptr,
                                                nullptr,      nullptr,      &m_layout.bw,   &m_layout.yj};
    const PanelSetting *fonts[StripCount] = {nullptr, nullptr, nullptr, &m_layout.lm.font, &m_layout.ny.font,
                                             &m_layout.hj.font, nullptr, nullptr};
    QFont small = font();
    small.setPixelSize(9);
    for (int s = 0; s < StripCount; ++s) {
        const QRect r = stripRect(s);
        Qt::Alignment alignment = Qt::AlignHCenter;
        int colour = 0xFFFFFF;
        QColor text = Qt::black;
        QString caption = stripCaption(s);
        if (areas[s]) {
            colour = areas[s]->colour.colour;
            alignment = alignmentOf(areas[s]->leftAlign, areas[s]->centreAlign, areas[s]->rightAlign);
        } else {
            colour = fonts[s]->colour;
            text = metrics::textColourOf(*fonts[s]);
            caption += fonts[s]->fontName.isEmpty() ? metrics::defaultFontName() : fonts[s]->fontName;
        }
        p.fillRect(r, metrics::colourOf(colour));
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setFont(small);
        p.setPen(text);
        p.drawText(r, int(alignment | Qt::AlignVCenter), caption);
    }

    // Arrows on both sides at the strip of the open tab, or at the page.
    if (m_pointer == kNoPointer)
        return;
    // kWholePage aims at the page centre; any other value is taken as a strip index.
    const QRect target = m_pointer == kWholePage ? page : stripRect(m_pointer);
    const int y = target.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    const int l = page.left() - 4, r = page.right() + 4;
    p.drawPolygon(QPolygon({QPoint(l, y), QPoint(l - 10, y - 5), QPoint(l - 10, y + 5)}));
    p.drawPolygon(QPolygon({QPoint(r, y), QPoint(r + 10, y - 5), QPoint(r + 10, y + 5)}));
}

void MiniaturePage::mousePressEvent(QMouseEvent *event)
{
    // Strips are tested first. A point on the page but outside every strip, such as in the
    // margins, emits pageClicked, and a point off the page emits nothing.
    const QPoint at = event->position().toPoint();
    for (int s = 0; s < StripCount; ++s)
        if (stripRect(s).contains(at)) {
            Q_EMIT stripClicked(s);
            return;
        }
    if (pageRect().contains(at))
        Q_EMIT pageClicked();
}

} // namespace jxc::printing
