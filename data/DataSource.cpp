/*
 * Passes a dataset's state, field and record notifications on to the OnStateChange and
 * OnDataChange handlers and to this object's own signals, calling the handler before emitting. A
 * record change arrives as a data change with a null field. Nothing is passed on while the source
 * is disabled, and enabling it again sends a state update and a record update so listeners catch
 * up.
 */
#include "data/DataSource.h"

namespace jxc::data {

DataSource::DataSource(DataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Earlier connections are dropped first, so a previous dataset's notifications no longer
    // arrive.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_connections << connect(dataSet, &DataSet::stateChanged, this, &DataSource::onState)
                      << connect(dataSet, &DataSet::fieldChanged, this, &DataSource::onField)
                      << connect(dataSet, &DataSet::recordChanged, this, &DataSource::onRecord);
    }
    Q_EMIT dataSetChanged();
    // A state update is sent even when the new dataset is null; state() then reports Inactive.
    onState();
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    onState();
    onRecord();
}

void DataSource::onState()
{
    if (!m_enabled)
        return;
    if (OnStateChange)
        OnStateChange(*this);
    Q_EMIT stateChanged();
}

void DataSource::onField(Field *field)
{
    if (!m_enabled)
        return;
    if (OnDataChange)
        OnDataChange(*this, field);
    Q_EMIT dataChanged(field);
}

void DataSource::onRecord()
{
    onField(nullptr);
}

} // namespace jxc::data
