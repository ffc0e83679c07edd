#pragma once
// Paper of a layout: the named sizes of cbPageSize and "自定义".

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace jxc::printing::paper {

inline QString customName() { return QStringLiteral("自定义"); }
// "A3", "A4", "A5", "B4", "B5", "自定义": the items of cbPageSize.
QStringList names();
// Width x length in mm of a named size; invalid for "自定义" and unknown names.
QSizeF sizeOf(const QString &name);
// The size as printers take it: a standard paper for a named size, an exact
// size (never snapped to a standard paper) for "自定义".
QPageSize pageSize(const QString &name, const QSizeF &customMm);

constexpr double kMinMm = 20;
constexpr double kMaxMm = 1000;

} // namespace jxc::printing::paper
