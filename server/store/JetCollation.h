#pragma once
// The one text collation of the database: letter case ignored, Chinese in pinyin
// order (the Chinese locale's collation), Latin before Chinese. Pure ASCII pairs
// take a table-driven fast path that gives exactly the locale's order.

#include <QString>

struct sqlite3;

namespace jxc::store {

inline constexpr const char *kCollationName = "JET";

// Registers the collation on one connection.
void registerJetCollation(sqlite3 *db);

// The comparison the collation performs (<0, 0, >0), for code that orders text
// outside SQLite the same way.
int compareJetText(const char *a, int aLength, const char *b, int bLength);
int compareJetText(const QString &a, const QString &b);

// The locale's comparison, bypassing the ASCII fast path (tests check the two agree).
int compareJetTextSlow(const QString &a, const QString &b);

} // namespace jxc::store
