#pragma once
// What binds one data-aware control to a data source and a field: it tells
// the control when to show the field again, writes what the user chose into
// the field (starting an edit when the dataset is browsing), reports failures
// through the error handler, and gives read-only controls the read-only
// colour and takes them out of the Tab order.

#include "data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;


namespace jxc {

class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QWidget *control);

    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }

    data::DataSet *dataSet() const;
    data::Field *field() const; // nullptr while unbound or the field is missing

    // The control's own read-only flag, on top of the field's and the dataset's.
    void setControlReadOnly(bool readOnly);
    bool isReadOnly() const;
    bool canModify() const { return field() && !isReadOnly(); }

    // Writes into the field; false (after telling the user) when refused.
    bool writeText(const QString &text);
    bool writeValue(const QVariant &value);

    // Applies the read-only colour and Tab rule to the control now.
    void updateLook();
    // The field's settings (read-only, formats) changed after binding.
    void fieldSettingsChanged();

Q_SIGNALS:
    // The field's value (or the record, or the state) changed: show it again.
    void refreshNeeded();

private:
    template <typename Write>
    bool write(Write &&w);

    QWidget *m_control;
    QPointer<data::DataSource> m_source;
    QString m_fieldName;
    bool m_controlReadOnly = false;
    QList<QMetaObject::Connection> m_connections;
};

// Gives a control the read-only colour (15724527) and keeps Tab from
// stopping on it; undoes both for an editable control.
void applyReadOnlyLook(QWidget *control, bool readOnly);

} // namespace jxc
