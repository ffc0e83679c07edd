/*
 * Keeps a server result in a RowStore and reaches its rows through a list of Records, each holding
 * a store row and an edit status; fields reach store columns through their slots. open and refresh
 * fetch the first packet and a cursor, then bindColumns maps the result columns to fields.
 * resetStore then lays out the columns: the server's first, then the declared fields the result
 * lacks, then the calculated fields. Further packets come through fetchPacket, fetchRows and
 * fetchAll until the server reports the end, at which point the cursor drops to 0. Field reads go
 * through activeRecord, and while notifications are disabled, changes to the structure set a flag
 * in place of signals.
 */
#include "data/DataSet.h"

#include "data/Abort.h"
#include "data/DataError.h"

namespace jxc::data {

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::DataSet(Service *service, ServerObject object, const QString &name, QObject *parent)
    : QObject(parent), m_service(service), m_object(object), m_provider(QStringLiteral("p") + name)
{
    setObjectName(name);
}

// Exceptions from closeCursor are swallowed here, because an exception leaving a destructor would
// terminate the program.
DataSet::~DataSet()
{
    if (m_cursor != 0 && m_service) {
        try {
            m_service->closeCursor(m_cursor);
        } catch (...) {
        }
    }
}

void DataSet::setService(Service *service, ServerObject object)
{
    m_service = service;
    m_object = object;
}

QString DataSet::tableName() const
{
    if (!m_table.isEmpty())
        return m_table;
    // With no table set, the provider without its leading p is used: the constructor's provider
    // "pXskdzb" gives "Xskdzb".
    return m_provider.startsWith(u'p') || m_provider.startsWith(u'P') ? m_provider.mid(1) : m_provider;
}

Field *DataSet::addField(const QString &name, schema::Type type, FieldKind kind)
{
    // A repeated declaration retypes the existing field and returns it, so a name is never listed
    // twice.
    if (Field *existing = findField(name)) {
        existing->m_declared = true;
        existing->m_type = type;
        existing->m_kind = kind;
        return existing;
    }
    auto field = std::make_unique<Field>(*this, name, type, kind);
    field->m_declared = true;
    if (kind == FieldKind::Calculated) {
        // Calculated slots are numbered among the calculated fields only; their store columns
        // follow the m_columnCount data columns, as the loop in calculate shows.
        field->m_slot = m_calcCount++;
        if (isActive())
            m_store.addColumn(RowStore::kindOf(type)); // the store keeps calculated values last
    }
    // A converter registered before its field existed is attached here; setFieldConverter handles
    // the opposite order.
    if (const auto converter = m_converters.constFind(name.toLower()); converter != m_converters.cend())
        field->m_onGetText = *converter;
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

void DataSet::setFieldConverter(const QString &fieldName, Field::GetTextHandler converter)
{
    m_converters.insert(fieldName.toLower(), converter);
    if (Field *f = findField(fieldName))
        f->m_onGetText = converter;
}

Field *DataSet::findField(const QString &name) const
{
    // The match ignores case and surrounding spaces, so " sl " finds SL; the search is linear.
    const QString wanted = name.trimmed();
    for (const auto &f : m_fields)
        if (f->m_name.compare(wanted, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DataError(messages::fieldNotFound(name));
    return *f;
}

void DataSet::checkActive() const
{
    if (m_state == DataSetState::Inactive)
        throw DataError(messages::closedDataSet());
}

// Columns of a new result: declared fields keep their definitions, further
// columns get fields of their own, described by the schema where it knows them.
void DataSet::bindColumns(const QList<ColumnMeta> &columns)
{
    m_columns = columns;
    // Every data field first loses its slot; the loop below gives matched fields their result
    // column index, and any field still at -1 afterwards is absent from this result.
    for (auto &f : m_fields)
        if (f->m_kind == FieldKind::Data)
            f->m_slot = -1;
    const auto &catalogue = schema::Catalogue::instance();
    const schema::Table *ownTable = catalogue.table(tableName());
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnMeta &meta = columns[i];
        Field *f = findField(meta.name);
        // A result column named like a calculated field is skipped, and the calculated field keeps
        // its own column.
        if (f && f->m_kind == FieldKind::Calculated)
            continue;
        if (!f) {
            auto created = std::make_unique<Field>(*this, meta.name, meta.type);
            f = created.get();
            m_fields.push_back(std::move(created));
            // A new field is described by the column's own table where the server names one, and
            // otherwise by the dataset's table.
            const schema::Table *table = meta.table.isEmpty() ? nullptr : catalogue.table(meta.table);
            const schema::Column *col = table ? table->column(meta.name) : nullptr;
            if (!col && ownTable)
                col = ownTable->column(meta.name);
            if (col)
                f->describe(*col);
            if (const auto converter = m_converters.constFind(meta.name.toLower()); converter != m_converters.cend())
                f->m_onGetText = *converter;
        }
        // Undeclared fields take the server's type and width; declared fields keep their type and
        // take the width only when they have none.
        if (!f->m_declared) {
            f->m_type = meta.type;
            if (meta.width > 0)
                f->m_size = meta.width;
        } else if (f->m_size == 0) {
            f->m_size = meta.width;
        }
        if (f->m_slot < 0)
            f->m_slot = i;
    }
    // Fields of an earlier result that this one lacks.
    std::erase_if(m_fields, [](const std::unique_ptr<Field> &f) {
        return !f->m_declared && f->m_kind == FieldKind::Data && f->m_slot < 0;
    });
    m_columnCount = int(columns.size());
    // Declared fields missing from the result get columns after the server's: with 5 server
    // columns and 2 such fields, they take slots 5 and 6 and m_columnCount becomes 7.
    for (auto &f : m_fields)
        if (f->m_kind == FieldKind::Data && f->m_slot < 0)
            f->m_slot = m_columnCount++;
}

// A new store for the columns of the result just bound: the server's columns
// typed as the server sends them, then the declared fields it lacks and the
// calculated fields typed as declared.
void DataSet::resetStore()
{
    // Columns default to Boxed; the server's columns get their sent types, and the extra declared
    // and calculated fields get their declared types.
    std::vector<RowStore::Kind> kinds(size_t(m_columnCount + m_calcCount), RowStore::Kind::Boxed);
    for (int i = 0; i < m_columns.size(); ++i)
        kinds[size_t(i)] = RowStore::kindOf(m_columns[i].type);
    for (const auto &f : m_fields)
        if (f->m_slot >= 0 && (f->m_kind == FieldKind::Calculated || f->m_slot >= m_columns.size()))
            kinds[size_t(storeColumn(*f))] = RowStore::kindOf(f->m_type);
    // The base grows by the old row count plus one: a base of 0 with 10 rows in the store becomes
    // 11.
    m_bookmarkBase += quint64(m_store.rowCount()) + 1;
    m_store.reset(kinds);
    m_records.clear();
    m_deleted.clear();
    m_editBackup = m_spareRow = -1;
}

void DataSet::takeRows(const QList<Row> &rows)
{
    const int first = m_store.rowCount();
    RowStore::Appender appender(m_store);
    for (const Row &row : rows)
        appender.addRow(row);
    adoptRows(first, appender.rowsAdded());
}

// No reserve for the exact size here: packet after packet that would copy the
// whole record list each time; push_back grows it geometrically.
void DataSet::adoptRows(int firstStoreRow, int count)
{
    for (int i = 0; i < count; ++i) {
        Record rec;
        rec.row = quint32(firstStoreRow + i);
        m_records.push_back(rec);
    }
}

void DataSet::open()
{
    if (isActive())
        return;
    if (events.BeforeOpen)
        events.BeforeOpen(*this);
    if (!m_service)
        throw DataError(QStringLiteral("数据集 %1 没有连接到服务器").arg(name()));
    OpenResult result = m_service->open(m_object, m_provider, m_commandText, m_packetRecords);
    bindColumns(result.columns);
    resetStore();
    m_cursor = result.cursor;
    // A cursor of 0 means the first packet carried everything, so no further fetch is attempted.
    m_allFetched = result.first.eof || result.cursor == 0;
    takeRows(result.first.rows);
    m_state = DataSetState::Browse;
    // Empty packets are skipped while rows remain, so the dataset is not reported as empty when
    // rows are still on the server.
    while (m_records.empty() && !m_allFetched)
        fetchPacket();
    orderRows();
    m_current = m_records.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_records.empty();
    m_modified = false;
    // While notifications are disabled, the flag stands in for all three signals.
    if (m_disableCount > 0) {
        m_structureChangedWhileDisabled = true;
    } else {
        Q_EMIT stateChanged();
        Q_EMIT dataReset();
        Q_EMIT recordChanged();
    }
    if (events.AfterOpen)
        events.AfterOpen(*this);
    if (events.AfterScroll)
        events.AfterScroll(*this);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // The cursor is cleared before the call, so if closeCursor throws, the destructor will not try
    // to close it a second time.
    if (m_cursor != 0 && m_service) {
        const int cursor = m_cursor;
        m_cursor = 0;
        m_service->closeCursor(cursor);
    }
    m_cursor = 0;
    m_bookmarkBase += quint64(m_store.rowCount()) + 1;
    m_store.reset({});
    m_records.clear();
    m_deleted.clear();
    m_editBackup = m_spareRow = -1;
    m_allFetched = true;
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = DataSetState::Inactive;
    if (m_disableCount > 0) {
        m_structureChangedWhileDisabled = true;
    } else {
        Q_EMIT dataReset();
        Q_EMIT stateChanged();
    }
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    // Pending edits block a refresh, since the new store would discard them.
    if (hasChanges())
        throw DataError(messages::pendingChangesOnRefresh());
    // The current position is kept as a row index: packets are fetched until that index exists,
    // and it is then clamped, so index 120 with 100 rows becomes 99 and -1 becomes 0.
    const int keep = m_current;
    if (m_cursor != 0) {
        const int cursor = m_cursor;
        m_cursor = 0;
        m_service->closeCursor(cursor);
    }
    OpenResult result = m_service->open(m_object, m_provider, m_commandText, m_packetRecords);
    bindColumns(result.columns);
    resetStore();
    m_cursor = result.cursor;
    m_allFetched = result.first.eof || result.cursor == 0;
    takeRows(result.first.rows);
    while (int(m_records.size()) <= keep && !m_allFetched)
        fetchPacket();
    orderRows();
    m_current = m_records.empty() ? -1 : std::min(std::max(keep, 0), int(m_records.size()) - 1);
    // BOF holds only when the clamped position is the first row.
    m_bof = m_current <= 0;
    m_eof = m_records.empty();
    if (m_disableCount > 0) {
        m_structureChangedWhileDisabled = true;
    } else {
        Q_EMIT dataReset();
        Q_EMIT recordChanged();
    }
}

int DataSet::execute()
{
    if (!m_service)
        throw DataError(QStringLiteral("数据集 %1 没有连接到服务器").arg(name()));
    return m_service->execute(m_object, m_provider, m_commandText);
}

int DataSet::fetchPacket()
{
    // With no cursor there is nothing more to fetch, so the dataset is marked complete and 0 rows
    // are returned.
    if (m_allFetched || m_cursor == 0) {
        m_allFetched = true;
        return 0;
    }
    return fetchRows(m_packetRecords);
}

// Rows are decoded straight into the store; a record is added for each.
int DataSet::fetchRows(int count)
{
    const int first = int(m_records.size());
    const int firstStoreRow = m_store.rowCount();
    RowStore::Appender appender(m_store);
    // fetchInto decodes rows straight into the store and returns true at the end of the result;
    // the cursor number is then dropped.
    const bool eof = m_service->fetchInto(m_cursor, count, appender);
    adoptRows(firstStoreRow, appender.rowsAdded());
    count = appender.rowsAdded();
    if (eof) {
        m_allFetched = true;
        m_cursor = 0;
    }
    // The range holds inclusive record indices: with 100 records and 50 new rows, the signal
    // carries 100 and 149.
    if (count > 0) {
        if (m_disableCount > 0)
            m_structureChangedWhileDisabled = true;
        else
            Q_EMIT rowsFetched(first, first + count - 1);
    }
    return count;
}

void DataSet::fetchAll()
{
    // Nobody waits for the rows in between: larger packets save calls.
    constexpr int kWholePacket = 5000;
    // A cursor of 0 ends the loop, just as the end of the result does.
    while (!m_allFetched) {
        if (m_cursor == 0)
            m_allFetched = true;
        else
            fetchRows(kWholePacket);
    }
}

bool DataSet::ensureFetched(int row)
{
    // Returns true only if the row exists once fetching stops, whether because the row has arrived
    // or because the result has ended.
    while (row >= int(m_records.size()) && !m_allFetched)
        fetchPacket();
    return row < int(m_records.size());
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_disableCount == 0)
        Q_EMIT stateChanged();
}

const DataSet::Record *DataSet::activeRecord() const
{
    // The row being calculated wins over a RecordScope row, which wins over the current row, so
    // reads inside OnCalcFields or valueAt see their own row.
    const int row = m_calcRow >= 0 ? m_calcRow : m_scopeRow >= 0 ? m_scopeRow : m_current;
    return row >= 0 && row < int(m_records.size()) ? &m_records[size_t(row)] : nullptr;
}

DataSet::Record *DataSet::activeRecord()
{
    return const_cast<Record *>(std::as_const(*this).activeRecord());
}

// Calculated fields are worked out when a row is first read and again after
// each change of the row, by OnCalcFields in the CalcFields state.
void DataSet::calculate(int row) const
{
    // The const_cast lets const readers such as fieldValue fill calculated values lazily.
    auto *self = const_cast<DataSet *>(this);
    Record &rec = self->m_records[size_t(row)];
    // The flag ensures each row is calculated once until something clears it; the calculated
    // columns are nulled first, so values the handler does not set read as null.
    if (rec.calculated)
        return;
    rec.calculated = true;
    for (int c = 0; c < m_calcCount; ++c)
        self->m_store.setValue(int(rec.row), m_columnCount + c, QVariant());
    if (!events.OnCalcFields || m_calcCount == 0)
        return;
    // Restore's destructor puts back the previous row and state even when OnCalcFields throws;
    // Abort is swallowed, leaving the values set so far.
    const int savedRow = m_calcRow;
    const DataSetState savedState = m_state;
    self->m_calcRow = row;
    self->m_state = DataSetState::CalcFields;
    struct Restore {
        DataSet *ds;
        int row;
        DataSetState state;
        ~Restore()
        {
            ds->m_calcRow = row;
            ds->m_state = state;
        }
    } restore{self, savedRow, savedState};
    try {
        events.OnCalcFields(*self);
    } catch (const Abort &) {
    }
}

QVariant DataSet::fieldValue(const Field &field) const
{
    const Record *rec = activeRecord();
    if (!rec || field.m_slot < 0)
        return QVariant();
    // Calculation is skipped while one is already running (m_calcRow >= 0), so a calculated field
    // read inside OnCalcFields returns its stored value instead of recursing.
    if (field.m_kind == FieldKind::Calculated && !rec->calculated && m_calcRow < 0)
        calculate(int(rec - m_records.data()));
    return storedValue(*rec, storeColumn(field));
}

// The text of the active record's value, formatted from the store where the
// field's format allows, without boxing the value.
QString DataSet::fieldText(const Field &field, bool forDisplay) const
{
    const Record *rec = activeRecord();
    if (!rec || field.m_slot < 0)
        return field.formatValue(QVariant(), forDisplay);
    if (field.m_kind == FieldKind::Calculated && !rec->calculated && m_calcRow < 0)
        calculate(int(rec - m_records.data()));
    const int column = storeColumn(field);
    // A column beyond the store or a null cell is formatted as an empty value.
    if (column >= m_store.columnCount() || m_store.isNull(int(rec->row), column))
        return field.formatValue(QVariant(), forDisplay);
    // formatStored may decline, in which case the value is boxed and formatted the usual way.
    if (std::optional<QString> text = field.formatStored(m_store, int(rec->row), column, forDisplay))
        return *std::move(text);
    return field.formatValue(m_store.value(int(rec->row), column), forDisplay);
}

QVariant DataSet::fieldOldValue(const Field &field) const
{
    const Record *rec = activeRecord();
    if (!rec || field.m_slot < 0)
        return QVariant();
    if (field.m_kind == FieldKind::Calculated)
        return fieldValue(field);
    const int row = int(rec - m_records.data());
    // Old values come from the edit backup row when editing an unchanged record, from the original
    // row when the record is Modified, from none when it is Inserted, and otherwise from the row
    // itself.
    if (row == m_current && m_state == DataSetState::Edit && rec->status == Record::Unchanged)
        return m_store.value(m_editBackup, field.m_slot);
    if (rec->status == Record::Modified)
        return m_store.value(int(rec->original), field.m_slot);
    if (rec->status == Record::Inserted)
        return QVariant();
    return storedValue(*rec, field.m_slot);
}

void DataSet::reorderRows(const std::vector<int> &order)
{
    std::vector<Record> rows;
    rows.reserve(order.size());
    int current = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        // The current record moves to its new position; if order leaves it out, there is no
        // current record (-1).
        if (order[k] == m_current)
            current = int(k);
        rows.push_back(m_records[size_t(order[k])]);
    }
    m_records = std::move(rows);
    m_current = current;
}

Bookmark DataSet::rowBookmark(int row) const
{
    return bookmarkOf(m_records[size_t(row)]);
}

QVariant DataSet::valueAt(int row, const Field &field) const
{
    RecordScope scope(*this, row);
    return field.value();
}

QString DataSet::displayTextAt(int row, const Field &field) const
{
    RecordScope scope(*this, row);
    return field.displayText();
}

QString DataSet::editTextAt(int row, const Field &field) const
{
    RecordScope scope(*this, row);
    return field.editText();
}

// The previous scope row is saved and put back by the destructor, so nested scopes work and the
// current row never moves.
RecordScope::RecordScope(const DataSet &dataSet, int row) : m_dataSet(dataSet), m_saved(dataSet.m_scopeRow)
{
    dataSet.m_scopeRow = row;
}

RecordScope::~RecordScope()
{
    m_dataSet.m_scopeRow = m_saved;
}

} // namespace jxc::data
