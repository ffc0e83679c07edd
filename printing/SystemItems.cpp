/*
 * Builds the list of print items (date, time, operator and the owner form's items, or a dataset's
 * visible fields) and fills their "[caption]" placeholders into plain strings or rich-text
 * paragraphs. Both kinds of line sit behind the Line interface, so fill and fillItem search the
 * current text and replace character ranges without knowing whether formats must be kept. fill
 * visits the items in list order and trims a line only when some placeholder was found in it.
 */
#include "printing/SystemItems.h"

#include "data/DataSet.h"
#include "data/Formatter.h"
#include "data/Gbk.h"

#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace jxc::printing {

namespace {

using data::Gbk::byteLength;

// A line of text that placeholders are filled into: a plain string or a
// paragraph of a rich text.
class Line {
public:
    virtual ~Line() = default;
    virtual QString text() const = 0;
    virtual void replace(qsizetype index, qsizetype count, const QString &with) = 0;
};

class PlainLine : public Line {
public:
    explicit PlainLine(QString text) : m_text(std::move(text)) {}
    QString text() const override { return m_text; }
    void replace(qsizetype index, qsizetype count, const QString &with) override { m_text.replace(index, count, with); }

private:
    QString m_text;
};

class ParagraphLine : public Line {
public:
    explicit ParagraphLine(const QTextBlock &block) : m_block(block) {}
    QString text() const override { return m_block.text(); }
    void replace(qsizetype index, qsizetype count, const QString &with) override
    {
        if (count == 0 && with.isEmpty())
            return;
        // QTextCursor::charFormat gives the format of the character before the cursor, which is
        // why the position is one past index.
        QTextCursor cursor(m_block);
        // The replaced text's own format: that of its first character.
        cursor.setPosition(m_block.position() + int(index) + 1);
        const QTextCharFormat format = cursor.charFormat();
        cursor.setPosition(m_block.position() + int(index));
        cursor.setPosition(m_block.position() + int(index + count), QTextCursor::KeepAnchor);
        cursor.insertText(with, format);
    }

private:
    QTextBlock m_block;
};

qsizetype blanksAt(const QString &text, qsizetype from)
{
    qsizetype n = 0;
    while (from + n < text.size() && text.at(from + n) == u' ')
        ++n;
    return n;
}

// Replaces the occurrences of one item's placeholder; true when there was one.
bool fillItem(Line &line, const PrintItem &item)
{
    const QString placeholder = u'[' + item.caption + u']';
    const int placeholderBytes = byteLength(placeholder);
    bool any = false;
    qsizetype from = 0;
    for (;;) {
        const QString text = line.text();
        const qsizetype at = text.indexOf(placeholder, from);
        if (at < 0)
            return any;
        any = true;
        int width = placeholderBytes;
        // A placeholder at the start of the line keeps its own width. Elsewhere the item's width
        // wins when larger, else the blanks after the placeholder join it. For example, "[当前日期]"
        // is 10 GBK bytes; with item width 10 and three blanks after it, width becomes 13.
        if (at > 0) {
            if (item.width > width)
                width = item.width;
            else
                width += int(blanksAt(text, at + placeholder.size()));
        }
        // The characters that make up `width` bytes; one cut in two goes whole.
        qsizetype count = 0;
        int removedBytes = 0;
        // When the last character crosses the width, removedBytes ends above it, and qMax pads the
        // value up to removedBytes so the line keeps its byte length.
        while (at + count < text.size() && removedBytes < width)
            removedBytes += byteLength(QStringView(text).mid(at + count++, 1));
        QString value = data::Gbk::cut(item.value, width);
        value += QString(qMax(width, removedBytes) - byteLength(value), u' ');
        line.replace(at, count, value);
        from = at + value.size(); // a value that holds the placeholder is not filled again
    }
}

void trim(Line &line)
{
    const QString text = line.text();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    // The trailing blanks go first, so start, counted on the text captured before either replace,
    // still indexes the same characters.
    line.replace(end, text.size() - end, QString());
    qsizetype start = 0;
    while (start < end && text.at(start).isSpace())
        ++start;
    line.replace(0, start, QString());
}

bool fill(Line &line, const QList<PrintItem> &items)
{
    bool any = false;
    // fillItem sits before || so it runs for every matching item even after any is already true.
    for (const PrintItem &item : items)
        if (!item.separator && line.text().contains(u'[' + item.caption + u']'))
            any = fillItem(line, item) || any;
    if (any)
        trim(line);
    return any;
}

} // namespace

QList<PrintItem> buildItemMenu(const QObject *ownerForm, const DBGrid *printGrid, const QString &userName,
                               const QDateTime &now)
{
    // The third member is the byte width fillItem uses when it exceeds the placeholder's own.
    QList<PrintItem> items{
        {QStringLiteral("当前日期"), data::Formatter::formatDateTime(data::Formatter::dateFormat(), now), 10},
        {QStringLiteral("当前时间"), data::Formatter::formatDateTime(data::Formatter::timeFormat(), now), 5},
        {QStringLiteral("当前操作员"), userName, 12},
    };
    PrintItem separator;
    separator.separator = true;
    items << separator;
    // Only an owner form that implements PrintItemOwner adds items; otherwise the two separators
    // end up next to each other.
    if (const auto *owner = dynamic_cast<const PrintItemOwner *>(ownerForm))
        items << owner->printItems(printGrid);
    items << separator;
    return items;
}

QList<PrintItem> fieldItems(const data::DataSet &dataSet)
{
    QList<PrintItem> items;
    // Without a current row every field still gets an item, with an empty value.
    const bool onRow = dataSet.isActive() && !dataSet.isEmpty();
    for (const auto &f : dataSet.fields()) {
        if (!f->isVisible() || f->tag() != 0)
            continue;
        QString value;
        if (onRow)
            value = f->isNumeric() && !f->isNull() ? f->formatValue(f->value(), true) : f->asString();
        items << PrintItem{f->displayLabel(), value, f->displayWidth()};
    }
    return items;
}

QString fillPlaceholders(const QString &line, const QList<PrintItem> &items)
{
    PlainLine plain(line);
    fill(plain, items);
    return plain.text();
}

void fillPlaceholders(QTextDocument &document, const QList<PrintItem> &items)
{
    // Each paragraph is filled and trimmed on its own, so a placeholder split across two
    // paragraphs is not found.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        ParagraphLine paragraph(block);
        fill(paragraph, items);
    }
}

} // namespace jxc::printing
