// The cursor of DataSet: moves, locate, bookmarks and disabled controls.

#include "data/DataError.h"
#include "data/DataSet.h"

namespace jxc::data {

// Posts (or cancels, when nothing changed) a record being edited or inserted,
// as every move does first.
void DataSet::checkBrowseMode()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        // A post that throws escapes from the move, so the cursor stays on the record being
        // edited.
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::scrollTo(int row)
{
    // BeforeScroll runs before the cursor changes, so a handler that throws Abort leaves m_current
    // untouched.
    if (events.BeforeScroll)
        events.BeforeScroll(*this);
    m_current = row;
    // With controls disabled the views are not told of each step; enableControls sends one
    // recordChanged at the end.
    if (m_disableCount == 0)
        Q_EMIT recordChanged();
    if (events.AfterScroll)
        events.AfterScroll(*this);
}

void DataSet::first()
{
    checkBrowseMode();
    if (m_records.empty()) {
        m_bof = m_eof = true;
        return;
    }
    // On the first row already there is no scroll and no scroll event, but BOF is still set.
    if (m_current != 0)
        scrollTo(0);
    m_bof = true;
    m_eof = false;
}

void DataSet::last()
{
    checkBrowseMode();
    // last needs the true end, so every remaining packet is fetched first.
    fetchAll();
    if (m_records.empty()) {
        m_bof = m_eof = true;
        return;
    }
    const int lastRow = int(m_records.size()) - 1;
    if (m_current != lastRow)
        scrollTo(lastRow);
    m_eof = true;
    m_bof = false;
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

int DataSet::moveBy(int distance)
{
    checkBrowseMode();
    if (m_records.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    if (distance == 0)
        return 0;
    int target = m_current + distance;
    bool hitEnd = false;
    if (distance > 0) {
        // A forward move may need rows not fetched yet; when ensureFetched cannot reach the
        // target, the cursor stops on the last row. For example, at row 8 of 10 with everything
        // fetched, moveBy(5) lands on row 9, returns 1 and sets EOF.
        if (!ensureFetched(target)) {
            target = int(m_records.size()) - 1;
            hitEnd = true;
        }
    } else if (target < 0) {
        target = 0;
        hitEnd = true;
    }
    const int moved = target - m_current;
    if (moved != 0)
        scrollTo(target);
    // BOF or EOF is set only when the move was cut short in its own direction; a full move clears
    // both.
    m_bof = distance < 0 && hitEnd;
    m_eof = distance > 0 && hitEnd;
    return moved;
}

void DataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    if (m_records.empty())
        return;
    // Record numbers count from 1 and are clamped: 0 or a negative number goes to the first row,
    // and a number past the end goes to the last row.
    int target = std::max(recNo - 1, 0);
    if (!ensureFetched(target))
        target = int(m_records.size()) - 1;
    if (target != m_current)
        scrollTo(target);
    m_bof = m_eof = false;
}

namespace {

bool valuesMatch(const Field &field, const QVariant &have, const QVariant &wanted, bool caseInsensitive,
                 bool partial)
{
    // A null or missing search value matches only a missing field value, so searching for Null
    // finds empty cells.
    if (!wanted.isValid() || wanted.isNull())
        return !have.isValid();
    if (!have.isValid())
        return false;
    if (field.isText()) {
        const QString a = have.toString(), b = wanted.toString();
        const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // A partial key compares as a prefix: searching 'AB' finds 'ABC' but not 'XAB'.
        return partial ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
    }
    if (field.isNumeric())
        return have.toDouble() == wanted.toDouble();
    if (field.isDate())
        return have.toDateTime() == wanted.toDateTime();
    return have.toBool() == wanted.toBool();
}

} // namespace

bool DataSet::locate(const QString &fieldNames, const QVariantList &values, bool caseInsensitive,
                     bool partialKey)
{
    checkBrowseMode();
    QList<Field *> keys;
    // Names are separated by ';', and fieldByName refuses an unknown name before any row is read.
    for (const QString &name : fieldNames.split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            keys << &fieldByName(name);
    // Keys and values must pair up one to one; a mismatch is a plain miss, not an error.
    if (keys.isEmpty() || keys.size() != values.size())
        return false;
    QVariantList wanted;
    for (int k = 0; k < keys.size(); ++k)
        wanted << keys[k]->coerce(values[k]);
    // Rows are scanned in order, fetching packets as needed, and the scan stops at the first full
    // match; with no match every row ends up fetched and the cursor stays put.
    for (int row = 0; ensureFetched(row); ++row) {
        bool all = true;
        for (int k = 0; k < keys.size() && all; ++k)
            all = valuesMatch(*keys[k], valueAt(row, *keys[k]), wanted[k], caseInsensitive, partialKey);
        if (all) {
            if (row != m_current)
                scrollTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

Bookmark DataSet::bookmark() const
{
    // 0 stands for no current record, and bookmarkValid also rejects it.
    return m_current >= 0 && m_current < int(m_records.size()) ? bookmarkOf(m_records[size_t(m_current)]) : 0;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    if (bookmark == 0)
        return false;
    for (const Record &r : m_records)
        if (bookmarkOf(r) == bookmark)
            return true;
    return false;
}

void DataSet::gotoBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (bookmarkOf(m_records[i]) == bookmark) {
            if (int(i) != m_current)
                scrollTo(int(i));
            m_bof = m_eof = false;
            return;
        }
    }
    // Unlike locate, an unknown bookmark is an error.
    throw DataError(QStringLiteral("Record not found"));
}

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // Calls nest: only the call that brings the count back to zero notifies, and a call at zero
    // does nothing.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    const bool structure = m_structureChangedWhileDisabled;
    m_structureChangedWhileDisabled = false;
    // Withheld row insertions or removals are replaced by one dataReset, since the single row
    // signals were dropped.
    if (structure)
        Q_EMIT dataReset();
    Q_EMIT controlsEnabled();
    Q_EMIT stateChanged();
    Q_EMIT recordChanged();
}

void DataSet::notifyStructure(void (DataSet::*signal)(int), int row)
{
    // While controls are disabled the row signal is dropped, and only a flag is kept for
    // enableControls.
    if (m_disableCount > 0)
        m_structureChangedWhileDisabled = true;
    else
        Q_EMIT(this->*signal)(row);
}

} // namespace jxc::data
