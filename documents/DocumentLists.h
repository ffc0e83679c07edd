#pragma once
// The seventeen document lists, one DocumentListConfig each, registered under
// their form classes (the commands of the 销售, 采购, 仓库 and 收支 menus).

#include "documents/DocumentListConfig.h"

#include <vector>

namespace jxc::documents {

const std::vector<const DocumentListConfig *> &documentLists();

} // namespace jxc::documents
