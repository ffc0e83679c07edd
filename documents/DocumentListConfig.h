#pragma once
// A document list as configuration: one row per kind of document. The header
// and line queries are the data module's datasets' own (schema/Datasets.cpp).

#include "masters/ListColumns.h"

namespace jxc::documents {

struct DocumentListConfig {
    const char *formClass = "";      // "TfrmXskdzb"
    const char *caption = "";        // "销售开单总表"
    bool recordCard = false;         // TfrmComDclbzb: the record card on the right
    const char *entryForm = "";      // the document form's class ("TfrmXskd")
    const char *headerDataSet = "";  // "Xskdzb"
    const char *linesDataSet = "";   // "Xskd"
    masters::ColumnConfigs headerColumns = {};
    masters::ColumnConfigs lineColumns = {};
    const char *delCheckTables = "";
    const char *delCheckWhere = "";
    // The line field whose rounded amounts sum to the header's JE after a line
    // is deleted from the list; empty: JE is the money, not a sum of lines.
    const char *lineAmount = "cJE";
    const char *alias = "Z.";        // of RQ and DJBH in the header query
    const char *newCaption = nullptr; // the new button's own caption
    bool hideDelButton = false;      // the delete action stays in the menus
};

} // namespace jxc::documents
