#pragma once
// The seventeen document lists, one DocumentListSpec each, registered under
// their form classes (the commands of the 销售, 采购, 仓库 and 收支 menus).

#include "documents/DocumentListSpec.h"

#include <vector>

namespace jxc::documents {

const std::vector<const DocumentListSpec *> &documentLists();

} // namespace jxc::documents
