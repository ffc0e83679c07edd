/*
 * Reads the ";"-separated field lists of the document forms: trimmed names, case-insensitive
 * membership, and "header,line" pairs. linkFieldPairs builds on fieldListNames, so blank entries
 * are dropped before any pair is formed.
 */
#include "documents/FieldLists.h"

namespace jxc::documents {

QStringList fieldListNames(const QString &list)
{
    QStringList names;
    for (const QString &entry : list.split(u';')) {
        const QString name = entry.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool inFieldList(const QString &list, const QString &fieldName)
{
    for (const QString &entry : list.split(u';'))
        if (entry.trimmed().compare(fieldName, Qt::CaseInsensitive) == 0 && !fieldName.isEmpty())
            return true;
    return false;
}

QList<QPair<QString, QString>> linkFieldPairs(const QString &list)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &entry : fieldListNames(list)) {
        // An entry with no comma is skipped. The split is at the first comma, so "ID,ZBID,X" gives
        // header "ID" and line "ZBID,X".
        const int comma = entry.indexOf(u',');
        if (comma < 0)
            continue;
        const QString header = entry.left(comma).trimmed(), line = entry.mid(comma + 1).trimmed();
        if (!header.isEmpty() && !line.isEmpty())
            pairs.append({header, line});
    }
    return pairs;
}

} // namespace jxc::documents
