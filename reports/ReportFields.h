#pragma once
// The persistent fields of the report datasets, one table: name, type,
// label, width, display format, tag and display converter. A report family
// adds its datasets' rows here; TDataBb declares them on its datasets. Keys
// (ID, ZBID, YF) carry tag 1 so that the search and the print designer do not
// offer them.

#include "schema/Schema.h"

#include <QString>
#include <vector>

namespace jxc::reports {

struct ReportField {
    const char *name;
    schema::Type type;
    const char *label = "";
    int width = 0;             // display width in characters; 0: the type's
    const char *format = "";   // "" money/quantity formats come from the kind below
    int tag = 0;
    const char *converter = ""; // "NSLGetText", "YWYGetText", "ZeroToEmpty"
};

struct ReportFieldSet {
    const char *dataSet; // "KhXsHz"
    std::vector<ReportField> fields;
};

const std::vector<ReportFieldSet> &reportFields();
const ReportFieldSet *reportFieldsOf(const QString &dataSet); // nullptr when none declared

// The shared formats.
inline constexpr const char *kMoney = "#,0.00";
inline constexpr const char *kQuantity = "#,0.###";
inline constexpr const char *kRate = "0.#";

} // namespace jxc::reports
