#include "widgets/Rtf.h"

#include "widgets/TextCodecs.h"

#include <QColor>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

namespace jxc::rtf {

namespace {

// The \fcharset value that makes the reader decode a font's bytes as GBK.
constexpr int kChineseCharset = 134;

enum class Destination { Text, FontTable, ColourTable, Skip };

// Per-group state; the top of m_stack is the group now being read.
struct GroupState {
    Destination destination = Destination::Text;
    QTextCharFormat format;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1; // \ucN: characters that follow \uN as its fallback
    // The font number set by \f or \plain in this group. -1 means the \deff font is used when
    // decoding bytes.
    int font = -1;
};

struct Font {
    QString name;
    int charset = 0;
};

// Control words that each insert one character. \line becomes a Unicode line separator, which
// breaks the line inside the same paragraph.
const QHash<QByteArray, char16_t> &symbolWords()
{
    static const QHash<QByteArray, char16_t> words{
        {"tab", u'\t'},      {"line", QChar::LineSeparator}, {"emdash", 0x2014}, {"endash", 0x2013},
        {"lquote", 0x2018},  {"rquote", 0x2019},             {"ldblquote", 0x201C},
        {"rdblquote", 0x201D}, {"bullet", 0x2022},
    };
    return words;
}

// Destinations whose whole group is dropped when the word opens the group, as in {\stylesheet
// ...}.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> words{
        "stylesheet", "info",    "pict",    "object",  "header",   "headerl",   "headerr", "headerf",
        "footer",     "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
        "filetbl",    "revtbl",  "xe",      "tc",      "txe",      "nonshppict", "themedata"};
    return words.contains(word);
}

class Reader {
public:
    Reader(const QByteArray &input, QTextDocument *document) : m_in(input), m_document(document), m_cursor(document) {}

    void run()
    {
        m_document->clear();
        // The cursor is recreated on the cleared document, so it starts at the empty first block.
        m_cursor = QTextCursor(m_document);
        // A single edit block for the whole import, so it is one undo step.
        m_cursor.beginEditBlock();
        // The base state for text outside any group; endGroup() never pops it.
        m_stack.append(GroupState{});
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos++);
            switch (c) {
            case '{':
                // Text read before the brace is inserted with the outer format before the copy is
                // pushed.
                flush();
                m_stack.append(m_stack.back());
                // Lets the first control word of the new group choose a destination (\*, \fonttbl,
                // or a skipped word).
                m_groupStart = true;
                continue;
            case '}':
                endGroup();
                break;
            case '\\':
                controlWord();
                continue; // controlWord() decides about m_groupStart itself
            case '\r':
            case '\n':
                continue;
            default:
                textByte(c);
                break;
            }
            // Any byte other than '{', '\' or a line break ends the group-start position, '}'
            // included.
            m_groupStart = false;
        }
        flush();
        // Rich edit controls end the last paragraph with \par too; that mark
        // makes no paragraph of its own.
        if (m_parWithoutText && m_document->blockCount() > 1) {
            m_cursor.movePosition(QTextCursor::End);
            m_cursor.deletePreviousChar();
        }
        m_cursor.endEditBlock();
        // Once all text is in, the name of the \deff font becomes the document's default family; a
        // table entry without a name changes nothing.
        if (m_fonts.contains(m_defaultFont) && !m_fonts[m_defaultFont].name.isEmpty()) {
            QFont base = m_document->defaultFont();
            base.setFamilies({m_fonts[m_defaultFont].name});
            m_document->setDefaultFont(base);
        }
    }

private:
    GroupState &state() { return m_stack.back(); }

    // A font-table entry still missing its ';' is committed when its group closes. The base state
    // is never removed, so an unmatched '}' leaves it in place.
    void endGroup()
    {
        flush();
        if (state().destination == Destination::FontTable)
            commitFont();
        if (m_stack.size() > 1)
            m_stack.removeLast();
    }

    // Reads a letter word and an optional signed decimal parameter; a non-letter goes to
    // controlSymbol(). For example, "\fs24 " gives word fs, parameter 24, and also consumes the
    // blank. In "\b-x" the lone '-' is put back and read as text.
    void controlWord()
    {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in.at(m_pos);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in.at(m_pos))))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParameter = false;
        int parameter = 0;
        const qsizetype numberStart = m_pos;
        if (m_pos < m_in.size() && m_in.at(m_pos) == '-')
            ++m_pos;
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in.at(m_pos))))
            ++m_pos;
        if (m_pos > numberStart && !(m_pos == numberStart + 1 && m_in.at(numberStart) == '-')) {
            hasParameter = true;
            parameter = m_in.mid(numberStart, m_pos - numberStart).toInt();
        } else {
            m_pos = numberStart;
        }
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos; // the delimiting blank belongs to the word
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        handleWord(word, hasParameter, parameter, groupStart);
    }

    void controlSymbol(char c)
    {
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        switch (c) {
        case '\'': {
            bool ok = false;
            // \'xx turns two hex digits into one raw byte, decoded later with the run's charset:
            // \'b0 gives byte 0xB0. Both characters are consumed even when they are not hex.
            const int value = m_in.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (ok)
                textByte(char(value));
            return;
        }
        case '*':
            // An ignorable destination: we know none of them.
            if (groupStart)
                state().destination = Destination::Skip;
            return;
        case '~':
            textChar(QChar::Nbsp);
            return;
        case '_':
            textChar(u'-');
            return;
        case '-':
            return; // optional hyphen
        case '\r':
        case '\n':
            // A backslash before a line break counts as a paragraph mark.
            handleWord("par", false, 0, false);
            return;
        default: // \\ \{ \} and anything else stand for themselves
            textByte(c);
            return;
        }
    }

    void handleWord(const QByteArray &word, bool hasParameter, int parameter, bool groupStart)
    {
        GroupState &s = state();
        // Inside a skipped group every word is ignored, even words that would open a table.
        if (s.destination == Destination::Skip)
            return;
        if (groupStart && isSkippedDestination(word)) {
            s.destination = Destination::Skip;
            return;
        }
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.destination = Destination::ColourTable;
            // -1 marks a component not given yet. An entry with no \red, such as the empty first
            // one, becomes an invalid colour, which keeps the indices in line with \cfN.
            m_red = m_green = m_blue = -1;
            return;
        }
        // In the font table only \f, which commits the previous entry and starts a new one, and
        // \fcharset matter; \fnil and the like are dropped.
        if (s.destination == Destination::FontTable) {
            if (word == "f") {
                commitFont();
                m_fontNumber = parameter;
                m_fontName.clear();
                m_fontCharset = 0;
            } else if (word == "fcharset") {
                m_fontCharset = parameter;
            }
            return;
        }
        if (s.destination == Destination::ColourTable) {
            if (word == "red")
                m_red = parameter;
            else if (word == "green")
                m_green = parameter;
            else if (word == "blue")
                m_blue = parameter;
            return;
        }

        if (word == "ansicpg") {
            m_codepage = parameter;
        } else if (word == "deff") {
            m_defaultFont = parameter;
        } else if (word == "uc") {
            s.unicodeSkip = qMax(0, parameter);
        } else if (word == "u") {
            m_pendingText += decodedPending();
            m_pendingBytes.clear();
            m_pendingText += QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter));
            m_parWithoutText = false;
            m_skip = s.unicodeSkip;
        } else if (word == "par") {
            // Text read so far goes into the old paragraph before the new block starts.
            flush();
            QTextBlockFormat block = m_cursor.blockFormat();
            block.setAlignment(s.alignment);
            // The new block takes the group's alignment and character format. m_parWithoutText
            // stays true until text arrives, and run() uses it to drop a trailing empty paragraph.
            m_cursor.insertBlock(block, s.format);
            m_parWithoutText = true;
        } else if (word == "pard") {
            // Here \pard resets only the alignment.
            setAlignment(Qt::AlignLeft);
        } else if (word == "ql") {
            setAlignment(Qt::AlignLeft);
        } else if (word == "qc") {
            setAlignment(Qt::AlignHCenter);
        } else if (word == "qr") {
            setAlignment(Qt::AlignRight);
        } else if (word == "qj") {
            setAlignment(Qt::AlignJustify);
        } else if (symbolWords().contains(word)) {
            textChar(QChar(symbolWords().value(word)));
        } else {
            characterFormat(word, hasParameter, parameter);
        }
    }

    void characterFormat(const QByteArray &word, bool hasParameter, int parameter)
    {
        // A word with no parameter, or with a non-zero one, turns the property on: \b sets bold,
        // \b0 clears it.
        const bool on = !hasParameter || parameter != 0;
        QTextCharFormat f = state().format;
        if (word == "plain") {
            f = QTextCharFormat();
            // \plain resets to an empty format in the default font.
            state().font = -1;
            applyFont(f, m_defaultFont);
        } else if (word == "f") {
            applyFont(f, parameter);
        } else if (word == "fs") {
            // \fs counts half points, so \fs24 gives 12 pt; zero or negative sizes are ignored.
            if (parameter > 0)
                f.setFontPointSize(parameter / 2.0);
        } else if (word == "cf") {
            // Index 0, an index out of range, or an invalid entry means automatic colour, which is
            // cleared from the format.
            if (parameter > 0 && parameter < m_colours.size() && m_colours[parameter].isValid())
                f.setForeground(m_colours[parameter]);
            else
                f.clearForeground();
        } else if (word == "b") {
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (word == "i") {
            f.setFontItalic(on);
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash") {
            f.setFontUnderline(on);
        } else if (word == "ulnone") {
            f.setFontUnderline(false);
        } else if (word == "strike") {
            f.setFontStrikeOut(on);
        } else {
            return; // a word that changes nothing we keep
        }
        // Pending text must keep the old format, so it is flushed before the switch.
        flush();
        state().format = f;
    }

    void applyFont(QTextCharFormat &f, int number)
    {
        state().font = number;
        // An unknown font number still changes state().font, and so the charset decodedPending()
        // picks, but it sets no family.
        if (m_fonts.contains(number) && !m_fonts[number].name.isEmpty())
            f.setFontFamilies(QStringList{m_fonts[number].name});
    }

    void setAlignment(Qt::Alignment alignment)
    {
        // Updates both the group state, which later \par blocks use, and the current block at
        // once.
        state().alignment = alignment;
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(alignment);
        m_cursor.setBlockFormat(block);
    }

    void textByte(char c)
    {
        GroupState &s = state();
        switch (s.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            // A font name ends at ';'; its bytes collect raw and commitFont() decodes them.
            if (c == ';')
                commitFont();
            else
                m_fontName += c;
            return;
        case Destination::ColourTable:
            if (c == ';') {
                m_colours.append(m_red < 0 ? QColor() : QColor(m_red, qMax(0, m_green), qMax(0, m_blue)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::Text:
            break;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        m_pendingBytes += c;
        m_parWithoutText = false;
    }

    void textChar(QChar c)
    {
        if (state().destination != Destination::Text)
            return;
        m_pendingText += decodedPending();
        m_pendingBytes.clear();
        m_pendingText += c;
        m_parWithoutText = false;
    }

    // Bytes are GBK under code page 936 or in a GB2312 font; Latin-1 otherwise.
    QString decodedPending() const
    {
        if (m_pendingBytes.isEmpty())
            return {};
        // Uses the group's font, else the \deff font.
        const int font = m_stack.back().font >= 0 ? m_stack.back().font : m_defaultFont;
        const int charset = m_fonts.contains(font) ? m_fonts[font].charset : 0;
        // Charset 134 means GBK. Charsets 0 and 1 follow the code page, so under \ansicpg936 they
        // also decode as GBK; any other charset gives Latin-1.
        const bool gbk = charset == kChineseCharset || (charset <= 1 && m_codepage == 936);
        return gbk ? codecs::fromGbk(m_pendingBytes) : QString::fromLatin1(m_pendingBytes);
    }

    void flush()
    {
        m_pendingText += decodedPending();
        m_pendingBytes.clear();
        if (m_pendingText.isEmpty())
            return;
        m_cursor.insertText(m_pendingText, m_stack.back().format);
        m_pendingText.clear();
    }

    void commitFont()
    {
        if (m_fontNumber < 0)
            return;
        QByteArray name = m_fontName.trimmed();
        // Only an \ansicpg read before this entry counts toward the GBK choice.
        const bool gbk = m_fontCharset == kChineseCharset || m_codepage == 936;
        m_fonts[m_fontNumber] = Font{gbk ? codecs::fromGbk(name) : QString::fromLatin1(name), m_fontCharset};
        m_fontNumber = -1;
        m_fontName.clear();
    }

    QByteArray m_in;
    qsizetype m_pos = 0;
    QTextDocument *m_document;
    QTextCursor m_cursor;
    QList<GroupState> m_stack;
    bool m_groupStart = false;

    // Used until \ansicpg sets a code page.
    int m_codepage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    // The font entry being read. -1 means none is open, and then commitFont() does nothing.
    int m_fontNumber = -1;
    int m_fontCharset = 0;
    QByteArray m_fontName;
    QList<QColor> m_colours;
    int m_red = -1, m_green = -1, m_blue = -1;

    QByteArray m_pendingBytes;
    QString m_pendingText;
    int m_skip = 0;
    bool m_parWithoutText = false;
};

} // namespace

void read(const QByteArray &rtf, QTextDocument *document)
{
    // Leading blanks are allowed before "{\rtf"; anything else is taken as UTF-8 plain text.
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        document->setPlainText(QString::fromUtf8(rtf));
        return;
    }
    Reader(rtf, document).run();
}

} // namespace jxc::rtf
