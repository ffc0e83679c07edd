// The edit and insert states of DataSet: edit, insert, append, post, cancel,
// delete and setting field values.

#include "data/DataError.h"
#include "data/DataSet.h"

#include <utility>

namespace jxc::data {

// Guards edit, insert, append and remove. A read-only dataset therefore never reaches Edit or
// Insert through them, so setFieldValue has no need to check it again.
void DataSet::checkCanModify() const
{
    if (m_readOnly)
        throw DataError(messages::readOnlyDataSet());
}

// Needs a valid current row. A spare store row left by an earlier edit is overwritten when there
// is one; otherwise a new store row is appended. Repeated edit and cancel cycles thus reuse one
// store row instead of growing the store.
int DataSet::takeEditBackup()
{
    const int row = int(m_records[size_t(m_current)].row);
    if (m_spareRow < 0)
        return m_store.appendCopy(row);
    const int backup = std::exchange(m_spareRow, -1);
    m_store.copyRow(row, backup);
    return backup;
}

// After a post that kept the backup as the record's original, m_editBackup is already -1. Nothing
// becomes spare then, and the next edit appends a new row.
void DataSet::releaseEditBackup()
{
    if (m_editBackup >= 0)
        m_spareRow = std::exchange(m_editBackup, -1);
}

// Calling this while already editing or inserting does nothing. On an empty dataset it starts an
// insert instead. If BeforeEdit throws, no state has changed yet.
void DataSet::edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_records.empty()) {
        insert();
        return;
    }
    checkCanModify();
    if (events.BeforeEdit)
        events.BeforeEdit(*this);
    m_editBackup = takeEditBackup();
    m_modified = false;
    setState(DataSetState::Edit);
    if (events.AfterEdit)
        events.AfterEdit(*this);
}

void DataSet::insert()
{
    beginInsert(false);
}

void DataSet::append()
{
    beginInsert(true);
}

// Appending fetches every row first, so the new row really follows the last one. An insert goes at
// the current row, or at 0 when empty. For example, with 3 rows and the cursor on row 1, the new
// record becomes row 1 and the old row 1 moves to 2.
void DataSet::beginInsert(bool appending)
{
    checkBrowseMode();
    checkCanModify();
    if (events.BeforeInsert)
        events.BeforeInsert(*this);
    if (appending)
        fetchAll();
    if (events.BeforeScroll)
        events.BeforeScroll(*this);
    const int previous = m_current;
    const int row = appending ? int(m_records.size()) : std::max(m_current, 0);
    Record rec;
    rec.row = quint32(m_store.appendRow());
    rec.status = Record::Inserted;
    m_records.insert(m_records.begin() + row, rec);
    m_current = row;
    m_bof = m_eof = false;
    m_modified = false;
    setState(DataSetState::Insert);
    notifyStructure(&DataSet::rowInserted, row);
    if (m_disableCount == 0)
        Q_EMIT recordChanged();
    // If OnNewRecord throws, the new record is taken out, the cursor returns near where it was,
    // the state is Browse again and the exception goes on. m_rowBeforeInsert is set only once this
    // succeeds.
    try {
        if (events.OnNewRecord)
            events.OnNewRecord(*this);
    } catch (...) {
        m_records.erase(m_records.begin() + row);
        m_current = m_records.empty() ? -1 : std::clamp(previous, 0, int(m_records.size()) - 1);
        setState(DataSetState::Browse);
        notifyStructure(&DataSet::rowRemoved, row);
        if (m_disableCount == 0)
            Q_EMIT recordChanged();
        throw;
    }
    // Defaults that OnNewRecord assigned go through setFieldValue and set m_modified. They alone
    // do not count as a user change.
    m_modified = false;
    m_rowBeforeInsert = previous;
    if (events.AfterInsert)
        events.AfterInsert(*this);
    if (events.AfterScroll)
        events.AfterScroll(*this);
}

void DataSet::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (events.BeforePost)
        events.BeforePost(*this);
    // BeforePost may itself have called post or cancel.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return; // the handler posted or cancelled itself
    Record &rec = m_records[size_t(m_current)];
    // The backup becomes the original only for the first change of a record as read. A record
    // already Modified keeps its first original, and an inserted one never has one. Both hand the
    // backup back as the spare. An edit posted without changes stays Unchanged.
    if (m_state == DataSetState::Edit && m_modified && rec.status == Record::Unchanged) {
        rec.original = quint32(std::exchange(m_editBackup, -1));
        rec.status = Record::Modified;
    }
    releaseEditBackup();
    m_modified = false;
    setState(DataSetState::Browse);
    // placeInIndex moves the row to its place under the local index and tells views itself.
    if (!placeInIndex())
        notifyStructure(&DataSet::rowChanged, m_current);
    if (m_disableCount == 0)
        Q_EMIT recordChanged();
    if (events.AfterPost)
        events.AfterPost(*this);
}

void DataSet::cancel()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (events.BeforeCancel)
        events.BeforeCancel(*this);
    int removedRow = -1;
    if (m_state == DataSetState::Insert) {
        const int row = m_current;
        const int previous = m_rowBeforeInsert;
        m_records.erase(m_records.begin() + row);
        // An insert before row r leaves r where it was; an append returns to the row it left.
        int back = previous >= row ? row : previous;
        // For example, appending to 5 rows from row 1 gives row 5 and previous 1, so the cursor
        // goes back to row 1. Inserting at row 2 gives previous 2, so the cursor stays at 2, the
        // row that was there.
        m_current = m_records.empty() ? -1 : std::clamp(back, 0, int(m_records.size()) - 1);
        removedRow = row;
    } else {
        Record &rec = m_records[size_t(m_current)];
        // The edit's values are replaced by the values as they were when the edit began.
        // Calculated columns are marked stale so they are derived again.
        m_store.copyRow(m_editBackup, int(rec.row));
        rec.calculated = false;
        notifyStructure(&DataSet::rowChanged, m_current);
    }
    releaseEditBackup();
    m_modified = false;
    m_bof = m_eof = m_records.empty();
    setState(DataSetState::Browse);
    // Told only once the insert is over: a grid that moves its current row on the
    // removal must not post the record being dropped.
    if (removedRow >= 0)
        notifyStructure(&DataSet::rowRemoved, removedRow);
    if (m_disableCount == 0)
        Q_EMIT recordChanged();
    if (events.AfterCancel)
        events.AfterCancel(*this);
}

void DataSet::remove()
{
    checkActive();
    // Deleting a record not yet posted is just a cancel, with no delete logged.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    checkCanModify();
    if (m_records.empty())
        throw DataError(messages::emptyDataSet());
    if (events.BeforeDelete)
        events.BeforeDelete(*this);
    if (events.BeforeScroll)
        events.BeforeScroll(*this);
    const int row = m_current;
    if (m_state == DataSetState::Edit) {
        m_store.copyRow(m_editBackup, int(m_records[size_t(row)].row)); // the row goes as it was read
        releaseEditBackup();
        m_modified = false;
        setState(DataSetState::Browse);
    }
    Record rec = m_records[size_t(row)];
    m_records.erase(m_records.begin() + row);
    // An inserted record disappears without trace. A modified one gets its values as read back, so
    // the delete log carries what the server holds.
    if (rec.status != Record::Inserted) {
        if (rec.status == Record::Modified)
            m_store.copyRow(int(rec.original), int(rec.row));
        rec.original = kNoRow;
        rec.status = Record::Unchanged;
        rec.calculated = false;
        m_deleted.push_back(rec);
    }
    notifyStructure(&DataSet::rowRemoved, row);
    // Row index `row` now names the following record. With 50 rows fetched and row 49 deleted, the
    // next packet is fetched if the server has more. Otherwise the cursor falls back to row 48.
    ensureFetched(row); // the row after the deleted one may still be on the server
    m_current = m_records.empty() ? -1 : std::min(row, int(m_records.size()) - 1);
    m_bof = m_eof = m_records.empty();
    if (m_disableCount == 0)
        Q_EMIT recordChanged();
    if (events.AfterDelete)
        events.AfterDelete(*this);
    if (events.AfterScroll)
        events.AfterScroll(*this);
}

// Names that match no field, or that match a calculated field, are skipped. m_modified and the
// record's status are left untouched, so nothing is logged to be sent.
void DataSet::takeServerValues(const QStringList &fieldNames, const Row &values)
{
    checkActive();
    if (m_current < 0)
        return;
    Record &rec = m_records[size_t(m_current)];
    for (int i = 0; i < fieldNames.size(); ++i) {
        Field *f = findField(fieldNames[i]);
        if (!f || f->m_kind != FieldKind::Data)
            continue;
        const QVariant v = f->coerce(values.value(i));
        m_store.setValue(int(rec.row), f->m_slot, v);
        // As read: an original kept for a pending change and an edit's backup agree.
        if (rec.original != kNoRow)
            m_store.setValue(int(rec.original), f->m_slot, v);
        if (m_editBackup >= 0)
            m_store.setValue(m_editBackup, f->m_slot, v);
    }
    rec.calculated = false;
    notifyStructure(&DataSet::rowChanged, m_current);
    if (m_disableCount == 0)
        Q_EMIT recordChanged();
}

// In CalcFields state only calculated fields may be set, and they go into the row being
// calculated, not the current row. Otherwise, calculated columns are filled first so the value set
// here is not replaced by the calculation later. Data fields need Edit or Insert, mark the record
// modified and recalculate.
void DataSet::setFieldValue(Field &field, const QVariant &value)
{
    checkActive();
    if (m_state == DataSetState::CalcFields) {
        if (field.m_kind != FieldKind::Calculated)
            throw DataError(messages::notEditing());
        m_store.setValue(int(m_records[size_t(m_calcRow)].row), calcColumn(field), field.coerce(value));
        return;
    }
    Record *rec = m_current >= 0 ? &m_records[size_t(m_current)] : nullptr;
    if (field.m_kind == FieldKind::Calculated) {
        // Forms may fill a calculated column themselves (an order number chosen from a list).
        if (!rec)
            throw DataError(messages::emptyDataSet());
        calculate(m_current);
        m_store.setValue(int(rec->row), calcColumn(field), field.coerce(value));
    } else {
        if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
            throw DataError(messages::notEditing());
        if (field.m_readOnly)
            throw DataError(messages::fieldReadOnly(field.displayLabel()));
        m_store.setValue(int(rec->row), field.m_slot, field.coerce(value));
        m_modified = true;
        rec->calculated = false;
        calculate(m_current);
    }
    if (m_disableCount == 0)
        Q_EMIT fieldChanged(&field);
}

} // namespace jxc::data
