/*
 * Binds the dialog to one host and grid for a single modal run, then clears both pointers.
 */
#include "tools/GridToolDialog.h"

namespace jxc::tools {

bool GridToolDialog::execFor(ToolHost &host, DBGrid &grid)
{
    m_host = &host;
    m_grid = &grid;
    fill();
    const bool confirmed = exec() == QDialog::Accepted;
    m_host = nullptr;
    m_grid = nullptr;
    return confirmed;
}

} // namespace jxc::tools
