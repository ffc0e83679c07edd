#pragma once
// The record filter's recent values: Filter/<form>.ini, shared by the users of
// the workstation, one section with an empty name holding "Row" (the last grid
// row searched with a value, 1-based) and, per field label, the values
// searched most recent first, each followed by "|", at most 20.

#include <QString>
#include <QStringList>

namespace jxc::tools {

class FilterHistory {
public:
    explicit FilterHistory(const QString &path);

    QStringList values(const QString &label) const;
    int row() const; // 1 when none was stored
    // value first in the field's list: earlier equal entries (ignoring case) go,
    // 20 are kept. A value holding "|" cannot be stored and is left out.
    void record(const QString &label, const QString &value);
    void setRow(int row);
    void save() const;

    static constexpr int kLimit = 20;

private:
    QString m_path;
    QStringList m_keys;
    QList<QStringList> m_values;
    int m_row = 1;
};

} // namespace jxc::tools
