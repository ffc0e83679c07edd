#include "schema/Schema.h"

namespace jxc::schema {

void addSystemTables(std::vector<Table> &out)
{
    (void)out;
}

} // namespace jxc::schema
