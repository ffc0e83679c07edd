#pragma once
// Reads the whole result of a small query into memory (the commands, the
// actions of one command, the groups): the editors of this folder build their
// string grids from it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace jxc::data {
class TData;
}

namespace jxc::admin {

using QueryRow = QList<QVariant>;

// Every row of sql, with the values of the named fields in that order, through a
// scratch dataset.
QList<QueryRow> queryRows(data::TData &data, const QString &sql, const QStringList &fields);
// The first column of every row, as text.
QStringList queryTexts(data::TData &data, const QString &sql);

} // namespace jxc::admin
