#pragma once
// Print layout files: Report/<form>_<layout>.ini, GBK, written atomically. The
// section AGrid names the printed grid; then one section per written component
// (LayoutComponents) with the keys of its kind.

#include "printing/PrintLayout.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace jxc::printing::layoutfile {

QByteArray toBytes(const PrintLayout &layout);
// Throws std::runtime_error with a Chinese message when the file cannot be written.
void save(const QString &path, const PrintLayout &layout);

// Missing keys read as their kind's default (check boxes ticked, radio buttons
// off, empty texts, zero sizes and colours); components written only by this
// program (alignments) keep their value in `start` when the file lacks them.
// Unknown sections are ignored. A missing file reads as empty.
PrintLayout fromBytes(const QByteArray &bytes, const PrintLayout &start);
PrintLayout load(const QString &path, const PrintLayout &start);

// Drops the list entries, ticked totals and width columns whose field the
// printed dataset no longer has.
void dropMissingFields(PrintLayout &layout, const std::function<bool(const QString &fieldName)> &hasField);

// Exactly one of three alignment buttons down: left when left is, else right,
// else centre, else left.
void normaliseAlignment(bool &left, bool &centre, bool &right);

} // namespace jxc::printing::layoutfile
