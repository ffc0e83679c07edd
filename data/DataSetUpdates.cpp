// The change log of DataSet and sending it to the server.

#include "data/DataError.h"
#include "data/DataSet.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace jxc::data {

namespace {

// True when the name's first character is a lowercase 'a' or 'c'. carriedSlots consults it only
// when the catalogue has no table for the dataset, and such fields are then left out of the log.
bool startsLikeComputed(const QString &name)
{
    return name.startsWith(u'a') || name.startsWith(u'c');
}

} // namespace

int DataSet::changeCount() const
{
    // Deleted records no longer sit in m_records, so they are counted first; each of them is one
    // pending change.
    int count = int(m_deleted.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        // A record still being inserted is skipped here and in buildChangeLog, so the count
        // matches the rows a log would carry.
        if (m_state == DataSetState::Insert && int(i) == m_current)
            continue; // not posted yet
        if (m_records[i].status != Record::Unchanged)
            ++count;
    }
    return count;
}

// Slots of the columns written back: the columns of the dataset's table. Joined
// display columns and expressions of the query are never sent.
QList<int> DataSet::carriedSlots(QStringList *names) const
{
    QList<int> slots;
    const schema::Table *table = schema::Catalogue::instance().table(tableName());
    // Calculated fields and fields without a slot are never carried. With a known table, a field
    // is carried only when the table has a column of that name, and the schema's spelling of that
    // column goes into names. Without a table, any other data field is carried unless its name
    // starts like a computed one.
    for (const auto &f : m_fields) {
        if (f->m_kind != FieldKind::Data || f->m_slot < 0)
            continue;
        const bool carried = table ? table->column(f->m_name) != nullptr : !startsLikeComputed(f->m_name);
        if (carried) {
            slots << f->m_slot;
            *names << (table ? QString::fromLatin1(table->column(f->m_name)->name) : f->m_name);
        }
    }
    return slots;
}

// Rows go in three groups: every deletion, then every modification, then every insertion. sources
// receives one entry per log row in the same order, so a row index in a server error maps back to
// a store row through it.
ChangeLog DataSet::buildChangeLog(std::vector<LogSource> *sources) const
{
    ChangeLog log;
    log.provider = m_provider;
    const QList<int> slots = carriedSlots(&log.fields);
    // Reads one store row's carried slots in the order of log.fields. A Delete carries only old
    // values, an Insert only new ones, and a Modify both the edited row and its original.
    auto pick = [&](quint32 row) {
        Row out;
        out.reserve(slots.size());
        for (int s : slots)
            out << m_store.value(int(row), s);
        return out;
    };
    for (size_t i = 0; i < m_deleted.size(); ++i) {
        log.rows << RowChange{RowChange::Delete, Row(), pick(m_deleted[i].row)};
        if (sources)
            sources->push_back({true, m_deleted[i].row});
    }
    // Two passes put all modifications ahead of all insertions, whatever their order in m_records.
    for (const Record::Status status : {Record::Modified, Record::Inserted}) {
        for (size_t i = 0; i < m_records.size(); ++i) {
            const Record &rec = m_records[i];
            if (rec.status != status || (m_state == DataSetState::Insert && int(i) == m_current))
                continue;
            if (status == Record::Modified)
                log.rows << RowChange{RowChange::Modify, pick(rec.row), pick(rec.original)};
            else
                log.rows << RowChange{RowChange::Insert, pick(rec.row), Row()};
            if (sources)
                sources->push_back({false, rec.row});
        }
    }
    return log;
}

ChangeLog DataSet::changeLog() const
{
    return buildChangeLog(nullptr);
}

void DataSet::setIdComputedBy(std::function<qint64()> nextId)
{
    m_nextIdQuery = std::move(nextId);
    // Only the record that is current at the call is flagged. With no current record, only the
    // generator is stored.
    if (m_current >= 0)
        m_records[size_t(m_current)].idComputed = true;
}

// A row refused by the server keeps its changes; an ID that the next-identifier
// rule gave it is computed again, since another workstation may have taken it.
void DataSet::renewRefusedIds(const std::function<void(const QVariant &, const QVariant &)> &renamed)
{
    Field *id = findField(QStringLiteral("ID"));
    // Nothing is renewed without a generator or a data field named "ID".
    if (!m_nextIdQuery || !id || id->m_kind != FieldKind::Data)
        return;
    qint64 lastGiven = 0;
    for (Record &rec : m_records) {
        if (rec.status != Record::Inserted || !rec.idComputed || !rec.refused)
            continue;
        const QVariant old = storedValue(rec, id->m_slot);
        // lastGiven keeps IDs rising within one pass even when the generator repeats itself
        // because nothing has been written yet. For example, a generator that returns 41 twice
        // yields 41, then 42.
        const qint64 fresh = std::max(m_nextIdQuery(), lastGiven + 1);
        lastGiven = fresh;
        m_store.setValue(int(rec.row), id->m_slot, fresh);
        rec.refused = false;
        // renamed is called only when the ID really changed, so a caller can carry the old-to-new
        // pair into linked rows.
        if (old != QVariant(fresh))
            renamed(old, QVariant(fresh));
    }
}

// failedRows are indices into the sent log, which are the positions in sources; indices out of
// range are ignored. A row stays pending when it failed or when nothingWritten is set. Deletions
// that went through leave m_deleted, while refused ones stay for the next attempt.
void DataSet::mergeApplied(const std::vector<LogSource> &sources, const QList<int> &failedRows, bool nothingWritten)
{
    QSet<quint32> failed;
    for (int row : failedRows)
        if (row >= 0 && row < int(sources.size()))
            failed.insert(sources[size_t(row)].row);
    QHash<quint32, bool> kept; // store row of a sent record -> it stays pending
    for (const LogSource &src : sources) {
        const bool keep = nothingWritten || failed.contains(src.row);
        if (src.deleted) {
            if (!keep)
                std::erase_if(m_deleted, [&](const Record &r) { return r.row == src.row; });
        } else {
            kept.insert(src.row, keep);
        }
    }
    for (Record &rec : m_records) {
        const auto sent = kept.constFind(rec.row);
        if (sent == kept.cend())
            continue;
        // A kept row is marked refused, so renewRefusedIds will recompute its ID. A written row
        // becomes Unchanged and loses its original, so cancelUpdates no longer restores it.
        if (*sent) {
            rec.refused = true;
        } else {
            rec.status = Record::Unchanged;
            rec.original = kNoRow;
            rec.idComputed = rec.refused = false;
        }
    }
}

int DataSet::applyUpdates(int maxErrors)
{
    return applyTogether({this}, maxErrors);
}

// The first dataset is the header and the rest are lines that point to it through their
// m_headerLink field. All datasets must be active, in browse mode and on the same service and
// object. The result is the server's error count, or 0 when nothing is pending.
int DataSet::applyTogether(const QList<DataSet *> &dataSets, int maxErrors)
{
    if (dataSets.isEmpty())
        return 0;
    Service *service = dataSets.first()->m_service;
    const ServerObject object = dataSets.first()->m_object;
    for (DataSet *ds : dataSets) {
        ds->checkActive();
        ds->checkBrowseMode();
        if (ds->m_service != service || ds->m_object != object)
            throw DataError(QStringLiteral("数据集 %1 与其它数据集不在同一个服务器上").arg(ds->name()));
    }
    // A renewed header ID follows into the lines.
    DataSet *header = dataSets.first();
    // The header's IDs are renewed before any log is built, so line rows already carry the new
    // header ID when they are sent.
    header->renewRefusedIds([&](const QVariant &oldId, const QVariant &newId) {
        for (int k = 1; k < dataSets.size(); ++k) {
            DataSet *lines = dataSets[k];
            Field *link = lines->findField(lines->m_headerLink);
            if (!link || link->m_kind != FieldKind::Data)
                continue;
            for (Record &rec : lines->m_records)
                if (rec.status != Record::Unchanged && lines->storedValue(rec, link->m_slot) == oldId)
                    lines->m_store.setValue(int(rec.row), link->m_slot, newId.toLongLong());
        }
    });
    for (int k = 1; k < dataSets.size(); ++k)
        dataSets[k]->renewRefusedIds([](const QVariant &, const QVariant &) {});

    QList<ChangeLog> logs;
    QList<int> logOf; // the log index of each dataset, -1 when it has no changes
    std::vector<std::vector<LogSource>> sources(size_t(dataSets.size()));
    for (int k = 0; k < dataSets.size(); ++k) {
        ChangeLog log = dataSets[k]->buildChangeLog(&sources[size_t(k)]);
        // Errors are cleared for every dataset, including one with nothing to send.
        dataSets[k]->m_lastErrors.clear();
        if (log.rows.isEmpty()) {
            logOf << -1;
        } else {
            logOf << int(logs.size());
            logs << log;
        }
    }
    if (logs.isEmpty())
        return 0;
    ApplyResult result;
    try {
        result = service->applyUpdates(object, logs, maxErrors);
    } catch (...) {
        for (int k = 0; k < dataSets.size(); ++k)
            dataSets[k]->mergeApplied(sources[size_t(k)], {}, true);
        throw;
    }
    // When maxErrors is not negative and the error count exceeds it, every sent row stays pending;
    // for example, maxErrors 0 with one error keeps them all. With a negative maxErrors, only the
    // failed rows stay pending.
    const bool nothingWritten = maxErrors >= 0 && result.errorCount > maxErrors;
    for (int k = 0; k < dataSets.size(); ++k) {
        if (logOf[k] < 0)
            continue;
        QList<int> failed;
        for (const RowError &e : result.errors) {
            // e.log indexes logs, not dataSets, and logOf translates between them. A dataset's own
            // errors are renumbered to log 0 because each dataset sees only its own single log.
            if (e.log == logOf[k]) {
                failed << e.row;
                RowError own = e;
                own.log = 0;
                dataSets[k]->m_lastErrors << own;
            }
        }
        dataSets[k]->mergeApplied(sources[size_t(k)], failed, nothingWritten);
    }
    // Callbacks run only after every dataset has merged. AfterApplyUpdates fires for all datasets,
    // even those that sent nothing.
    for (DataSet *ds : dataSets)
        if (!ds->m_lastErrors.isEmpty() && ds->OnReconcileError)
            ds->OnReconcileError(*ds, ds->m_lastErrors);
    for (DataSet *ds : dataSets)
        if (ds->events.AfterApplyUpdates)
            ds->events.AfterApplyUpdates(*ds);
    return result.errorCount;
}

void DataSet::cancelUpdates()
{
    checkActive();
    // Any open edit or insert is cancelled first. Inserted records are then dropped, and modified
    // ones get their original values copied back into their row.
    cancel();
    std::vector<Record> kept;
    kept.reserve(m_records.size() + m_deleted.size());
    for (Record &rec : m_records) {
        if (rec.status == Record::Inserted)
            continue;
        if (rec.status == Record::Modified) {
            m_store.copyRow(int(rec.original), int(rec.row));
            rec.original = kNoRow;
            rec.status = Record::Unchanged;
            // The calculated flag is cleared so the record's calculated values are computed again.
            rec.calculated = false;
        }
        kept.push_back(rec);
    }
    // A deleted row goes back after the row read just before it: rows read from
    // the server sit in the store in the order they came. Rows inserted
    // (and sent) since keep their places.
    std::sort(m_deleted.begin(), m_deleted.end(), [](const Record &a, const Record &b) { return a.row < b.row; });
    // Deleted records are handled in rising store-row order. Each one goes right after the kept
    // record with the largest smaller store row, or at the front when there is none. For example,
    // with kept rows 3, 7 and 12, a deleted row 9 lands after 7.
    for (Record &rec : m_deleted) {
        auto at = kept.begin();
        quint32 best = 0;
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->row < rec.row && it->row >= best) {
                best = it->row;
                at = it + 1;
            }
        kept.insert(at, rec);
    }
    m_deleted.clear();
    m_records = std::move(kept);
    orderRows();
    // The position is clamped into the new record count, and it becomes -1 when no records remain.
    m_current = m_records.empty() ? -1 : std::clamp(m_current, 0, int(m_records.size()) - 1);
    m_bof = m_eof = m_records.empty();
    // While the dataset is disabled, the reset is only noted, and no signals go out.
    if (m_disableCount > 0) {
        m_structureChangedWhileDisabled = true;
    } else {
        Q_EMIT dataReset();
        Q_EMIT recordChanged();
    }
}

} // namespace jxc::data
