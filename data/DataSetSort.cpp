/*
 * Orders a dataset's rows on the client by the fields of its current local index, or by row
 * bookmark when no index is current. orderAll fetches every remaining row with notifications
 * suspended, builds one numeric key per row and field, and stable-sorts a permutation that the
 * dataset applies through reorderRows. placeRow moves a single posted row to its place by binary
 * search among the others. DataSet's index methods keep the definitions and the current name in a
 * DataSetSort created on first use, and they signal the views after reordering. AddIndexDef reuses
 * or creates the one IndexTmp definition and makes it current.
 */
#include "data/DataSetSort.h"

#include "data/DataError.h"
#include "data/DataSet.h"
#include "server/store/TextCollation.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace jxc::data {

namespace {

// A resolved index field with its direction; the pointer refers to a field of the dataset being
// sorted and is used only within one call.
struct SortField {
    const Field *field;
    bool descending;
};

QStringList namesOf(const QString &list)
{
    QStringList names;
    // Blank entries and surrounding spaces are dropped: ' BH ;; MC' gives BH and MC.
    for (const QString &n : list.split(u';'))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    return names;
}

// The index's fields; empty when the dataset lacks one of them (a reopened
// result with other columns keeps the delivery order instead of failing).
std::vector<SortField> resolve(const DataSet &dataSet, const IndexDef &def)
{
    const QStringList descending = namesOf(def.descFields);
    std::vector<SortField> fields;
    for (const QString &name : namesOf(def.fields)) {
        const Field *f = dataSet.findField(name);
        // One missing field discards the whole index rather than sorting by the fields that were
        // found.
        if (!f)
            return {};
        // Descending names match case-insensitively; a name only in descFields sorts nothing.
        fields.push_back({f, descending.contains(name, Qt::CaseInsensitive)});
    }
    return fields;
}

constexpr double kNull = -std::numeric_limits<double>::infinity(); // below every value

double numberKey(const Field &field, const QVariant &v)
{
    if (!v.isValid())
        return kNull;
    if (field.isDate())
        return double(v.toDateTime().toMSecsSinceEpoch());
    if (field.dataType() == schema::Type::YesNo)
        return v.toBool() ? 1 : 0;
    return v.toDouble();
}

// One key per row: numbers, dates and yes/no by value; text by its rank in
// the collation, each distinct text ranked once.
std::vector<double> keysOf(const DataSet &dataSet, const Field &field)
{
    // Text is ranked rather than compared in pairs: rankJetTexts ranks each distinct text once, so
    // the sort compares plain doubles. For example, rows 'b', 'a', 'b' give two distinct texts,
    // and both 'b' rows share the rank of one entry.
    const int n = dataSet.recordCount();
    std::vector<double> keys(size_t(n), kNull);
    if (!field.isText()) {
        for (int row = 0; row < n; ++row)
            keys[size_t(row)] = numberKey(field, dataSet.valueAt(row, field));
        return keys;
    }
    QHash<QString, int> distinct;
    std::vector<QString> texts;
    std::vector<int> textOf(size_t(n), -1);
    for (int row = 0; row < n; ++row) {
        const QVariant v = dataSet.valueAt(row, field);
        // A missing value keeps kNull and never enters the ranking.
        if (!v.isValid())
            continue;
        const QString text = v.toString();
        auto it = distinct.constFind(text);
        if (it == distinct.cend()) {
            it = distinct.insert(text, int(texts.size()));
            texts.push_back(text);
        }
        textOf[size_t(row)] = *it;
    }
    const std::vector<int> ranks = store::rankJetTexts(texts);
    for (int row = 0; row < n; ++row)
        if (textOf[size_t(row)] >= 0)
            keys[size_t(row)] = ranks[size_t(textOf[size_t(row)])];
    return keys;
}

int compareValues(const Field &field, const QVariant &a, const QVariant &b)
{
    // A missing value sorts first: invalid against valid gives -1, valid against invalid gives +1,
    // and two invalid values give 0.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (field.isText())
        return store::compareJetText(a.toString(), b.toString());
    const double x = numberKey(field, a), y = numberKey(field, b);
    // Two comparisons keep the result to -1, 0 or 1, even for kNull and for fractional
    // differences.
    return (x > y) - (x < y);
}

int compareRows(const DataSet &dataSet, const std::vector<SortField> &fields, int a, int b)
{
    for (const SortField &s : fields) {
        const int c = compareValues(*s.field, dataSet.valueAt(a, *s.field), dataSet.valueAt(b, *s.field));
        if (c != 0)
            return s.descending ? -c : c;
    }
    return 0;
}

// Lets callers skip reorderRows when the sort changed nothing.
bool isIdentity(const std::vector<int> &order)
{
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k] != int(k))
            return false;
    return true;
}

// "IndexTmp" and the moment as days since 1899-12-30 times 100,000,000.
QString renamedIndexTmp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), now.timeZone());
    const double days = double(epoch.msecsTo(now)) / 86400000.0;
    // The count is rounded to an integer and zero-padded to at least 10 digits.
    return indexTmpPrefix() + QStringLiteral("%1").arg(qint64(std::llround(days * 1e8)), 10, 10, QLatin1Char('0'));
}

} // namespace

const IndexDef *DataSetSort::active() const
{
    // An empty name means delivery order, and a name with no matching definition also yields null,
    // so orderAll then falls back to bookmark order.
    if (current.isEmpty())
        return nullptr;
    for (const IndexDef &d : defs)
        if (d.name.compare(current, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

void DataSetSort::orderAll(DataSet &dataSet)
{
    const IndexDef *def = dataSet.m_sort ? dataSet.m_sort->active() : nullptr;
    std::vector<SortField> fields;
    if (def) {
        // The whole list: the rows still on the server first, in large packets and
        // without telling the views about each one.
        const int packet = dataSet.m_packetRecords;
        // The packet size and the withheld-structure flag are saved so that the guard below puts
        // them back even if fetching throws.
        const bool flagged = dataSet.m_structureChangedWhileDisabled;
        // With the disable count raised, the fetch's row signals only set the flag, which the
        // guard then resets, so the fetched rows are not announced one by one.
        ++dataSet.m_disableCount;
        // Packets of at least 2000 rows cut the number of round trips; a larger configured size is
        // kept.
        dataSet.m_packetRecords = std::max(packet, 2000);
        struct Restore {
            DataSet &ds;
            int packet;
            bool flagged;
            ~Restore()
            {
                ds.m_packetRecords = packet;
                --ds.m_disableCount;
                ds.m_structureChangedWhileDisabled = flagged;
            }
        } restore{dataSet, packet, flagged};
        dataSet.fetchAll();
        // The fields are resolved after fetching, against the fields the dataset has now.
        fields = resolve(dataSet, *def);
    }
    const int n = dataSet.recordCount();
    // order[k] is the current row that ends up at position k.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (!fields.empty()) {
        std::vector<std::vector<double>> keys;
        for (const SortField &s : fields)
            keys.push_back(keysOf(dataSet, *s.field));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (size_t k = 0; k < fields.size(); ++k) {
                const double x = keys[k][size_t(a)], y = keys[k][size_t(b)];
                // Equal keys fall through to the next field; when all are equal the result is
                // false, so stable_sort keeps the rows' current relative order.
                if (x != y)
                    return fields[k].descending ? x > y : x < y;
            }
            return false;
        });
    } else {
        std::vector<Bookmark> delivered(static_cast<size_t>(n));
        // Without a usable index the rows go back into bookmark order; for example, bookmarks 7,
        // 3, 5 at rows 0 to 2 give the order {1, 2, 0}.
        for (int row = 0; row < n; ++row)
            delivered[size_t(row)] = dataSet.rowBookmark(row);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return delivered[size_t(a)] < delivered[size_t(b)]; });
    }
    if (!isIdentity(order))
        dataSet.reorderRows(order);
}

int DataSetSort::placeRow(DataSet &dataSet, int row)
{
    const IndexDef *def = dataSet.m_sort ? dataSet.m_sort->active() : nullptr;
    const std::vector<SortField> fields = def ? resolve(dataSet, *def) : std::vector<SortField>();
    const int n = dataSet.recordCount();
    // Nothing is placed without a resolved index, with fewer than two rows, or with a row out of
    // range.
    if (fields.empty() || n < 2 || row < 0 || row >= n)
        return -1;
    // A row that already sits between its neighbours stays put; only those two neighbours are
    // compared.
    const bool inOrder = (row == 0 || compareRows(dataSet, fields, row - 1, row) <= 0)
                         && (row == n - 1 || compareRows(dataSet, fields, row, row + 1) <= 0);
    if (inOrder)
        return -1;
    // After the rows that compare equal, among the others (which are in order).
    auto other = [row](int k) { return k < row ? k : k + 1; };
    // Binary search over the n - 1 other rows, seen through other() as if row were absent, finds
    // the first one that sorts after it, so lo ends in 0..n-1. For example, others keyed 1, 2, 2,
    // 5 and a row keyed 2 give lo = 3, after both 2s.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareRows(dataSet, fields, other(mid), row) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::vector<int> order;
    order.reserve(size_t(n));
    // The permutation is rebuilt with row inserted before the lo-th other row; lo == n - 1 puts it
    // after all of them.
    for (int k = 0; k < n - 1; ++k) {
        if (k == lo)
            order.push_back(row);
        order.push_back(other(k));
    }
    if (lo == n - 1)
        order.push_back(row);
    dataSet.reorderRows(order);
    // The returned position is the row's index in the new order.
    return lo;
}

// ---- the dataset's side

QList<IndexDef> DataSet::indexDefs() const
{
    // Returns a copy, so editing it does not change the dataset.
    return m_sort ? m_sort->defs : QList<IndexDef>();
}

void DataSet::setIndexDefs(const QList<IndexDef> &defs)
{
    // Setting definitions does not reorder the rows by itself.
    if (!m_sort)
        m_sort = std::make_unique<DataSetSort>();
    m_sort->defs = defs;
}

QString DataSet::indexName() const
{
    return m_sort ? m_sort->current : QString();
}

void DataSet::setIndexName(const QString &name)
{
    // Validation comes first: an unknown index name or, on an open dataset, a missing field throws
    // before the current name or the row order changes.
    if (!name.isEmpty()) {
        const QList<IndexDef> defs = indexDefs();
        const auto def = std::find_if(defs.cbegin(), defs.cend(), [&](const IndexDef &d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (def == defs.cend())
            throw DataError(QStringLiteral("Index '%1' not found").arg(name));
        if (isActive())
            for (const QString &field : namesOf(def->fields))
                fieldByName(field); // a missing field is refused before anything changes
    }
    // Clearing the name on a dataset that never had indexes does nothing.
    if (!m_sort) {
        if (name.isEmpty())
            return;
        m_sort = std::make_unique<DataSetSort>();
    }
    // A pending edit is posted before the rows move under it.
    if (isActive())
        checkBrowseMode();
    m_sort->current = name;
    // On a closed dataset only the name is recorded.
    if (!isActive())
        return;
    DataSetSort::orderAll(*this);
    // Reordering can move every row, so views get one dataReset rather than signals per row, or
    // only the flag while controls are disabled.
    if (m_disableCount > 0) {
        m_structureChangedWhileDisabled = true;
    } else {
        Q_EMIT dataReset();
        Q_EMIT recordChanged();
    }
}

void DataSet::orderRows()
{
    // Without an active index the rows are left as they are, unlike orderAll, which would restore
    // bookmark order.
    if (m_sort && m_sort->active())
        DataSetSort::orderAll(*this);
}

bool DataSet::placeInIndex()
{
    if (!m_sort || !m_sort->active())
        return false;
    const int from = m_current;
    const int to = DataSetSort::placeRow(*this, from);
    if (to < 0)
        return false;
    // Views see the move as a removal at the old position followed by an insertion at the new one.
    notifyStructure(&DataSet::rowRemoved, from);
    notifyStructure(&DataSet::rowInserted, to);
    return true;
}

// ---- AddIndexDef

void AddIndexDef(DataSet &dataSet, const QString &fields, const QString &descFields)
{
    // No field names means no index: the current index is cleared, and the definitions are left as
    // they are.
    if (namesOf(fields).isEmpty()) {
        dataSet.setIndexName(QString());
        return;
    }
    // Every field is checked before the definitions are touched, so a missing one throws with
    // nothing changed.
    if (dataSet.isActive())
        for (const QString &name : namesOf(fields))
            dataSet.fieldByName(name);
    QList<IndexDef> defs = dataSet.indexDefs();
    int found = -1;
    // Searches from the end for the last definition whose name starts with IndexTmp.
    for (int i = int(defs.size()) - 1; i >= 0 && found < 0; --i)
        if (defs[i].name.startsWith(indexTmpPrefix(), Qt::CaseInsensitive))
            found = i;
    if (found >= 0) {
        defs[found].name = renamedIndexTmp();
    } else {
        // The first call adds a definition named exactly IndexTmp; later calls give it a name with
        // digits.
        defs.append(IndexDef{indexTmpPrefix(), {}, {}});
        found = int(defs.size()) - 1;
    }
    defs[found].fields = fields;
    defs[found].descFields = descFields;
    dataSet.setIndexDefs(defs);
    // Making it current checks the fields again and sorts all rows.
    dataSet.setIndexName(defs[found].name);
}

} // namespace jxc::data
