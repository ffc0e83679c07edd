#pragma once
// What the tools read of the run: the data module their statements go
// through, the workstation's data folder and the logged-in user (CurrentUser).
// The shell sets it when it creates the shared dialogs; tests and the gallery
// set it themselves.

#include <QString>

namespace jxc::data {
class TData;
}
namespace jxc::app {
struct FormContext;
}

namespace jxc::tools {

struct ToolEnvironment {
    data::TData *data = nullptr;
    QString dataFolder;
};

ToolEnvironment &toolEnvironment();
// Takes the data module of a form context and the main window's data folder
// where none was set yet.
void useFormContext(const app::FormContext &context);

// The data module; throws std::logic_error when none was set.
data::TData &dataModule();
QString dataFolder();
int userId();
// The administrator ("SYS" in any letter case) always works with the design layouts.
bool userIsAdministrator();

} // namespace jxc::tools
