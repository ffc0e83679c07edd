/*
 * Looks up a client's provider name among the datasets of the chosen server object and copies what
 * a cursor needs. providerForFilter maps a SetFilter table name back to the provider name by
 * prefixing "p".
 */
#include "server/net/Providers.h"

#include "schema/Datasets.h"

namespace jxc::net {

ProviderInfo provider(ServerObject object, const QString &name)
{
    const auto server = object == ServerObject::DatasBb ? schema::ServerObject::DatasBb : schema::ServerObject::Datas;
    const schema::Dataset *d = name.size() > 1 ? schema::datasetByProvider(name, server) : nullptr;
    if (!d)
        throw ServiceError(QStringLiteral("Provider not found: %1").arg(name), ServiceError::Refused);
    ProviderInfo info;
    info.name = d->provider;
    info.table = d->table;
    info.ownQuery = d->query;
    info.filterKey = d->provider.mid(1);
    // A dataset without a positive packet size gets 50 records.
    info.packetSize = d->packetRecords > 0 ? d->packetRecords : 50;
    return info;
}

ProviderInfo providerForFilter(ServerObject object, const QString &table)
{
    return provider(object, u'p' + table);
}

} // namespace jxc::net
