/*
 * Keeps one process-wide ToolEnvironment, created on first use, which useFormContext fills and the
 * accessors read. The user's ID and administrator status are read from currentUser on every call.
 */
#include "tools/ToolEnvironment.h"

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "app/MainFrame.h"
#include "app/MenuBar.h"

#include <stdexcept>

namespace jxc::tools {

ToolEnvironment &toolEnvironment()
{
    static ToolEnvironment environment;
    return environment;
}

void useFormContext(const app::FormContext &context)
{
    ToolEnvironment &env = toolEnvironment();
    // A value is taken only while unset, so a later form context never replaces the first data
    // module.
    if (!env.data)
        env.data = context.data;
    // Without a main window the folder stays empty, and a later call can still fill it.
    if (env.dataFolder.isEmpty())
        if (app::TfrmComMain *frame = app::TfrmComMain::instance())
            env.dataFolder = frame->dataFolder();
}

data::TData &dataModule()
{
    if (!toolEnvironment().data)
        throw std::logic_error("jxc tools: no data module");
    return *toolEnvironment().data;
}

QString dataFolder()
{
    return toolEnvironment().dataFolder;
}

int userId()
{
    return app::currentUser().ID;
}

bool userIsAdministrator()
{
    return app::isAdministrator(app::currentUser().uCode);
}

} // namespace jxc::tools
