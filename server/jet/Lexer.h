#pragma once
// Splits Jet SQL text into tokens: names and keywords in any letter case,
// numbers, 'text' with '' for a quote (line breaks allowed), #date# literals
// and operators. Blanks between pieces are optional.

#include <QString>
#include <vector>

namespace jxc::jet {

struct Token {
    enum Kind { End, Identifier, Number, String, Date, Symbol };
    Kind kind = End;
    QString text;        // Identifier: as written; Number: as written; String: the value; Symbol: the operator
    double value = 0;    // Number; Date: serial days
    bool integer = false;
    int pos = 0;         // 1-based character position

    bool isKeyword(const char *word) const; // case-insensitive identifier match
    bool isSymbol(const char *symbol) const;
};

std::vector<Token> tokenize(const QString &text);

} // namespace jxc::jet
