/*
 * Adapts a DataSet to Qt's table model interface by caching row and column counts that change only
 * inside begin/end notifications, which the dataset's signals drive. Each cell is read from the
 * dataset when asked, and a failing conversion shows an empty cell. Edits go through setCellText,
 * which moves the dataset cursor, enters edit state and sets the field text. Errors from edits,
 * cursor moves and packet fetches become errorOccurred messages, while Abort silently counts as a
 * refusal. Lazy loading asks for one packet per fetchMore, and the rowsFetched signal that follows
 * grows the cached row count.
 */
#include "data/DataSetModel.h"

#include "data/Abort.h"
#include "data/DataError.h"

namespace jxc::data {

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(dataSet, &DataSet::dataReset, this, &DataSetModel::reset);
    connect(dataSet, &DataSet::rowsFetched, this, &DataSetModel::onRowsFetched);
    connect(dataSet, &DataSet::rowInserted, this, &DataSetModel::onRowInserted);
    connect(dataSet, &DataSet::rowRemoved, this, &DataSetModel::onRowRemoved);
    connect(dataSet, &DataSet::rowChanged, this, &DataSetModel::onRowChanged);
    connect(dataSet, &DataSet::fieldChanged, this, &DataSetModel::onFieldChanged);
    connect(dataSet, &DataSet::recordChanged, this, &DataSetModel::onRecordChanged);
    connect(dataSet, &DataSet::controlsEnabled, this, &DataSetModel::onControlsEnabled);
    // The cached counts must match what the view is first told; a closed dataset shows no rows but
    // still reports its field count as columns.
    m_rows = dataSet->isActive() ? dataSet->recordCount() : 0;
    m_columns = dataSet->fieldCount();
}

Field *DataSetModel::fieldAt(int column) const
{
    // The guarded pointer is checked first because QPointer becomes null once the dataset is
    // destroyed; an out-of-range column gives null rather than an error.
    return m_dataSet && column >= 0 && column < m_dataSet->fieldCount() ? m_dataSet->field(column) : nullptr;
}

int DataSetModel::columnOf(const QString &fieldName) const
{
    Field *f = m_dataSet ? m_dataSet->findField(fieldName) : nullptr;
    return f ? f->index() : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    Field *field = fieldAt(index.column());
    // A row the cached count still holds but the dataset no longer has is shown as empty.
    if (!field || index.row() >= m_dataSet->recordCount())
        return QVariant();
    try {
        switch (role) {
        case Qt::DisplayRole: return m_dataSet->displayTextAt(index.row(), *field);
        case Qt::EditRole: return m_dataSet->editTextAt(index.row(), *field);
        case ValueRole: return m_dataSet->valueAt(index.row(), *field);
        case Qt::TextAlignmentRole:
            // Numeric fields align right and all others left, both centred vertically.
            return int((field->isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default: return QVariant();
        }
    } catch (const std::exception &) {
        return QVariant(); // a converter or calculation that failed shows nothing
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    Field *field = fieldAt(section);
    if (!field)
        return QVariant();
    if (role == Qt::DisplayRole)
        return field->displayLabel();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Field *field = fieldAt(index.column());
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A cell is editable only when neither the dataset nor the field is read-only and the field is
    // not calculated.
    if (!m_dataSet->isReadOnly() && !field->isReadOnly() && !field->isCalculated())
        f |= Qt::ItemIsEditable;
    return f;
}

void DataSetModel::setCellText(const QModelIndex &index, const QString &text)
{
    Field *field = fieldAt(index.column());
    if (!field)
        return;
    // setRecNo counts from 1 and model rows from 0, so row 4 becomes record 5; moving first posts
    // or cancels any edit on the old row.
    if (index.row() != m_dataSet->currentRow())
        m_dataSet->setRecNo(index.row() + 1);
    // Only Browse state needs edit(); in Edit or Insert the text goes into the record that is
    // already open.
    if (m_dataSet->state() == DataSetState::Browse)
        m_dataSet->edit();
    field->setText(text);
}

void DataSetModel::report(const std::exception &error)
{
    // DataError and ServiceError carry their own message; any other exception falls back to
    // what(), decoded with the local 8-bit codec.
    if (auto *d = dynamic_cast<const DataError *>(&error))
        Q_EMIT errorOccurred(d->message());
    else if (auto *s = dynamic_cast<const ServiceError *>(&error))
        Q_EMIT errorOccurred(s->message());
    else
        Q_EMIT errorOccurred(QString::fromLocal8Bit(error.what()));
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !fieldAt(index.column()))
        return false;
    try {
        setCellText(index, value.toString());
        return true;
    } catch (const Abort &) {
        return false;
    } catch (const std::exception &e) {
        report(e);
        return false;
    }
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level can fetch, and only while the dataset exists, is open and still has rows
    // on the server.
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && !m_dataSet->isAllFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // The model does not count the new rows itself; its row count grows only through the
        // rowsFetched signal.
        m_dataSet->fetchPacket();
    } catch (const std::exception &e) {
        report(e);
    }
}

int DataSetModel::currentRow() const
{
    return m_dataSet ? m_dataSet->currentRow() : -1;
}

bool DataSetModel::setCurrentRow(int row)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    if (row == m_dataSet->currentRow())
        return true; // staying on the row keeps its edit open
    try {
        // A post that throws here leaves the cursor where it was, so the outcome is read back from
        // the dataset rather than assumed.
        m_dataSet->setRecNo(row + 1);
    } catch (const Abort &) {
    } catch (const std::exception &e) {
        report(e);
    }
    if (m_dataSet->currentRow() != row)
        Q_EMIT currentRowChanged(m_dataSet->currentRow()); // tell the view where the cursor stayed
    return m_dataSet->currentRow() == row;
}

void DataSetModel::reset()
{
    // Counts are re-read between begin and end so that attached views never see a count that
    // disagrees with the model.
    beginResetModel();
    m_rows = m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    m_columns = m_dataSet->fieldCount();
    endResetModel();
    // A reset clears the view's current index, so the dataset's cursor row is announced again.
    Q_EMIT currentRowChanged(m_dataSet->currentRow());
}

void DataSetModel::onRowsFetched(int first, int last)
{
    // A fetched block is appended only when it starts exactly at the cached end. For example, with
    // 50 rows cached, a block of rows 50..99 raises the count to 100, while a block starting at 40
    // forces a full reset.
    if (first != m_rows) {
        reset();
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_rows = last + 1;
    endInsertRows();
}

void DataSetModel::onRowInserted(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

void DataSetModel::onRowRemoved(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

void DataSetModel::onRowChanged(int row)
{
    // Rows outside the cached range and datasets without fields are ignored, since index() would
    // give invalid indexes for them.
    if (row >= 0 && row < m_rows && m_columns > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
}

void DataSetModel::onFieldChanged()
{
    // A field change is known only to concern the current record, so its whole row is repainted.
    onRowChanged(m_dataSet->currentRow());
}

void DataSetModel::onRecordChanged()
{
    Q_EMIT currentRowChanged(m_dataSet->currentRow());
}

void DataSetModel::onControlsEnabled()
{
    // Row signals were withheld while controls were disabled, so a count mismatch means the view
    // is out of date and needs a full reset; otherwise only values may have changed, and every
    // cell is repainted.
    if (m_rows != m_dataSet->recordCount() || m_columns != m_dataSet->fieldCount()) {
        reset();
        return;
    }
    if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    Q_EMIT currentRowChanged(m_dataSet->currentRow());
}

} // namespace jxc::data
