#pragma once
// One column of a dataset: its definition (type, GBK width, label, tag,
// formats, flags) and access to its value in the dataset's active record.

#include "schema/Schema.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace jxc::data {

class DataSet;
class RowStore;

enum class FieldKind { Data, Calculated };

class Field {
public:
    // The text shown for the value; displayText is false when the text is for editing.
    using GetTextHandler = std::function<QString(const Field &field, bool displayText)>;

    Field(DataSet &owner, const QString &name, schema::Type type, FieldKind kind = FieldKind::Data);

    DataSet &dataSet() const { return *m_owner; }
    QString fieldName() const { return m_name; }
    schema::Type dataType() const { return m_type; }
    void setDataType(schema::Type type) { m_type = type; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    bool isNumeric() const;
    bool isText() const { return m_type == schema::Type::Text || m_type == schema::Type::Memo; }
    bool isDate() const { return m_type == schema::Type::Date; }
    int index() const; // position among the dataset's fields

    int size() const { return m_size; } // Text width in GBK bytes, 0 = unlimited
    void setSize(int gbkBytes) { m_size = gbkBytes; }
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    // The format used while editing; the display format when none is set.
    QString editFormat() const { return m_editFormat.isEmpty() ? m_displayFormat : m_editFormat; }
    QString ownEditFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    // Characters a grid column needs: a text's size, else 11 for an integer, 6 a
    // small integer, 10 a float or date, 5 yes/no.
    int displayWidth() const;

    void setOnGetText(GetTextHandler handler) { m_onGetText = std::move(handler); }
    const GetTextHandler &onGetText() const { return m_onGetText; }

    // Values follow the wire conventions of jxc::Service (null = invalid QVariant).
    QVariant value() const;
    void setValue(const QVariant &value); // coerced to the field's type; text cut to its width
    QVariant oldValue() const;            // as read from the server (or before this edit)
    bool isNull() const { return !value().isValid(); }
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString &text);
    qint64 asInteger() const;
    void setAsInteger(qint64 v) { setValue(v); }
    double asFloat() const;
    void setAsFloat(double v) { setValue(v); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &v) { setValue(v); }
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(v); }

    QString displayText() const; // through OnGetText, else the display format
    QString editText() const;    // through OnGetText, else the edit format
    // What a user typed: parsed by type and format; "" sets null. Throws DataError on bad input.
    void setText(const QString &text);

    // Label, tag, formats, width and required flag as the schema describes the
    // column; numbers are edited with the display format minus its thousands separators.
    void describe(const schema::Column &column);

    // The text of a value by this field's rules, without OnGetText.
    QString formatValue(const QVariant &value, bool forDisplay) const;
    // The same for a value that is not Null, formatted from the store without
    // boxing it; nullopt when the column's kind does not suit this field's type.
    std::optional<QString> formatStored(const RowStore &store, int row, int column, bool forDisplay) const;
    // A value coerced to this field's type; text is cut to the field's width.
    QVariant coerce(const QVariant &value) const;

private:
    friend class DataSet;
    // The date format: the field's, else the date alone or with the time when it has one.
    QString dateFormatFor(QTime time, bool forDisplay) const;
    DataSet *m_owner;
    QString m_name;
    schema::Type m_type;
    FieldKind m_kind;
    int m_size = 0;
    QString m_label;
    int m_tag = 0;
    QString m_displayFormat, m_editFormat;
    bool m_visible = true, m_readOnly = false, m_required = false;
    GetTextHandler m_onGetText;
    int m_slot = -1;    // column in the record's values (Data) or calculated values (Calculated)
    bool m_declared = false; // defined before opening; kept when the dataset closes
};

} // namespace jxc::data
