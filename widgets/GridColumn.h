#pragma once
// One column of a data grid and the whole collection as text: the layout
// files ".int", ".cur" and ".new" hold it, and the close-time comparison
// compares their bytes, so equal layouts always give equal bytes.

#include "widgets/TColor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace jxc {

enum class ColumnButton { Auto, Ellipsis, None };

struct GridColumn {
    QString fieldName;
    QString title;                                   // title caption
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    int width = 64;                                  // pixels; 0 = hidden by the user
    bool visible = true;                             // design-time only; off = never offered
    bool readOnly = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    int colour = int(0xFF000005u);                   // colour number; the window colour by default
    ColumnButton button = ColumnButton::Auto;
    QStringList pickList;

    bool isShown() const { return visible && width > 0; }
    bool operator==(const GridColumn &) const = default;
};

using GridColumns = QList<GridColumn>;

namespace columnlayout {

// The collection as UTF-8 text: a [Columns] section with the count, then one
// section per column in column order with every property, always the same
// keys in the same order.
QByteArray toBytes(const GridColumns &columns);
// Reads what toBytes() wrote; unknown keys are ignored, missing ones default.
GridColumns fromBytes(const QByteArray &bytes);

// Atomic write and read of a layout file; both throw std::runtime_error
// with a Chinese message when the file cannot be written or read.
void save(const QString &path, const GridColumns &columns);
GridColumns load(const QString &path);

} // namespace columnlayout
} // namespace jxc
