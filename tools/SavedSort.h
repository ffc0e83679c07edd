#pragma once
// Each user's sort of a grid, kept in AppSort under the form's component name
// followed by the grid's ("frmKhDBGrid1"): the fields, the descending ones
// and their titles ("编号;简称<降>").

#include <QString>

#include <optional>

class QLabel;

namespace jxc {
class DBGrid;
}

namespace jxc::tools {

struct SortRecord {
    QString iFields;     // "BH;MC"
    QString iDescFields; // "MC"
    QString iCaption;    // "编号;简称<降>"
};

std::optional<SortRecord> readSortRecord(const QString &key);
// Inserts the user's row for the key or updates it.
void storeSortRecord(const QString &key, const SortRecord &record);
void deleteSortRecord(const QString &key);

// "排序方式: " and the titles.
QString sortCaption(const SortRecord &record);

// "Restore saved sort": the user's AppSort row of the form's grid applied to
// the grid's dataset with AddIndexDef (every row fetched first) and shown in
// the label (when given); "排序方式: 默认" without a row, or when the dataset
// lacks one of its fields. Errors are reported and leave the list unsorted.
void RestoreSavedSort(const QString &formName, DBGrid &grid, QLabel *label);

} // namespace jxc::tools
