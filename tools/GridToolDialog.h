#pragma once
// The column and sort dialogs: shown modally for one host form's grid, which
// they forget again when they close.

#include <QDialog>

namespace jxc {
class DBGrid;
}

namespace jxc::tools {

class ToolHost;

class GridToolDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Shows the dialog for the host's grid; true when confirmed.
    bool execFor(ToolHost &host, DBGrid &grid);

protected:
    // Fills the dialog from the grid before it shows.
    virtual void fill() = 0;

    ToolHost *m_host = nullptr;
    DBGrid *m_grid = nullptr;
};

} // namespace jxc::tools
