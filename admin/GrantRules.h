#pragma once
// What the current user may hand out (HavePopedom): a group to put a user into,
// a command or an action to grant. The administrator may hand out everything;
// anyone else only what his own group holds. Also the statements that grant
// and withhold, with every name sent as a quoted literal.

#include <QString>
#include <QStringList>

namespace jxc::data {
class TData;
}

namespace jxc::admin {

// The current user's group as stored now ("select gName from AppUser where ID=").
QString ownGroup(data::TData &data);

// A group whose rights are all within the current user's own.
bool mayAssignGroup(data::TData &data, const QString &group);
// A command the current user's group holds.
bool mayGrantCommand(data::TData &data, const QString &command);
// An action the current user's group does not have withheld.
bool mayGrantAction(data::TData &data, const QString &command, const QString &action, const QString &form);

// "delete from AppGroupMenu ..." and "delete from AppGroupAction ..." of a group.
QStringList clearRights(const QString &group);
// The withholdings of `from` given to `to` as well, leaving out rows `to` already has
// (the four columns are the key), so that repeating it changes nothing.
QString copyWithholdings(const QString &from, const QString &to);
// What a user other than the administrator adds to every grant: his own group's
// withholdings. Empty for the administrator.
QStringList ownWithholdingsFor(data::TData &data, const QString &group);

// Runs the statements in one server call and one transaction.
void executeAll(data::TData &data, const QStringList &statements);


// A withholding: an action of a form reached through a command.
struct Withholding {
    QString command, action, form;
    bool operator==(const Withholding &) const = default;
};

// The commands granted to a group, in the order stored.
QStringList groupCommands(data::TData &data, const QString &group);
// The actions withheld from a group.
QList<Withholding> groupWithholdings(data::TData &data, const QString &group);
// The statements that replace a group's rights by these commands and withholdings
// (read beforehand, so that a group may be given rights read from itself).
QStringList replaceRights(const QString &group, const QStringList &commands, const QList<Withholding> &withholdings);

} // namespace jxc::admin
