#pragma once
// The replaceable event handlers of a dataset. A form that works on a shared
// dataset of the data module saves them, installs its own, and restores the
// saved ones when it closes (SaveDataSetEvents / RestoreDataSetEvents).
// A handler may throw Abort to stop the operation silently.

#include <functional>

namespace jxc::data {

class DataSet;

using DataSetHandler = std::function<void(DataSet &)>;

struct DataSetEvents {
    DataSetHandler BeforeOpen, AfterOpen;
    DataSetHandler OnNewRecord;
    DataSetHandler BeforeInsert, AfterInsert;
    DataSetHandler BeforeEdit, AfterEdit;
    DataSetHandler BeforePost, AfterPost;
    DataSetHandler BeforeCancel, AfterCancel;
    DataSetHandler BeforeDelete, AfterDelete;
    DataSetHandler BeforeScroll, AfterScroll;
    DataSetHandler OnCalcFields;
    DataSetHandler AfterApplyUpdates; // the edit dialogs refresh server-computed values here
};

DataSetEvents SaveDataSetEvents(const DataSet &dataSet);
void RestoreDataSetEvents(DataSet &dataSet, const DataSetEvents &events);

} // namespace jxc::data
