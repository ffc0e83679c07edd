#pragma once
// The operator of this run and the shared defaults the main window sets; read
// by every form that logs, filters by user or prefills new records.

#include <QString>

namespace jxc::app {

struct CurrentUser {
    int ID = 0;
    QString uCode; // as stored in AppUser
    QString uName; // written into every AppLog row
    QString gName; // selects the group's permission rows
    QString cName; // the workstation's computer name, read when the login dialog is shown
    // The password credential stays on the server; password changes are server calls.
};

CurrentUser &currentUser();

struct SharedDefaults {
    bool FillRememberedDefaults = true; // prefill new records from AppSelect
    bool SaveRememberedDefaults = true; // add saved values to AppSelect
    int DefaultCkID = 0;                // the first warehouse, 0 when there is none
    int DefaultSjzlID = 0;              // the first price kind, 0 when there is none
};

SharedDefaults &sharedDefaults();

} // namespace jxc::app
