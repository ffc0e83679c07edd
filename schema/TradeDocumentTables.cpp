#include "schema/Schema.h"

namespace jxc::schema {

void addTradeDocumentTables(std::vector<Table> &out)
{
    (void)out;
}

} // namespace jxc::schema
