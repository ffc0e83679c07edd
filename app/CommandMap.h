#pragma once
// What each menu command opens: the form class, the way it is opened and, for
// reports, the range dialog shown first. Forms are found by class name in the
// FormRegistry; a command whose classes are not registered is shown disabled.

#include <QString>
#include <vector>

namespace jxc::app {

enum class OpenWay {
    Child,   // a child window of the main window; an open one is brought to the front
    Range,   // a range dialog first; on OK the report opens as a child window
    Modal,   // a range dialog first; on OK the report is shown modally and destroyed
    Dialog,  // a modal form created, shown and destroyed (settings, password ...)
    Window,  // a top-level tool window created on first use and shown again later
    Nothing, // the command does nothing
};

struct Command {
    QString menu; // component name of the menu item, e.g. "mnuKh"
    OpenWay way = OpenWay::Nothing;
    QString dialog;          // range dialog class for Range and Modal, e.g. "TfrmKhRqd"
    QString form;            // form class, e.g. "TfrmKh"
    QString formCaption;     // the form's own caption
    QString dialogKey;       // handed to the range dialog before it is shown ("ZLFXSZ_YSK")
    bool logsOpening = true; // writes an AppLog row when its child window opens
    bool warnsFirst = false; // asks the risk question before opening (restore)

    // "frmKh" for "TfrmKh": the component name of an open child window.
    QString formComponentName() const;
    // Stem of the command: the name without its first three letters ("Kh" for "mnuKh").
    QString stem() const;
};

// Every command of the menu bar that opens something, plus the report centre,
// which no menu item invokes (mnuBbzx).
const std::vector<Command> &commandMap();
// nullptr for commands handled by the main window itself (exit, window commands ...).
const Command *findCommand(const QString &menuName);

// The master data commands whose action catalogue the maintenance panel rebuilds,
// each with its form stem, in catalogue order.
struct ActionCatalogueEntry {
    QString menu;
    QString stems; // form stems separated by ";", each optionally "prefix-stem"
    QString extra; // extra "caption-action" pairs separated by ";"
};
const std::vector<ActionCatalogueEntry> &actionCatalogueEntries();

} // namespace jxc::app
