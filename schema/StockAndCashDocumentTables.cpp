#include "schema/Schema.h"

namespace jxc::schema {

void addStockAndCashDocumentTables(std::vector<Table> &out)
{
    (void)out;
}

} // namespace jxc::schema
