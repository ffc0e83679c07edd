#pragma once
// How the sql console writes a value: one cell of a tab-separated row that reads
// back unambiguously (\N for Null, escaped tabs and line breaks).

#include "schema/Schema.h"

#include <QString>
#include <QVariant>

namespace jxc::admin {

QString consoleText(const QVariant &value, schema::Type type);

} // namespace jxc::admin
