#pragma once
// A client dataset: the rows of one provider query, fetched from the server in
// packets as they are needed, with a cursor, the browse/edit/insert states, a
// change log of unsent inserts, modifications and deletes, calculated fields,
// and the replaceable event handlers that forms take over (DataSetEvents).
//
// Every server call goes through jxc::Service. Handlers may throw Abort; an
// operation stopped that way leaves the dataset as it was.
//
// Values live in a RowStore, one store row per record, typed by the columns
// of the result; a record is a small reference to its store row, so that a
// list fetched to its end stays compact. A packet is decoded straight into it.

#include "data/DataSetEvents.h"
#include "data/DataSetSort.h"
#include "data/Field.h"
#include "data/RowStore.h"
#include "server/api/Service.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace jxc::data {

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

using Bookmark = quint64; // 0 = none

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject *parent = nullptr);
    DataSet(Service *service, ServerObject object, const QString &name, QObject *parent = nullptr);
    ~DataSet() override;

    DataSetEvents events;

    // --- configuration
    void setService(Service *service, ServerObject object = ServerObject::Datas);
    Service *service() const { return m_service; }
    ServerObject serverObject() const { return m_object; }
    QString name() const { return objectName(); }
    QString providerName() const { return m_provider; }
    void setProviderName(const QString &provider) { m_provider = provider; }
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &sql) { m_commandText = sql; }
    int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int rows) { m_packetRecords = rows > 0 ? rows : 50; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The table that apply updates writes and whose schema describes the
    // fields: as set, else the provider name without its leading "p".
    QString tableName() const;
    void setTableName(const QString &table) { m_table = table; }

    // --- fields
    // Declared fields stay defined across close and open; the server's columns
    // that no declared field names get fields of their own while open.
    Field *addField(const QString &name, schema::Type type, FieldKind kind = FieldKind::Data);
    // The display converter of a field, bound whenever a field of that name is made.
    void setFieldConverter(const QString &fieldName, Field::GetTextHandler converter);
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.at(size_t(index)).get(); }
    Field *findField(const QString &name) const; // case-insensitive; nullptr when absent
    Field &fieldByName(const QString &name) const; // throws DataError when absent
    QVariant value(const QString &fieldName) const { return fieldByName(fieldName).value(); }

    // --- open and close
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Reads the rows again, keeping the cursor on the same row number. Refuses
    // while changes are unsent (they would be lost).
    void refresh();
    int execute(); // runs the command text as a statement; rows affected

    // --- rows
    int recordCount() const { return int(m_records.size()); } // rows fetched so far
    bool isAllFetched() const { return m_allFetched; } // recordCount() is exact once true
    int fetchPacket(); // fetches the next packet; rows added
    void fetchAll();
    bool isEmpty() const { return m_records.empty(); }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    DataSetState state() const { return m_state; }

    // --- cursor
    void first();
    void last(); // fetches every row
    void next();
    void prior();
    int moveBy(int distance); // rows actually moved, negative backwards
    int recNo() const { return m_current + 1; } // 1-based; 0 when empty
    void setRecNo(int recNo);
    int currentRow() const { return m_current; } // 0-based; -1 when empty
    // Field names separated by ";", one value each; fetches as far as needed.
    bool locate(const QString &fieldNames, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark); // throws DataError when the row is gone
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- editing
    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row after the last one
    void post();
    void cancel();
    void remove(); // deletes the current row (cancels an insert)
    bool isModified() const { return m_modified; } // the record in edit/insert has changed
    // Values the server keeps for the current record (balances it computed after
    // a save), taken in as if read: nothing is logged to be sent.
    void takeServerValues(const QStringList &fieldNames, const Row &values);

    // --- change log
    int changeCount() const; // unsent inserts, modifications and deletes
    bool hasChanges() const { return changeCount() > 0; }
    ChangeLog changeLog() const;
    // Sends the change log; returns the number of failed rows. Applied rows
    // become unchanged; failed ones stay pending. When more rows fail than
    // maxErrors allows (-1: any number), nothing of the call was written.
    int applyUpdates(int maxErrors = 0);
    // Several datasets' changes in one server call, one transaction: a
    // document's header first, then its lines. A header ID computed again
    // after a refusal is carried into the lines' ZBID.
    static int applyTogether(const QList<DataSet *> &dataSets, int maxErrors = 0);
    // The field of these rows that holds their header's ID, for applyTogether
    // ("ZBID" by default; "HPID" for a goods item's stock and price rows).
    void setHeaderLinkField(const QString &fieldName) { m_headerLink = fieldName; }
    QList<RowError> lastApplyErrors() const { return m_lastErrors; }
    // Told about the rows the server refused, after an apply (the data module reports them).
    std::function<void(DataSet &, const QList<RowError> &)> OnReconcileError;
    void cancelUpdates(); // drops every unsent change
    // Marks the current record's ID as computed by the next-identifier rule:
    // when the server refuses the row, the next apply computes it again.
    void setIdComputedBy(std::function<qint64()> nextId);

    // --- local indexes (DataSetSort.h; AddIndexDef is the usual way in)
    QList<IndexDef> indexDefs() const;
    void setIndexDefs(const QList<IndexDef> &defs); // takes effect at the next setIndexName
    QString indexName() const;
    // Orders the rows by that index (fetching every row first); "" brings back
    // the delivery order. Throws DataError for an unknown index or field.
    void setIndexName(const QString &name);

    // --- rows other than the current one, for grids and printing (no events)
    QVariant valueAt(int row, const Field &field) const;
    QString displayTextAt(int row, const Field &field) const;
    QString editTextAt(int row, const Field &field) const;

Q_SIGNALS:
    // For data sources and views; none is sent while controls are disabled,
    // controlsEnabled() is sent instead when they come back.
    void stateChanged();
    void fieldChanged(jxc::data::Field *field); // a field of the current record
    void recordChanged();                        // the current record moved or was replaced
    void rowsFetched(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void dataReset(); // opened, closed, refreshed or changes cancelled
    void controlsEnabled();

private:
    friend class Field;
    friend class RecordScope;
    friend class DataSetSort;
    static constexpr quint32 kNoRow = ~quint32(0);
    // A record's store row holds the server's columns, then the declared fields
    // the result lacks, then the calculated fields (filled when the row is first
    // read). Store rows are never reused while the rows are held, so the store
    // row also makes the record's bookmark.
    struct Record {
        enum Status : quint8 { Unchanged, Inserted, Modified };
        quint32 row = 0;
        quint32 original = kNoRow; // the store row with the values as read, once modified
        Status status = Unchanged;
        bool calculated = false;
        bool idComputed = false; // ID set by the next-identifier rule
        bool refused = false;    // the server refused the last apply
    };

    void checkActive() const;
    void checkBrowseMode();
    void checkCanModify() const;
    void bindColumns(const QList<ColumnMeta> &columns);
    void resetStore();
    void takeRows(const QList<Row> &rows);
    void adoptRows(int firstStoreRow, int count);
    int calcColumn(const Field &field) const { return m_columnCount + field.m_slot; }
    int storeColumn(const Field &field) const
    {
        return field.m_kind == FieldKind::Calculated ? calcColumn(field) : field.m_slot;
    }
    QVariant storedValue(const Record &rec, int column) const
    {
        return column < m_store.columnCount() ? m_store.value(int(rec.row), column) : QVariant();
    }
    Bookmark bookmarkOf(const Record &rec) const { return m_bookmarkBase + rec.row + 1; }
    int takeEditBackup();     // the store row keeping the current record as the edit began
    void releaseEditBackup(); // kept for the next edit
    void setState(DataSetState state);
    void scrollTo(int row);
    bool ensureFetched(int row);
    int fetchRows(int count);
    void beginInsert(bool appending);
    const Record *activeRecord() const;
    Record *activeRecord();
    void calculate(int row) const;
    QVariant fieldValue(const Field &field) const;
    QString fieldText(const Field &field, bool forDisplay) const;
    void setFieldValue(Field &field, const QVariant &value);
    QVariant fieldOldValue(const Field &field) const;
    struct LogSource {
        bool deleted;
        quint32 row; // the record's store row
    };
    void renewRefusedIds(const std::function<void(const QVariant &, const QVariant &)> &renamed);
    ChangeLog buildChangeLog(std::vector<LogSource> *sources) const;
    void mergeApplied(const std::vector<LogSource> &sources, const QList<int> &failedRows, bool nothingWritten);
    QList<int> carriedSlots(QStringList *names) const;
    void notifyStructure(void (DataSet::*signal)(int), int row);
    // Local index hooks (DataSetSort.cpp): every row in the current index's order;
    // the posted current row to its place (true when it moved, views told).
    void orderRows();
    bool placeInIndex();
    // The rows in a new order: order[k] is the row that becomes row k.
    void reorderRows(const std::vector<int> &order);
    Bookmark rowBookmark(int row) const;

    Service *m_service = nullptr;
    ServerObject m_object = ServerObject::Datas;
    QString m_provider, m_commandText, m_table;
    QString m_headerLink = QStringLiteral("ZBID");
    int m_packetRecords = 50;
    bool m_readOnly = false;

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, Field::GetTextHandler> m_converters; // by lower-case field name
    QList<ColumnMeta> m_columns; // the server's columns of the open result
    int m_columnCount = 0;       // server columns plus declared fields the result lacks
    int m_calcCount = 0;

    RowStore m_store;
    std::vector<Record> m_records;
    std::vector<Record> m_deleted;
    quint64 m_bookmarkBase = 0; // grows past every store row used, so bookmarks never repeat
    int m_cursor = 0;
    bool m_allFetched = true;
    int m_current = -1;
    bool m_bof = true, m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    int m_editBackup = -1;      // store row: the record's values when the edit began
    int m_spareRow = -1;        // store row of an edit backup no longer needed
    int m_rowBeforeInsert = -1; // where a cancelled insert returns to
    int m_disableCount = 0;
    bool m_structureChangedWhileDisabled = false;
    mutable int m_scopeRow = -1; // row of RecordScope, -1 = the current row
    mutable int m_calcRow = -1;  // row being calculated
    std::function<qint64()> m_nextIdQuery;
    QList<RowError> m_lastErrors;
    std::unique_ptr<DataSetSort> m_sort; // local indexes; none until one is defined
};

// Makes field access read row `row` instead of the current row, without moving
// the cursor or firing events (what grids and printing do while drawing).
class RecordScope {
public:
    RecordScope(const DataSet &dataSet, int row);
    ~RecordScope();
    RecordScope(const RecordScope &) = delete;
    RecordScope &operator=(const RecordScope &) = delete;

private:
    const DataSet &m_dataSet;
    int m_saved;
};

} // namespace jxc::data
