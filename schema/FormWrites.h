#pragma once
// What every form of the client writes, and through which menu commands it is
// reached. The server derives its rights from it: a user other than SYS may write a
// table only through a form that a command of the user's group opens, and only by
// an action of that form the group is not denied (AppGroupMenu, AppGroupAction).
// A table that no form writes is written by SYS alone.
//
// Each form builder keeps the rows of the forms being built true: the tables the
// form writes (its master table, the header and line tables of its documents, the
// statements it sends), with the actions that lead to each kind of write.

#include <QString>
#include <QStringList>
#include <vector>

namespace jxc::schema {

enum class WriteKind { Insert, Update, Delete };

struct TableWrite {
    const char *table;
    // Per kind of write: the form's actions, separated by ";", any one of which lets
    // the user write (an action the group is denied does not). "" = whenever the form
    // can be opened; nullptr = never through this form.
    const char *insert = nullptr;
    const char *update = nullptr;
    const char *remove = nullptr;

    const char *actionsFor(WriteKind kind) const;
};

struct FormWrites {
    const char *form;     // component name, e.g. "frmKh"
    const char *commands; // menu commands through which it opens, ";"-separated; "" = every user
    std::vector<TableWrite> writes;
};

const std::vector<FormWrites> &formWrites();

// Tables whose rows belong to one user, named by the user's ID in the given column:
// a user other than SYS writes only the own rows.
struct UserOwnedTable {
    const char *table;
    const char *userColumn;
};
const std::vector<UserOwnedTable> &userOwnedTables();

QStringList splitNames(const char *list); // "a; b" -> {"a", "b"}

} // namespace jxc::schema
