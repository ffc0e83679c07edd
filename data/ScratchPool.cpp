/*
 * Hands out scratch datasets: acquire reuses the first member that is not open, otherwise creates
 * a new one under the owner and keeps it for later reuse.
 */
#include "data/ScratchPool.h"

namespace jxc::data {

ScratchPool::ScratchPool(Service &service, QObject *owner) : m_service(service), m_owner(owner) {}

DataSet &ScratchPool::acquire()
{
    for (DataSet *member : m_members)
        if (!member->isActive())
            return *member;
    // Members are never removed, so the count names the new member uniquely: with three members
    // the new one is TMP3.
    const QString name = QStringLiteral("TMP") + QString::number(m_members.size());
    auto *member = new DataSet(&m_service, ServerObject::Datas, name, m_owner);
    member->setProviderName(QStringLiteral("pTmp"));
    m_members.push_back(member);
    return *member;
}

} // namespace jxc::data
