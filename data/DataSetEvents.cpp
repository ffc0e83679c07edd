/*
 * Copies a dataset's handler set out by value and writes a saved set back wholesale.
 */
#include "data/DataSetEvents.h"

#include "data/DataSet.h"

namespace jxc::data {

DataSetEvents SaveDataSetEvents(const DataSet &dataSet)
{
    return dataSet.events;
}

void RestoreDataSetEvents(DataSet &dataSet, const DataSetEvents &events)
{
    dataSet.events = events;
}

} // namespace jxc::data
