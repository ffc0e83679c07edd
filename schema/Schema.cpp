/*
 * Builds the table catalogue once from system, master, trade-document and stock-and-cash tables,
 * in that order, and finds tables and columns by case-blind name. Each lookup scans linearly and
 * returns the first match.
 */
#include "schema/Schema.h"

#include "schema/Names.h"

namespace jxc::schema {

const char *typeName(Type t)
{
    switch (t) {
    case Type::Text: return "Text";
    case Type::Memo: return "Memo";
    case Type::Integer: return "Integer";
    case Type::SmallInt: return "SmallInt";
    case Type::Double: return "Double";
    case Type::Date: return "Date";
    case Type::YesNo: return "YesNo";
    }
    return "?";
}

const Column *Table::column(QStringView n) const
{
    int i = columnIndex(n);
    // An index of -1 means no column has that name, so nullptr is returned.
    return i < 0 ? nullptr : &columns[size_t(i)];
}

int Table::columnIndex(QStringView n) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(n, columns[i].name))
            return int(i);
    return -1;
}

Catalogue::Catalogue()
{
    addSystemTables(m_tables);
    addMasterTables(m_tables);
    addTradeDocumentTables(m_tables);
    addStockAndCashDocumentTables(m_tables);
}

const Catalogue &Catalogue::instance()
{
    // Initialized once on the first call, even with concurrent callers, then shared.
    static const Catalogue catalogue;
    return catalogue;
}

const Table *Catalogue::table(QStringView n) const
{
    for (const Table &t : m_tables)
        if (sameName(n, t.name))
            return &t;
    return nullptr;
}

} // namespace jxc::schema
