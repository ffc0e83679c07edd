/*
 * Turns statement text into a vector of tokens in one left-to-right pass, each carrying its
 * 1-based start position for error messages. Names, numbers, quoted texts, #date# literals and
 * one- or two-character operators each have their own branch, and blanks are skipped. Text that
 * cannot be read throws through fail, so a returned vector always ends with an End token placed
 * one past the text.
 */
#include "server/jet/Lexer.h"

#include "schema/Names.h"
#include "server/jet/DateSerial.h"
#include "server/jet/Errors.h"

namespace jxc::jet {

bool Token::isKeyword(const char *word) const
{
    return kind == Identifier && schema::sameName(text, word);
}

bool Token::isSymbol(const char *symbol) const
{
    return kind == Symbol && text == QLatin1StringView(symbol);
}

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isNull()) // SQLite would end the statement text there
            fail(i + 1, QStringLiteral("语句中有空字符"), QStringLiteral("Invalid character"));
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (isNameStart(c)) {
            int j = i + 1;
            while (j < n && isNamePart(s[j]))
                ++j;
            t.kind = Token::Identifier;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            bool integer = true;
            if (j < n && s[j] == u'.') {
                integer = false;
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            // The exponent is taken only when digits follow the e and optional sign. In 1e+ the e
            // is left unread, and the letter check below then refuses 1e.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    integer = false;
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            // A letter right after the digits, as in 12abc, is refused rather than split into a
            // number and a name.
            if (j < n && isNameStart(s[j]))
                fail(t.pos, QStringLiteral("无效的数字 %1").arg(s.mid(i, j - i + 1)),
                     QStringLiteral("Invalid number"));
            t.kind = Token::Number;
            t.text = s.mid(i, j - i);
            // A whole number converts exactly through a 64-bit integer, without the
            // general (much slower) decimal conversion.
            bool whole = false;
            if (integer) {
                const qlonglong v = t.text.toLongLong(&whole);
                if (whole)
                    t.value = double(v);
                // Only values that fit in 32 bits count as integer. 3000000000 keeps its exact
                // value but is flagged as not an integer.
                integer = whole && v >= -2147483648LL && v <= 2147483647LL;
            }
            if (!whole)
                t.value = t.text.toDouble();
            t.integer = integer;
            i = j;
        } else if (c == u'\'') {
            QString value;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fail(t.pos, QStringLiteral("文本没有结束的引号"), QStringLiteral("Unterminated string literal"));
                if (s[j] == u'\'') {
                    // Two quotes inside a text stand for one quote, so 'it''s' gives it's.
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        value += u'\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                if (s[j].isNull())
                    fail(j + 1, QStringLiteral("文本中有空字符"), QStringLiteral("Invalid character in string literal"));
                value += s[j++];
            }
            t.kind = Token::String;
            t.text = value;
            i = j;
        } else if (c == u'#') {
            // The text up to the next # goes to parseDateText. With no closing #, the message
            // quotes at most twelve characters.
            const int close = int(s.indexOf(u'#', i + 1));
            const QString inner = close < 0 ? QString() : s.mid(i + 1, close - i - 1);
            const auto serial = close < 0 ? std::nullopt : parseDateText(inner);
            if (!serial)
                fail(t.pos, QStringLiteral("无效的日期 %1").arg(close < 0 ? s.mid(i, 12) : s.mid(i, close - i + 1)),
                     QStringLiteral("Syntax error in date"));
            t.kind = Token::Date;
            t.text = inner;
            t.value = *serial;
            i = close + 1;
        } else {
            static const char *const two[] = {"<>", "<=", ">="};
            t.kind = Token::Symbol;
            // Two-character operators are tried first, so <= is not read as < followed by =.
            for (const char *op : two)
                if (i + 1 < n && s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1]))
                    t.text = QLatin1StringView(op);
            if (t.text.isEmpty()) {
                if (!QStringLiteral("(),.*+-/=<>;").contains(c))
                    fail(t.pos, QStringLiteral("无法识别的字符 %1").arg(c), QStringLiteral("Invalid character"));
                t.text = c;
            }
            i += int(t.text.size());
        }
        out.push_back(std::move(t));
    }
    // Placed one past the last character, so an error at the end of the text still has a position.
    Token end;
    end.pos = n + 1;
    out.push_back(end);
    return out;
}

} // namespace jxc::jet
