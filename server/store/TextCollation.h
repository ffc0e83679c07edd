#pragma once
// The one text order of the system: letter case ignored, Chinese in pinyin
// order (the Chinese locale's collation), Latin before Chinese, empty text
// first. Pure ASCII pairs take a table-driven fast path that gives exactly the
// locale's order. The database collates with it (JetCollation) and the client
// sorts its local indexes with it, so both order text alike.

#include <QCollatorSortKey>
#include <QString>

#include <vector>

namespace jxc::store {

// <0, 0, >0.
int compareJetText(const char *a, int aLength, const char *b, int bLength);
int compareJetText(const QString &a, const QString &b);

// The locale's comparison, bypassing the ASCII fast path (tests check the two agree).
int compareJetTextSlow(const QString &a, const QString &b);

// Decides empty and plain ASCII pairs (UTF-8) without the locale's collator;
// false when the collator has to decide.
bool compareJetTextWithoutCollator(const char *a, int aLength, const char *b, int bLength, int &result);

// The locale's sort key of a text in this order (for pairs the fast path does not decide).
QCollatorSortKey jetSortKey(const QString &text);

// Each text's place in this order, from 0: texts the order holds equal get the
// same rank. Every text's key is worked out once, so sorting many rows by their
// ranks costs one key per distinct text.
std::vector<int> rankJetTexts(const std::vector<QString> &texts);

// Builds the tables behind the order now rather than at the first comparison.
void prepareJetCollation();

} // namespace jxc::store
