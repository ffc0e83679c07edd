#pragma once
// Column groups shared by the document tables: every header starts with its
// number and date and ends with remark and operator; every goods line carries
// the goods with its joined code, name and unit. Internal to schema/.

#include "schema/ColumnBuilders.h"

#include <initializer_list>

namespace jxc::schema::build {

// Appends groups of columns in order, so a table reads top to bottom as listed.
class Columns {
public:
    Columns &operator<<(Column c)
    {
        m_columns.push_back(std::move(c));
        return *this;
    }
    Columns &operator<<(std::initializer_list<Column> cs)
    {
        m_columns.insert(m_columns.end(), cs);
        return *this;
    }
    Columns &operator<<(const std::vector<Column> &cs)
    {
        m_columns.insert(m_columns.end(), cs.begin(), cs.end());
        return *this;
    }
    operator std::vector<Column>() && { return std::move(m_columns); }

private:
    std::vector<Column> m_columns;
};

// ID, DJBH, RQ of a document header. Payments and receipts show their ID.
inline std::vector<Column> headerStart(bool idInternal = true)
{
    return {idInternal ? id() : integer("ID"), text("DJBH", 12, "单号"), date("RQ", "日期")};
}

inline std::vector<Column> supplier()
{
    return {integer("GYSID").internal(), text("aGYSBH", 12, "供应商编号"), text("aGYSMC", 20, "供应商")};
}

inline std::vector<Column> customer()
{
    return {integer("KHID").internal(), text("aKHBH", 12, "客户编号"), text("aKHMC", 20, "客户")};
}

inline std::vector<Column> warehouse(const char *label)
{
    return {integer("CKID").internal(), text("aCKMC", 16, label)};
}

// Payment method, account and ticket number; method and account are small integers.
inline std::vector<Column> paymentAccount(const char *methodLabel, const char *accountLabel)
{
    return {smallInt("SFKFSID").internal(), text("aSFKFSMC", 16, methodLabel), smallInt("ZHID").internal(),
            text("aZHMC", 20, accountLabel), text("PH", 20, "票号")};
}

inline Column salesperson()
{
    return text("YWY", 8, "业务员");
}
inline Column total(const char *label = "总金额")
{
    return money("JE", label);
}
inline Column remark()
{
    return text("BZ", 40, "备注");
}
// The entering user's name, cut to the column width.
inline Column operatorName()
{
    return text("CZY", 8, "操作员");
}

// ZBID, HH and the header's date copied into the line (internal unless said).
inline std::vector<Column> lineStart(bool dateInternal = true)
{
    Col rq = date("RQ");
    if (dateInternal) rq = std::move(rq).internal();
    return {integer("ZBID"), integer("HH"), rq};
}

inline std::vector<Column> goods()
{
    return {integer("HPID"), text("aBH", 20, "编号"), text("aPM", 40, "品名规格"), text("aDW", 4, "单位")};
}

// Amount of a purchase or sales line: SL x DJ x NSL / 100.
inline Column rate()
{
    return number("NSL", "税率", kRate);
}
inline Column lineAmount(const char *label = "金额")
{
    return money("cJE", label);
}

inline Index documentNumber()
{
    return index({"DJBH"});
}
// Each number once among the real documents of a kind; the parties' opening
// items (ID <= 0) all carry the same number and stay out.
inline Index uniqueDocumentNumber()
{
    Index ix = unique({"DJBH"});
    ix.condition = "ID > 0";
    return ix;
}
inline Index lineOrder()
{
    return index({"ZBID", "HH"});
}

} // namespace jxc::schema::build
