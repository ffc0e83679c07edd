#pragma once
// The one description of every table and column. The server's tables, the Jet
// binder's catalogue and the client's field definitions all derive from it.

#include <QString>
#include <QStringView>
#include <span>
#include <vector>

namespace jxc::schema {

// Jet column types. Integer is 32 bits, SmallInt 16 bits, Double a float8.
enum class Type { Text, Memo, Integer, SmallInt, Double, Date, YesNo };

const char *typeName(Type t);

struct Column {
    const char *name;          // canonical spelling, e.g. "DJBH", "uCode"
    Type type;
    int width = 0;             // Text: maximum bytes in GBK; 0 = the database's ("db")
    const char *label = "";    // DisplayLabel shown to users (UTF-8)
    int tag = 0;               // 1 = internal column: not offered by filter or print designer
    const char *displayFormat = ""; // e.g. "#,0.00"; dates are "yyyy-mm-dd" program-wide
    const char *editFormat = "";
    bool required = false;     // not null ("Field value required")
    bool keptByServer = false; // maintained by the postings; clients never write it
    bool computed = false;     // filled by the provider's query although not named a... (YFJE1, MSJE, ...)

    // Columns named a... (computed by queries) and c... (computed by the client) are not
    // stored. The system tables' mixed-case names (aName, cName, aIndex) are ordinary
    // stored columns: the prefix counts only before an upper-case pinyin stem.
    bool isStored() const { return !computed && !isComputedName(name); }
    static bool isComputedName(const char *n)
    {
        if ((n[0] != 'a' && n[0] != 'c') || n[1] == 0)
            return false;
        for (const char *p = n + 1; *p; ++p)
            if (*p >= 'a' && *p <= 'z')
                return false;
        return true;
    }
};

struct Index {
    std::vector<const char *> columns;
    bool unique = false;
    // SQL over the table's columns: the index holds only these rows, and a unique
    // one is unique only among them. Empty: every row.
    const char *condition = "";
};

struct Table {
    const char *name;              // canonical spelling, e.g. "XSKDZB", "AppUser"
    const char *caption = "";      // what the table holds, in Chinese
    std::vector<Column> columns;   // in the order the Parts list them
    std::vector<const char *> key; // primary key columns (unique); empty when none
    std::vector<Index> indexes;    // further indexes for lists, lookups and reports

    const Column *column(QStringView name) const; // case-insensitive
    int columnIndex(QStringView name) const;      // -1 when absent
};

// Raised version whenever the stored layout changes; the store refuses newer files
// and upgrades older ones from kOldestUpgradableVersion on.
// 2: document numbers unique among the real documents of each kind.
constexpr int kSchemaVersion = 2;
constexpr int kOldestUpgradableVersion = 1;

class Catalogue {
public:
    static const Catalogue &instance();

    const std::vector<Table> &tables() const { return m_tables; }
    const Table *table(QStringView name) const; // case-insensitive

private:
    Catalogue();
    std::vector<Table> m_tables;
};

// Filled by the table-definition files, one per group of tables.
void addSystemTables(std::vector<Table> &out);
void addMasterTables(std::vector<Table> &out);
void addTradeDocumentTables(std::vector<Table> &out);
void addStockAndCashDocumentTables(std::vector<Table> &out);

} // namespace jxc::schema
