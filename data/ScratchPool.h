#pragma once
// The growing pool of scratch datasets behind AcquireScratchDataSet: members
// run free SQL through pTmp, are named "TMP" + index, and are never removed.

#include "data/DataSet.h"

#include <memory>
#include <vector>

namespace jxc::data {

class ScratchPool {
public:
    ScratchPool(Service &service, QObject *owner);

    // The first member that is not open; a new member when all are.
    DataSet &acquire();
    int size() const { return int(m_members.size()); }

private:
    Service &m_service;
    QObject *m_owner;
    std::vector<DataSet *> m_members; // owned by m_owner
};

// Closes a scratch dataset when the helper that opened it is done, also on errors.
class ScratchUse {
public:
    explicit ScratchUse(DataSet &dataSet) : m_dataSet(dataSet) {}
    ~ScratchUse()
    {
        try {
            m_dataSet.close();
        } catch (...) {
        }
    }
    DataSet *operator->() const { return &m_dataSet; }
    DataSet &operator*() const { return m_dataSet; }

private:
    DataSet &m_dataSet;
};

} // namespace jxc::data
