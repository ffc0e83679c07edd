#pragma once
// The system items of the print designer and the placeholders they fill.

#include "printing/PrintHost.h"

#include <QDateTime>

class QObject;
class QTextDocument;

namespace jxc::printing {

// "当前日期", "当前时间", "当前操作员", a separator, the owner form's items
// (when it is a PrintItemOwner), a separator.
QList<PrintItem> buildItemMenu(const QObject *ownerForm, const DBGrid *printGrid, const QString &userName,
                               const QDateTime &now);

// Replaces every "[caption]" of a non-separator item in the line; positions and
// widths count GBK bytes. A placeholder that does not open its line takes the
// item's width when that is larger, else the blanks that follow it; the value
// is padded with blanks or cut (never inside a character) to that width. Lines
// that had a placeholder are trimmed of leading and trailing blanks.
QString fillPlaceholders(const QString &line, const QList<PrintItem> &items);
// The same on every paragraph of a rich text, keeping each placeholder's format.
void fillPlaceholders(QTextDocument &document, const QList<PrintItem> &items);

} // namespace jxc::printing
