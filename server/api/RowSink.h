#pragma once
// Rows handed over value by value, so that a client can keep a packet in
// storage of its own without building a Row of QVariants for each row first.
// Values follow the conventions of Service.h; each row's values come in column
// order and are closed by endRow().

#include <QDateTime>
#include <QUtf8StringView>
#include <QVariant>

namespace jxc {

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void addNull() = 0;
    virtual void addInteger(qint64 value) = 0;
    virtual void addDouble(double value) = 0;
    virtual void addBoolean(bool value) = 0;
    // A date: milliseconds since 1970-01-01 of the calendar time it stands for
    // (the QDateTime marked Qt::UTC of the wire convention).
    virtual void addDateTime(qint64 msecsSinceEpoch) = 0;
    virtual void addText(QUtf8StringView utf8) = 0;
    virtual void addText(const QString &text) = 0;
    virtual void addValue(const QVariant &value) = 0; // a value of any other type
    virtual void endRow() = 0;

    // One boxed value, by its type.
    void add(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::UnknownType: addNull(); break;
        case QMetaType::LongLong: addInteger(value.toLongLong()); break;
        case QMetaType::Double: addDouble(value.toDouble()); break;
        case QMetaType::Bool: addBoolean(value.toBool()); break;
        case QMetaType::QString: addText(value.toString()); break;
        default: {
            if (value.typeId() == QMetaType::QDateTime) {
                const QDateTime dt = value.toDateTime();
                if (dt.isValid() && dt.timeSpec() == Qt::UTC) {
                    addDateTime(dt.toMSecsSinceEpoch());
                    break;
                }
            }
            addValue(value);
        }
        }
    }

    void addRow(const QList<QVariant> &row)
    {
        for (const QVariant &value : row)
            add(value);
        endRow();
    }
};

} // namespace jxc
