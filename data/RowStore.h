#pragma once
// The rows a dataset holds, kept compactly column by column: integers, numbers,
// dates and yes/no values unboxed, text as UTF-8 kept once per distinct value
// while that pays, Null as a bit. Rows live in blocks of 1024 that never move
// once full, so appending a packet copies nothing already held. QVariant
// appears only at the edges: a value read or written one at a time.
//
// Reading gives back exactly what was written: a value that a column's kind
// cannot hold as it is (another type, a date not marked Qt::UTC, text that is
// not valid UTF-16) turns that column into one of boxed values.

#include "schema/Schema.h"
#include "server/api/RowSink.h"

#include <memory>
#include <vector>

namespace jxc::data {

class TextPool;

class RowStore {
public:
    enum class Kind : quint8 { Integer, Double, Date, YesNo, Text, Boxed };
    static Kind kindOf(schema::Type type);

    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    void reset(const std::vector<Kind> &kinds); // drops every row
    int addColumn(Kind kind);                   // Null in the rows already held
    int columnCount() const { return int(m_columns.size()); }
    Kind kind(int column) const { return m_columns[size_t(column)].kind; }
    int rowCount() const { return m_rows; }

    int appendRow();            // a row of Nulls; its index
    int appendCopy(int from);   // a copy of row from; its index
    void copyRow(int from, int to);

    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);

    // Unboxed reads of a value that is not Null, from a column of that kind.
    qint64 integer(int row, int column) const;
    double number(int row, int column) const;
    qint64 dateTime(int row, int column) const; // msecs since epoch of the calendar time
    bool boolean(int row, int column) const;
    QUtf8StringView text(int row, int column) const;

    // Appends the rows handed to it; values past the last column are dropped,
    // columns a row lacks are Null.
    class Appender;

private:
    static constexpr int kBlockShift = 10;
    static constexpr int kBlockRows = 1 << kBlockShift;

    struct Block {
        std::unique_ptr<std::byte[]> cells;  // 4 or 8 bytes a row; a bit a row for YesNo
        std::unique_ptr<QVariant[]> boxed;   // Boxed
        std::unique_ptr<quint64[]> nulls;    // a bit a row, made at the first Null
    };
    struct Column {
        Kind kind = Kind::Boxed;
        bool wide = false; // Integer and Date: 8-byte cells (else int32, and days for dates)
        std::vector<Block> blocks;
        std::unique_ptr<TextPool> text;
    };

    int growRow(); // a new row whose values the caller sets
    void allocate(Column &column, Block &block, int rows) const;
    void grow();
    int blockRows(int block) const; // rows block has room for
    static int cellBytes(const Column &column);
    Block &blockOf(Column &column, int row) { return column.blocks[size_t(row >> kBlockShift)]; }
    const Block &blockOf(const Column &column, int row) const { return column.blocks[size_t(row >> kBlockShift)]; }
    void setNull(Column &column, int row, bool null);

    // Typed writes; false when the column's kind cannot hold the value as it is.
    bool putInteger(Column &column, int row, qint64 value);
    bool putDouble(Column &column, int row, double value);
    bool putDate(Column &column, int row, qint64 msecs);
    bool putBoolean(Column &column, int row, bool value);
    bool putText(Column &column, int row, QUtf8StringView utf8);
    void putBoxed(Column &column, int row, const QVariant &value);
    void widen(Column &column);
    void box(Column &column);
    QVariant valueOf(const Column &column, int row) const;

    std::vector<Column> m_columns;
    int m_rows = 0;
    int m_capacity = 0; // rows every column has room for
};

class RowStore::Appender final : public RowSink {
public:
    explicit Appender(RowStore &store) : m_store(store) {}
    int rowsAdded() const { return m_added; }
    void addNull() override;
    void addInteger(qint64 value) override;
    void addDouble(double value) override;
    void addBoolean(bool value) override;
    void addDateTime(qint64 msecsSinceEpoch) override;
    void addText(QUtf8StringView utf8) override;
    void addText(const QString &text) override;
    void addValue(const QVariant &value) override;
    void endRow() override;

private:
    void begin();
    int next(); // the column the next value goes to, -1 past the last
    template<typename T, typename Box>
    void put(bool (RowStore::*typed)(Column &, int, T), T value, Box box);
    RowStore &m_store;
    int m_row = -1;
    int m_column = 0;
    int m_added = 0;
};

} // namespace jxc::data
