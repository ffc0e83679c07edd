/*
 * Keeps table rows column by column in blocks of kBlockRows rows, and each column holds one kind
 * of cell. Integers take 4 or 8 bytes and doubles 8. Dates are a 32-bit day number or 64-bit
 * milliseconds, text is a 32-bit reference into the column's TextPool, YesNo is packed bits, and
 * anything else is a QVariant. A per-block bitmap marks Null cells, and a block may have no
 * bitmap. Columns start narrow and change shape as values arrive: widen moves to 8-byte cells, and
 * box turns a column into QVariants. Rows come from appendRow, appendCopy or an Appender, which
 * fills one row column by column until endRow.
 */
#include "data/RowStore.h"

#include "data/TextPool.h"

#include <QDateTime>
#include <cstring>
#include <limits>

namespace jxc::data {

namespace {

// Milliseconds in a day, used to convert between day numbers and milliseconds.
constexpr qint64 kDayMSecs = 86400000;

template<typename T>
T load(const std::byte *cells, int index)
{
    T value;
    std::memcpy(&value, cells + size_t(index) * sizeof(T), sizeof(T));
    return value;
}

template<typename T>
void save(std::byte *cells, int index, T value)
{
    std::memcpy(cells + size_t(index) * sizeof(T), &value, sizeof(T));
}

int words(int rows)
{
    // The 64-bit words a bitmap needs for this many rows: 65 rows need 2.
    return (rows + 63) / 64;
}

bool bit(const quint64 *bits, int index)
{
    // index >> 6 picks the word and index & 63 the bit within it.
    return (bits[index >> 6] >> (index & 63)) & 1;
}

void setBit(quint64 *bits, int index, bool on)
{
    const quint64 mask = quint64(1) << (index & 63);
    bits[index >> 6] = on ? bits[index >> 6] | mask : bits[index >> 6] & ~mask;
}

bool fitsInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

} // namespace

// Schema types without a typed cell kind are stored boxed.
RowStore::Kind RowStore::kindOf(schema::Type type)
{
    switch (type) {
    case schema::Type::Text:
    case schema::Type::Memo: return Kind::Text;
    case schema::Type::Integer:
    case schema::Type::SmallInt: return Kind::Integer;
    case schema::Type::Double: return Kind::Double;
    case schema::Type::Date: return Kind::Date;
    case schema::Type::YesNo: return Kind::YesNo;
    }
    return Kind::Boxed;
}

RowStore::RowStore() = default;
RowStore::~RowStore() = default;

// Drops every row and all capacity. Each column is recreated with no blocks, because capacity is
// zero.
void RowStore::reset(const std::vector<Kind> &kinds)
{
    m_columns.clear();
    m_rows = 0;
    m_capacity = 0;
    for (Kind kind : kinds)
        addColumn(kind);
}

// YesNo and Boxed columns have no fixed-size byte cells.
int RowStore::cellBytes(const Column &column)
{
    switch (column.kind) {
    case Kind::Integer:
    case Kind::Date: return column.wide ? 8 : 4;
    case Kind::Double: return 8;
    case Kind::Text: return 4;
    case Kind::YesNo:
    case Kind::Boxed: return 0;
    }
    return 0;
}

// The first block is smaller than kBlockRows while capacity is still growing toward it.
int RowStore::blockRows(int block) const
{
    return std::min(kBlockRows, m_capacity - block * kBlockRows);
}

void RowStore::allocate(Column &column, Block &block, int rows) const
{
    // YesNo bits are rounded up to whole 64-bit words.
    if (column.kind == Kind::Boxed)
        block.boxed = std::make_unique<QVariant[]>(size_t(rows));
    else if (column.kind == Kind::YesNo)
        block.cells = std::make_unique<std::byte[]>(size_t(words(rows)) * 8);
    else
        block.cells = std::make_unique<std::byte[]>(size_t(rows) * size_t(cellBytes(column)));
}

int RowStore::addColumn(Kind kind)
{
    Column column;
    column.kind = kind;
    if (kind == Kind::Text)
        column.text = std::make_unique<TextPool>();
    // Room for the rows held, every one of them Null.
    column.blocks.resize(size_t((m_capacity + kBlockRows - 1) >> kBlockShift));
    for (size_t b = 0; b < column.blocks.size(); ++b) {
        const int rows = blockRows(int(b));
        allocate(column, column.blocks[b], rows);
        column.blocks[b].nulls = std::make_unique<quint64[]>(size_t(words(rows)));
        std::fill_n(column.blocks[b].nulls.get(), words(rows), ~quint64(0));
    }
    m_columns.push_back(std::move(column));
    return columnCount() - 1;
}

// The first block grows from a few rows to full size, so that a small lookup
// stays small; after that every block is allocated full and never moves.
void RowStore::grow()
{
    // Once the first block is full size, growth appends one full block per column and leaves
    // earlier blocks in place.
    if (m_capacity >= kBlockRows) {
        m_capacity += kBlockRows;
        for (Column &column : m_columns)
            allocate(column, column.blocks.emplace_back(), kBlockRows);
        return;
    }
    const int old = m_capacity;
    // Capacity doubles from 16 up to kBlockRows, and each step moves the single first block into a
    // bigger one.
    m_capacity = old == 0 ? 16 : old * 2;
    for (Column &column : m_columns) {
        Block grown;
        allocate(column, grown, m_capacity);
        if (!column.blocks.empty()) {
            Block &first = column.blocks.front();
            // Copies the rows held so far. Array make_unique value-initializes, so the cells past
            // them start zeroed.
            if (column.kind == Kind::Boxed)
                std::move(first.boxed.get(), first.boxed.get() + old, grown.boxed.get());
            else if (column.kind == Kind::YesNo)
                std::memcpy(grown.cells.get(), first.cells.get(), size_t(words(old)) * 8);
            else
                std::memcpy(grown.cells.get(), first.cells.get(), size_t(old) * size_t(cellBytes(column)));
            // The Null map is copied only if the block had one. Bits for the new rows start clear,
            // meaning not Null, so whoever adds a row must set them.
            if (first.nulls) {
                grown.nulls = std::make_unique<quint64[]>(size_t(words(m_capacity)));
                std::copy_n(first.nulls.get(), words(old), grown.nulls.get());
            }
            first = std::move(grown);
        } else {
            // The column had no block yet, so the new one starts without a Null map.
            column.blocks.push_back(std::move(grown));
        }
    }
}

int RowStore::growRow()
{
    // The new row is not initialized here. appendRow, appendCopy and the Appender each fill it.
    if (m_rows == m_capacity)
        grow();
    return m_rows++;
}

int RowStore::appendRow()
{
    const int row = growRow();
    for (Column &column : m_columns)
        setNull(column, row, true);
    return row;
}

int RowStore::appendCopy(int from)
{
    const int row = growRow();
    copyRow(from, row);
    return row;
}

void RowStore::copyRow(int from, int to)
{
    // Positions within their blocks; the mask works because kBlockRows is a power of two.
    const int a = from & (kBlockRows - 1), b = to & (kBlockRows - 1);
    for (Column &column : m_columns) {
        const Block &source = blockOf(column, from);
        Block &target = blockOf(column, to);
        // The Null state carries over, and the raw cell is copied either way. For text, only the
        // pool reference is copied, so both rows point at one pool entry.
        setNull(column, to, source.nulls && bit(source.nulls.get(), a));
        switch (column.kind) {
        case Kind::Boxed: target.boxed[b] = source.boxed[a]; break;
        case Kind::YesNo:
            setBit(reinterpret_cast<quint64 *>(target.cells.get()), b,
                   bit(reinterpret_cast<const quint64 *>(source.cells.get()), a));
            break;
        default: {
            const int bytes = cellBytes(column);
            std::memcpy(target.cells.get() + size_t(b) * bytes, source.cells.get() + size_t(a) * bytes, size_t(bytes));
        }
        }
    }
}

// A block without a bitmap has no Null cells.
bool RowStore::isNull(int row, int column) const
{
    const Block &block = blockOf(m_columns[size_t(column)], row);
    return block.nulls && bit(block.nulls.get(), row & (kBlockRows - 1));
}

void RowStore::setNull(Column &column, int row, bool null)
{
    Block &block = blockOf(column, row);
    // Clearing Null on a block without a bitmap needs nothing. A new bitmap starts zeroed, so
    // other rows stay non-Null.
    if (!block.nulls) {
        if (!null)
            return;
        block.nulls = std::make_unique<quint64[]>(size_t(words(blockRows(row >> kBlockShift))));
    }
    setBit(block.nulls.get(), row & (kBlockRows - 1), null);
}

// The typed readers ignore the Null bit and assume the column has the matching kind; isNull is
// checked separately.
qint64 RowStore::integer(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const std::byte *cells = blockOf(c, row).cells.get();
    const int i = row & (kBlockRows - 1);
    return c.wide ? load<qint64>(cells, i) : qint64(load<qint32>(cells, i));
}

double RowStore::number(int row, int column) const
{
    return load<double>(blockOf(m_columns[size_t(column)], row).cells.get(), row & (kBlockRows - 1));
}

qint64 RowStore::dateTime(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const std::byte *cells = blockOf(c, row).cells.get();
    const int i = row & (kBlockRows - 1);
    // Narrow cells hold days: day 2 reads as 172800000 ms.
    return c.wide ? load<qint64>(cells, i) : qint64(load<qint32>(cells, i)) * kDayMSecs;
}

bool RowStore::boolean(int row, int column) const
{
    return bit(reinterpret_cast<const quint64 *>(blockOf(m_columns[size_t(column)], row).cells.get()),
               row & (kBlockRows - 1));
}

QUtf8StringView RowStore::text(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    return c.text->at(load<quint32>(blockOf(c, row).cells.get(), row & (kBlockRows - 1)));
}

QVariant RowStore::valueOf(const Column &column, int row) const
{
    const Block &block = blockOf(column, row);
    const int i = row & (kBlockRows - 1);
    if (block.nulls && bit(block.nulls.get(), i))
        return QVariant();
    const std::byte *cells = block.cells.get();
    switch (column.kind) {
    case Kind::Integer: return column.wide ? load<qint64>(cells, i) : qint64(load<qint32>(cells, i));
    case Kind::Double: return load<double>(cells, i);
    case Kind::Date: {
        const qint64 msecs = column.wide ? load<qint64>(cells, i) : qint64(load<qint32>(cells, i)) * kDayMSecs;
        // Dates come back as UTC, the same spec setValue requires to store them typed.
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    }
    case Kind::YesNo: return bit(reinterpret_cast<const quint64 *>(cells), i);
    case Kind::Text: return QString::fromUtf8(column.text->at(load<quint32>(cells, i)));
    case Kind::Boxed: return block.boxed[i];
    }
    return QVariant();
}

QVariant RowStore::value(int row, int column) const
{
    return valueOf(m_columns[size_t(column)], row);
}

bool RowStore::putInteger(Column &column, int row, qint64 value)
{
    // A column of another kind returns false, so the caller boxes the value instead.
    if (column.kind != Kind::Integer)
        return false;
    // A value such as 3000000000 widens the whole column first, and later values stay 8-byte too.
    if (!column.wide && !fitsInt32(value))
        widen(column);
    Block &block = blockOf(column, row);
    const int i = row & (kBlockRows - 1);
    column.wide ? save<qint64>(block.cells.get(), i, value) : save<qint32>(block.cells.get(), i, qint32(value));
    setNull(column, row, false);
    return true;
}

bool RowStore::putDouble(Column &column, int row, double value)
{
    if (column.kind != Kind::Double)
        return false;
    save<double>(blockOf(column, row).cells.get(), row & (kBlockRows - 1), value);
    setNull(column, row, false);
    return true;
}

// Dates without a time of day, the usual ones, take a 32-bit day number.
bool RowStore::putDate(Column &column, int row, qint64 msecs)
{
    if (column.kind != Kind::Date)
        return false;
    // 172800000 ms is stored as day 2, while 172800001 ms widens the column.
    if (!column.wide && (msecs % kDayMSecs != 0 || !fitsInt32(msecs / kDayMSecs)))
        widen(column);
    Block &block = blockOf(column, row);
    const int i = row & (kBlockRows - 1);
    column.wide ? save<qint64>(block.cells.get(), i, msecs) : save<qint32>(block.cells.get(), i, qint32(msecs / kDayMSecs));
    setNull(column, row, false);
    return true;
}

bool RowStore::putBoolean(Column &column, int row, bool value)
{
    if (column.kind != Kind::YesNo)
        return false;
    setBit(reinterpret_cast<quint64 *>(blockOf(column, row).cells.get()), row & (kBlockRows - 1), value);
    setNull(column, row, false);
    return true;
}

bool RowStore::putText(Column &column, int row, QUtf8StringView utf8)
{
    if (column.kind != Kind::Text)
        return false;
    // If the pool refuses the text, false is returned and the caller boxes it.
    const std::optional<quint32> reference = column.text->add(utf8);
    if (!reference)
        return false;
    save<quint32>(blockOf(column, row).cells.get(), row & (kBlockRows - 1), *reference);
    setNull(column, row, false);
    return true;
}

void RowStore::putBoxed(Column &column, int row, const QVariant &value)
{
    // The whole column converts once, and each later value goes straight into its QVariant cell.
    // An invalid QVariant is stored as Null.
    if (column.kind != Kind::Boxed)
        box(column);
    blockOf(column, row).boxed[row & (kBlockRows - 1)] = value;
    setNull(column, row, !value.isValid());
}

// A value past 32 bits (or a date with a time of day): 8-byte cells from now on.
void RowStore::widen(Column &column)
{
    // Every cell up to capacity converts, including rows not yet used. Day numbers become
    // milliseconds.
    for (size_t b = 0; b < column.blocks.size(); ++b) {
        Block &block = column.blocks[b];
        const int rows = blockRows(int(b));
        auto wide = std::make_unique<std::byte[]>(size_t(rows) * 8);
        for (int i = 0; i < rows; ++i) {
            const qint64 v = load<qint32>(block.cells.get(), i);
            save<qint64>(wide.get(), i, column.kind == Kind::Date ? v * kDayMSecs : v);
        }
        block.cells = std::move(wide);
    }
    column.wide = true;
}

void RowStore::box(Column &column)
{
    for (size_t b = 0; b < column.blocks.size(); ++b) {
        Block &block = column.blocks[b];
        const int rows = blockRows(int(b));
        auto boxed = std::make_unique<QVariant[]>(size_t(rows));
        // Only rows held are converted, and the rest stay empty QVariants. valueOf still reads the
        // old cells and text pool here, so the kind, cells and pool change only after every block
        // is done.
        for (int i = 0; i < rows && int(b) * kBlockRows + i < m_rows; ++i)
            boxed[i] = valueOf(column, int(b) * kBlockRows + i);
        block.boxed = std::move(boxed);
    }
    for (Block &block : column.blocks)
        block.cells.reset();
    column.kind = Kind::Boxed;
    column.wide = false;
    column.text.reset();
}

void RowStore::setValue(int row, int column, const QVariant &value)
{
    Column &c = m_columns[size_t(column)];
    bool stored = false;
    // Dispatch goes by exact type. Types not listed, such as int or QDate, are boxed.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        // Null leaves the column's kind as it is.
        setNull(c, row, true);
        return;
    case QMetaType::LongLong: stored = putInteger(c, row, value.toLongLong()); break;
    case QMetaType::Double: stored = putDouble(c, row, value.toDouble()); break;
    case QMetaType::Bool: stored = putBoolean(c, row, value.toBool()); break;
    case QMetaType::QString: {
        const QString text = value.toString();
        // Text goes typed only into a Text column and only as valid UTF-16, so a lone surrogate
        // gets boxed.
        if (c.kind == Kind::Text && QStringView(text).isValidUtf16()) {
            const QByteArray utf8 = text.toUtf8();
            stored = putText(c, row, QUtf8StringView(utf8.constData(), utf8.size()));
        }
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Only valid UTC date-times are stored typed, and others are boxed as given.
        stored = dt.isValid() && dt.timeSpec() == Qt::UTC && putDate(c, row, dt.toMSecsSinceEpoch());
        break;
    }
    default: break;
    }
    if (!stored)
        putBoxed(c, row, value);
}

// --- Appender

void RowStore::Appender::begin()
{
    // A row starts at its first value or at endRow. m_added counts the rows started.
    m_row = m_store.growRow();
    m_column = 0;
    ++m_added;
}

int RowStore::Appender::next()
{
    if (m_row < 0)
        begin();
    // -1 past the last column, so extra values in a row are dropped.
    return m_column < m_store.columnCount() ? m_column++ : -1;
}

void RowStore::Appender::addNull()
{
    if (const int c = next(); c >= 0)
        m_store.setNull(m_store.m_columns[size_t(c)], m_row, true);
}

// A value through its typed write; boxed when the column cannot take it so.
template<typename T, typename Box>
void RowStore::Appender::put(bool (RowStore::*typed)(Column &, int, T), T value, Box box)
{
    if (const int c = next(); c >= 0) {
        Column &column = m_store.m_columns[size_t(c)];
        // A value the column cannot take typed is boxed, which also changes the column to Boxed.
        if (!(m_store.*typed)(column, m_row, value))
            m_store.putBoxed(column, m_row, box(value));
    }
}

void RowStore::Appender::addInteger(qint64 value)
{
    put(&RowStore::putInteger, value, [](qint64 v) { return QVariant(v); });
}

void RowStore::Appender::addDouble(double value)
{
    put(&RowStore::putDouble, value, [](double v) { return QVariant(v); });
}

void RowStore::Appender::addBoolean(bool value)
{
    put(&RowStore::putBoolean, value, [](bool v) { return QVariant(v); });
}

void RowStore::Appender::addDateTime(qint64 msecsSinceEpoch)
{
    put(&RowStore::putDate, msecsSinceEpoch,
        [](qint64 v) { return QVariant(QDateTime::fromMSecsSinceEpoch(v, Qt::UTC)); });
}

void RowStore::Appender::addText(QUtf8StringView utf8)
{
    put(&RowStore::putText, utf8, [](QUtf8StringView v) { return QVariant(QString::fromUtf8(v)); });
}

void RowStore::Appender::addText(const QString &text)
{
    // Goes through setValue so the UTF-16 check applies.
    if (const int c = next(); c >= 0)
        m_store.setValue(m_row, c, text);
}

void RowStore::Appender::addValue(const QVariant &value)
{
    if (const int c = next(); c >= 0)
        m_store.setValue(m_row, c, value);
}

void RowStore::Appender::endRow()
{
    if (m_row < 0)
        begin(); // a row without values is a row of Nulls
    // Columns not given a value become Null. Until then they are not marked Null.
    for (int c = m_column; c < m_store.columnCount(); ++c)
        m_store.setNull(m_store.m_columns[size_t(c)], m_row, true);
    // The next value starts a new row.
    m_row = -1;
}

} // namespace jxc::data
