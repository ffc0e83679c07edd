#include "schema/Schema.h"

namespace jxc::schema {

void addMasterTables(std::vector<Table> &out)
{
    (void)out;
}

} // namespace jxc::schema
