#pragma once
// TfrmMain: the application's main window. Adds the business menus to the
// frame, changes some of the frame's items and sets the shared defaults when
// first shown.

#include "app/MainFrame.h"

namespace jxc::app {

class TfrmMain : public TfrmComMain {
    Q_OBJECT
public:
    using TfrmComMain::TfrmComMain;

    // mnuBbzxClick: the report centre, which no menu item invokes.
    void mnuBbzxClick();

protected:
    std::vector<MenuItemDef> menuDefinition() const override;
    void firstShow() override;
    void operatorChanged() override;
};

} // namespace jxc::app
