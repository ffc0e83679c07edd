#pragma once
// The field lists of the document forms ("DJBH; RQ; CKID"): a field belongs to
// a list when its name equals one of the entries, letter case ignored; entries
// are separated by ";" and the blanks around them do not count.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace jxc::documents {

QStringList fieldListNames(const QString &list);
bool inFieldList(const QString &list, const QString &fieldName);

// "ID,ZBID; RQ,RQ": pairs of a header field and a line field.
QList<QPair<QString, QString>> linkFieldPairs(const QString &list);

} // namespace jxc::documents
