#pragma once
// Short builders for the header controls of the document rows (TradeForms,
// StockForms, CashForms, AllocationForms): a row reads like its list of
// labelled fields.

#include "documents/DjSettings.h"
#include "documents/TradeSettings.h"

#include <vector>

namespace jxc::documents::rows {

inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using HC = HeaderControl;

inline HC edit(const char *field, const char *label, int span = 1)
{
    return {.field = u(field), .kind = HC::Edit, .label = u(label), .span = span};
}
// A name or other value shown beside the fields, never typed into.
inline HC shown(const char *field, const char *label)
{
    return {.field = u(field), .kind = HC::Edit, .label = u(label), .readOnly = true};
}
inline HC pick(const char *field, const char *label, const char *sql)
{
    return {.field = u(field), .kind = HC::Pick, .label = u(label), .pickSql = u(sql)};
}
inline HC lookup(const char *field, const char *label, const char *list)
{
    return {.field = u(field), .kind = HC::Lookup, .label = u(label), .listDataSet = u(list), .keyField = u("ID"),
            .listField = u("MC")};
}
inline HC list(const char *field, const char *label, const QStringList &items)
{
    return {.field = u(field), .kind = HC::List, .label = u(label), .items = items};
}
inline HC check(const char *field, const char *label)
{
    return {.field = u(field), .kind = HC::Check, .label = u(label)};
}

// The party's code with its "…" button, and its name beside it.
inline std::vector<HC> partyControls(const Party &p, const char *codeLabel, const char *nameLabel)
{
    return {{.field = p.codeField, .kind = HC::Edit, .label = u(codeLabel), .button = p.button, .buttonHint = p.buttonHint},
            {.field = p.nameField, .kind = HC::Edit, .label = u(nameLabel), .readOnly = true}};
}

inline std::vector<HC> concat(std::vector<HC> a, const std::vector<HC> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace jxc::documents::rows
