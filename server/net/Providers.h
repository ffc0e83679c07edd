#pragma once
// The providers of the two server objects: "p" + dataset name, each with the table
// its dataset is named after, its own query and its packet size.

#include "server/api/Service.h"

#include <QString>

namespace jxc::net {

struct ProviderInfo {
    QString name;       // as the client spelled it, e.g. "pXskdzb"
    QString table;      // canonical table written by apply updates; empty for free-SQL providers
    QString ownQuery;   // Jet SQL opened when the client sends no command text; empty = free SQL only
    QString filterKey;  // the name SetFilter uses for this provider's table (provider name without "p")
    int packetSize = 50;
};

// Throws ServiceError when the server object has no such provider.
ProviderInfo provider(ServerObject object, const QString &name);

// The provider whose table a SetFilter call names (the provider name without its leading "p").
ProviderInfo providerForFilter(ServerObject object, const QString &table);

} // namespace jxc::net
