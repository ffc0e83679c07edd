#pragma once
// Links a dataset to the widgets that show it. Widgets connect to the signals;
// forms take over OnStateChange / OnDataChange (and give them back on close).

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace jxc::data {

class DataSource : public QObject {
    Q_OBJECT
public:
    using StateChangeHandler = std::function<void(DataSource &)>;
    // field is null when the whole record changed (a move, post, cancel, open).
    using DataChangeHandler = std::function<void(DataSource &, Field *field)>;

    explicit DataSource(DataSet *dataSet = nullptr, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    DataSetState state() const { return m_dataSet ? m_dataSet->state() : DataSetState::Inactive; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    StateChangeHandler OnStateChange;
    DataChangeHandler OnDataChange;

Q_SIGNALS:
    void stateChanged();
    void dataChanged(jxc::data::Field *field);
    void dataSetChanged(); // another dataset was linked

private:
    void onState();
    void onField(Field *field);
    void onRecord();

    QPointer<DataSet> m_dataSet;
    bool m_enabled = true;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace jxc::data
