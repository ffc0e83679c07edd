#pragma once
// The record filter's rules, without its dialog: the fields a list offers,
// how a typed value is read for a field's type, and the condition text each
// comparison gives (Jet SQL, values as quoted literals). Every used row is
// checked before the condition counts, so a refusal leaves nothing recorded.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
class Field;
}

namespace jxc::tools {

enum class FilterKind { Number, Date, YesNo, Text };

// A field the filter offers.
struct FilterItem {
    QString label;     // the field's display label; what the rows show and the files key by
    QString fieldName;
    FilterKind kind = FilterKind::Text;
    int size = 0;      // text width in GBK bytes; 0 = unlimited
    int fieldIndex = 0; // the field's position in the dataset
};

// One row of the query grid.
struct FilterLine {
    int item = 0;       // index into the offered items
    QString comparison; // one of filterComparisons()
    QString value;      // as typed
    QString connector;  // "并且" or "或者"
};

// "等于", "包含", "大于等于", "小于等于", "大于", "小于", "全等于", "不等于", "为空值", "不为空值".
const QStringList &filterComparisons();
QString andConnector(); // "并且"
QString orConnector();  // "或者"
bool isNullTest(const QString &comparison);

// The fields offered: visible, Tag 0, stored (not calculated), in dataset
// order; with a dataset all of them, else only those shown in the grid.
QList<FilterItem> offeredItems(const DBGrid &grid, const data::DataSet *dataSet);
FilterKind filterKindOf(const data::Field &field);

// The first rows of the grid: one per item with its remembered comparison
// ("等于" when none), a date pair "大于等于"/"小于等于".
QList<FilterLine> initialLines(const QList<FilterItem> &items, const QHash<QString, QString> &remembered);

struct FilterRefusal {
    int row = 0;    // the grid row (0-based)
    int column = 2; // 2: the value; 1: the comparison
    QString message;
};

struct FilterBuild {
    QString condition;                   // the finished condition; empty when nothing was usable
    QStringList searched;                // labels of the used rows
    QList<int> valueRows;                // used rows with a value and no null test (recorded)
    std::optional<FilterRefusal> refusal; // set: nothing counts
};

FilterBuild buildFilter(const QList<FilterItem> &items, const QList<FilterLine> &lines);

// The value as the condition carries it, or a refusal message; exposed for tests.
struct FilterValue {
    QString text;
    QString refusal;
};
FilterValue convertFilterValue(const FilterItem &item, const QString &trimmedValue);

} // namespace jxc::tools
