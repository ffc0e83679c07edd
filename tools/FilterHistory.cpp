/*
 * Loads a form's recent filter values from its ini file into parallel key and value lists, changes
 * them in memory through record() and setRow(), and writes everything back with save().
 */
#include "tools/FilterHistory.h"

#include "widgets/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace jxc::tools {

namespace {
const QString kSection; // the file's one section has an empty name
}

FilterHistory::FilterHistory(const QString &path) : m_path(path)
{
    const IniFile ini(path);
    // Row reads 1 when absent, and the Row key, matched ignoring case, is not treated as a field
    // label.
    m_row = ini.readInteger(kSection, QStringLiteral("Row"), 1);
    for (const QString &key : ini.keys(kSection)) {
        if (key.compare(QLatin1String("Row"), Qt::CaseInsensitive) == 0)
            continue;
        // An empty stored string splits into one empty piece, which the removal below drops,
        // giving an empty list.
        QStringList list = ini.readString(kSection, key).split(u'|');
        list.removeLast(); // the text after the last bar
        m_keys << key;
        m_values << list;
    }
}

QStringList FilterHistory::values(const QString &label) const
{
    // Labels match ignoring case; an unknown label gives an empty list.
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].compare(label, Qt::CaseInsensitive) == 0)
            return m_values[i];
    return {};
}

int FilterHistory::row() const
{
    return m_row;
}

void FilterHistory::record(const QString &label, const QString &value)
{
    // Empty values and values holding the separator are dropped without notice.
    if (value.contains(u'|') || value.isEmpty())
        return;
    int at = -1;
    for (int i = 0; i < m_keys.size() && at < 0; ++i)
        if (m_keys[i].compare(label, Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0) {
        m_keys << label;
        m_values << QStringList();
        at = int(m_keys.size()) - 1;
    }
    QStringList &list = m_values[at];
    // Example: with [b, a], recording "A" gives [A, b].
    list.removeIf([&](const QString &v) { return v.compare(value, Qt::CaseInsensitive) == 0; });
    list.prepend(value);
    while (list.size() > kLimit)
        list.removeLast();
}

void FilterHistory::setRow(int row)
{
    m_row = row;
}

void FilterHistory::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    IniFile ini(m_path);
    ini.writeInteger(kSection, QStringLiteral("Row"), m_row);
    // A non-empty list is written with a trailing bar, which the constructor's removeLast relies
    // on; an empty list writes an empty string.
    for (int i = 0; i < m_keys.size(); ++i)
        ini.writeString(kSection, m_keys[i], m_values[i].isEmpty() ? QString() : m_values[i].join(u'|') + u'|');
    ini.save();
}

} // namespace jxc::tools
