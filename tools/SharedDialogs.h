#pragma once
// The dialogs created once for the run and hidden between uses (TfrmSetColumn,
// TfrmFilter, TfrmSetSort, TfrmSelect, TfrmSetDate, TfrmSetCal). The shell
// makes them at start-up in its order through the form registry; code that
// runs without the shell (tests, the gallery) gets them made on first use.

#include "app/FormRegistry.h"
#include "tools/ToolEnvironment.h"

#include <QPointer>
#include <QWidget>

namespace jxc::tools {

// The main window when there is one.
QWidget *mainWindow();

template <class T>
T &sharedDialog(QWidget *parent = nullptr)
{
    static QPointer<T> dialog;
    if (!dialog)
        dialog = new T(parent ? parent : mainWindow());
    return *dialog;
}

} // namespace jxc::tools

// Registers a shared dialog with the shell, which creates it at start-up.
#define JXC_REGISTER_SHARED_DIALOG(className)                                                                 \
    JXC_REGISTER_FORM(className, "TForm", [](const ::jxc::app::FormContext &c) -> QWidget * {                 \
        ::jxc::tools::useFormContext(c);                                                                      \
        return &::jxc::tools::sharedDialog<className>(c.parent);                                             \
    })
