#pragma once
// Jet INSERT statements built column by column, with Jet literals: texts in
// single quotes with quotes doubled, dates as #yyyy-mm-dd#, numbers as written.

#include <QDate>
#include <QString>
#include <QStringList>

namespace jxc::admin {

class JetInsert {
public:
    explicit JetInsert(const char *table) : m_table(QLatin1String(table)) {}

    JetInsert &integer(const char *column, qint64 value) { return add(column, QString::number(value)); }
    JetInsert &yesNo(const char *column, bool value) { return add(column, value ? QStringLiteral("-1") : QStringLiteral("0")); }
    // Money and prices: two decimals; quantities: up to three.
    JetInsert &money(const char *column, double value) { return add(column, QString::number(value, 'f', 2)); }
    JetInsert &number(const char *column, double value) { return add(column, QString::number(value, 'g', 12)); }
    JetInsert &text(const char *column, const QString &value)
    {
        QString quoted = value;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        return add(column, QLatin1Char('\'') + quoted + QLatin1Char('\''));
    }
    JetInsert &date(const char *column, QDate value)
    {
        return add(column, QLatin1Char('#') + value.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#'));
    }

    QString sql() const
    {
        return QLatin1String("insert into ") + m_table + QLatin1String(" (") + m_columns.join(QLatin1String(", "))
            + QLatin1String(") values (") + m_values.join(QLatin1String(", ")) + QLatin1Char(')');
    }

private:
    JetInsert &add(const char *column, const QString &literal)
    {
        m_columns << QLatin1String(column);
        m_values << literal;
        return *this;
    }
    QString m_table;
    QStringList m_columns, m_values;
};

} // namespace jxc::admin
