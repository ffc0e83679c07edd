#pragma once
// Names as Jet compares them: case-blind.

#include <QStringView>

namespace jxc::schema {

// ASCII names (all of the catalogue's and nearly every statement's) are compared in
// place; others as Qt folds them.
bool sameName(QStringView name, const char *ascii);

} // namespace jxc::schema
