/*
 * Turns a text area setting into a TextArea of laid-out paragraphs. The rich text is read into a
 * temporary document and its placeholders are filled. Each paragraph then becomes its own
 * QTextLayout, stacked below the previous one. The layouts carry the paragraph text and copied
 * formats, so they outlive the document; paintTextArea only offsets them by the side padding.
 */
#include "printing/TextAreaLayout.h"

#include "printing/ReportMetrics.h"
#include "printing/SystemItems.h"
#include "widgets/Rtf.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace jxc::printing {

namespace {

constexpr int kInset = 5;   // above and below the text
constexpr int kPadding = 3; // left and right of the text

qreal pointsOf(const QTextCharFormat &format, const QFont &base)
{
    // A format without its own point size takes the base font's; a non-positive result, as from a
    // font sized in pixels, falls back to the default size.
    const qreal size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : base.pointSizeF();
    return size > 0 ? size : metrics::kDefaultFontSize;
}

// One paragraph as a QTextLayout whose lines are placed from `top`; returns the
// paragraph's height.
int layOutParagraph(const QTextBlock &block, const QFont &base, Qt::Alignment alignment, int width, int top,
                    QTextLayout &layout)
{
    QList<QTextLayout::FormatRange> formats;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat format = fragment.charFormat();
        format.setFontHintingPreference(QFont::PreferNoHinting);
        format.setFontStyleStrategy(QFont::PreferNoShaping);
        formats.append({fragment.position() - block.position(), fragment.length(), format});
    }
    layout.setFormats(formats);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    // A line that no format range covers, such as that of an empty paragraph, takes its size from
    // the block's character format.
    const qreal emptyPoints = pointsOf(block.charFormat(), base);
    int y = top;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        qreal points = 0;
        // The line's height comes from the largest point size among the ranges that overlap it: a
        // line that mixes 10 pt and 14 pt text gets textHeight(14), while a following line of only
        // 10 pt text is lower.
        for (const QTextLayout::FormatRange &r : std::as_const(formats))
            if (r.start < line.textStart() + line.textLength() && r.start + r.length > line.textStart())
                points = qMax(points, pointsOf(r.format, base));
        const int height = metrics::textHeight(points > 0 ? points : emptyPoints);
        // The font's whole ascent and descent centred on the line's height.
        line.setPosition(QPointF(0, y + (height - (line.ascent() + line.descent())) / 2));
        y += height;
    }
    layout.endLayout();
    return y - top;
}

} // namespace

TextArea::TextArea() = default;
TextArea::~TextArea() = default;

Qt::Alignment alignmentOf(bool left, bool centre, bool right)
{
    Q_UNUSED(left);
    return right ? Qt::AlignRight : centre ? Qt::AlignHCenter : Qt::AlignLeft;
}

std::shared_ptr<TextArea> layOutTextArea(const TextAreaSetting &setting, int width, const QList<PrintItem> &items)
{
    if (!setting.print)
        return nullptr;
    QTextDocument document;
    rtf::read(setting.rtf, &document);
    // Blank areas are dropped before placeholders are filled, so an area that holds only
    // placeholders is still laid out even when they fill to blanks.
    if (document.toPlainText().trimmed().isEmpty())
        return nullptr;
    fillPlaceholders(document, items);

    auto area = std::make_shared<TextArea>();
    area->width = width;
    area->background = metrics::colourOf(setting.colour.colour);
    // Border indexes outside 0..3 are clamped before they become Lines.
    area->border = Lines(qBound(0, setting.border.itemIndex, 3));
    area->plainText = document.toPlainText();
    QFont base = document.defaultFont();
    if (base.pointSizeF() <= 0)
        base.setPointSizeF(metrics::kDefaultFontSize);
    base.setHintingPreference(QFont::PreferNoHinting);
    base.setStyleStrategy(QFont::PreferNoShaping);
    const Qt::Alignment alignment = alignmentOf(setting.leftAlign, setting.centreAlign, setting.rightAlign);
    int y = kInset;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        auto layout = std::make_unique<QTextLayout>(block.text(), base, metrics::device());
        // At least 1 pixel wide, so a band narrower than the padding still lays out; y already
        // includes the top inset, and each paragraph starts where the previous one ended.
        y += layOutParagraph(block, base, alignment, qMax(1, width - 2 * kPadding), y, *layout);
        area->paragraphs.push_back(std::move(layout));
    }
    // Adds the bottom inset: a single 20-pixel line gives 5 + 20 + 5 = 30.
    area->height = y + kInset;
    return area;
}

void paintTextArea(const TextArea &area, QPainter &painter)
{
    // Line positions, inset included, were set during layout, so only the horizontal padding is
    // added here.
    for (const auto &paragraph : area.paragraphs)
        paragraph->draw(&painter, QPointF(kPadding, 0));
}

} // namespace jxc::printing
