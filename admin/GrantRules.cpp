/*
 * Decides what a user other than the administrator may hand out, and builds the SQL that rewrites
 * a group's rights. It compares rows in AppGroupMenu (the commands a group is granted) and
 * AppGroupAction (the actions withheld from a group, keyed by command, action and form). The may*
 * checks read the current user's group through ownGroup on every call, and they return true at
 * once for the administrator. The statement builders only return text; executeAll sends them all
 * in one server call when admin calls exist, and otherwise runs them one by one. replaceRights
 * puts clearRights' two deletes first, so the inserts after them start from an empty set.
 */
#include "admin/GrantRules.h"

#include "admin/QueryRows.h"

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "masters/FormSupport.h"
#include "server/api/AdminCalls.h"

#include <algorithm>

namespace jxc::admin {

namespace {

// Every name that goes into SQL here passes through QuotedStr, so it is embedded as a quoted
// literal.
QString q(const QString &text)
{
    return data::QuotedStr(text);
}

// The actions a group may use: its commands' actions not withheld from it.
QString allowedActions(const QString &group)
{
    // An SQL condition on AppAction rows. The command must be granted to the group, and the
    // command|action|form triple must not be among the group's withholdings. Joining the three
    // columns with '|' lets one `not in` compare them as a single key. `arg` fills both `%1` with
    // the same quoted group. Example: group G holds "Sales" and withholds ("Sales","Del","F1").
    // Then ("Sales","New","F1") passes and ("Sales","Del","F1") fails.
    return QStringLiteral("(mName in (select mName from AppGroupMenu where gName = %1) and "
                          "mName + '|' + aName + '|' + fName not in "
                          "(select mName + '|' + aName + '|' + fName from AppGroupAction where gName = %1))")
        .arg(q(group));
}

} // namespace

QString ownGroup(data::TData &data)
{
    // Queried each time rather than cached, so a change to the user's AppUser row counts on the
    // next check.
    return data.QueryValue(QStringLiteral("select gName from AppUser where ID=%1").arg(app::currentUser().ID))
        .toString();
}

bool mayAssignGroup(data::TData &data, const QString &group)
{
    if (masters::currentUserIsAdministrator())
        return true;
    const QString own = ownGroup(data);
    // The cheap test comes first. Any command the target group has and the own group lacks decides
    // the answer as false.
    const int extraCommands =
        data.QueryValue(QStringLiteral("select count(*) from AppGroupMenu where gName = %1 and "
                                       "mName not in (select mName from AppGroupMenu where gName = %2)")
                            .arg(q(group), q(own)))
            .toInt();
    if (extraCommands != 0)
        return false;
    // The two conditions are spliced into one count over AppAction. Example: both groups hold
    // "Sales", but the own group withholds ("Sales","Del","F1") and the target does not. That row
    // counts 1, so the answer is false.
    const int extraActions = data.QueryValue(QStringLiteral("select count(*) from AppAction where %1 and not %2")
                                                 .arg(allowedActions(group), allowedActions(own)))
                                 .toInt();
    return extraActions == 0;
}

bool mayGrantCommand(data::TData &data, const QString &command)
{
    if (masters::currentUserIsAdministrator())
        return true;
    // Grantable when the own group has a row for this command. The count only needs to be above
    // zero.
    return data.QueryValue(QStringLiteral("select count(*) from AppGroupMenu where gName = %1 and mName = %2")
                               .arg(q(ownGroup(data)), q(command)))
               .toInt()
        > 0;
}

bool mayGrantAction(data::TData &data, const QString &command, const QString &action, const QString &form)
{
    if (masters::currentUserIsAdministrator())
        return true;
    // The opposite sense of mayGrantCommand: an action is grantable when the own group has no
    // withholding for the exact triple, so a count of 0 means yes. Whether the command itself is
    // held is left to mayGrantCommand.
    return data.QueryValue(QStringLiteral("select count(*) from AppGroupAction where gName = %1 and "
                                          "mName = %2 and aName = %3 and fName = %4")
                               .arg(q(ownGroup(data)), q(command), q(action), q(form)))
               .toInt()
        == 0;
}

QStringList clearRights(const QString &group)
{
    // The two deletes come back as a list so that callers can append inserts after them.
    return {QStringLiteral("delete from AppGroupMenu where gName = %1").arg(q(group)),
            QStringLiteral("delete from AppGroupAction where gName = %1").arg(q(group))};
}

QString copyWithholdings(const QString &from, const QString &to)
{
    // `%1` is the source and `%2` the target. The target's name is selected as a literal, so every
    // copied row lands on `to`.
    return QStringLiteral("insert into AppGroupAction (gName, mName, aName, fName) "
                          "select %2, mName, aName, fName from AppGroupAction where gName = %1 and "
                          "mName + '|' + aName + '|' + fName not in "
                          "(select mName + '|' + aName + '|' + fName from AppGroupAction where gName = %2)")
        .arg(q(from), q(to));
}

QStringList ownWithholdingsFor(data::TData &data, const QString &group)
{
    if (masters::currentUserIsAdministrator())
        return {};
    const QString own = ownGroup(data);
    // The comparison ignores case. Copying a group's withholdings onto itself would insert
    // nothing, so the statement is left out.
    if (own.compare(group, Qt::CaseInsensitive) == 0)
        return {};
    return {copyWithholdings(own, group)};
}

void executeAll(data::TData &data, const QStringList &statements)
{
    // An empty list makes no server call.
    if (statements.isEmpty())
        return;
    // The whole list goes to the server object Datas as one executeAll. In the fallback loop, a
    // failure partway leaves the earlier statements applied.
    if (AdminCalls *calls = adminCalls(data.service())) {
        calls->executeAll(ServerObject::Datas, QStringLiteral("pTmp"), statements);
        return;
    }
    for (const QString &sql : statements) // a stand-in service without transactions
        data.ExecSql(sql);
}

QStringList groupCommands(data::TData &data, const QString &group)
{
    return queryTexts(data,
                      QStringLiteral("select mName from AppGroupMenu where gName = %1").arg(data::QuotedStr(group)));
}

QList<Withholding> groupWithholdings(data::TData &data, const QString &group)
{
    QList<Withholding> out;
    // The field names are asked for in this order, so value(0), value(1) and value(2) are command,
    // action and form.
    for (const QueryRow &row :
         queryRows(data, QStringLiteral("select mName, aName, fName from AppGroupAction where gName = %1")
                             .arg(data::QuotedStr(group)),
                   {QStringLiteral("mName"), QStringLiteral("aName"), QStringLiteral("fName")}))
        out.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toString()});
    return out;
}

QStringList replaceRights(const QString &group, const QStringList &commands, const QList<Withholding> &withholdings)
{
    const QString g = data::QuotedStr(group);
    // The deletes come first. The inserts then rebuild the rights from nothing.
    QStringList out = clearRights(group);
    QStringList seen;
    for (const QString &command : commands) {
        // Duplicates are dropped ignoring case, and the first spelling is kept. Example:
        // ["Sales","sales","Buy"] gives two inserts, Sales and Buy.
        if (seen.contains(command, Qt::CaseInsensitive))
            continue;
        seen << command;
        out << QStringLiteral("insert into AppGroupMenu (gName, mName) values (%1,%2)").arg(g, data::QuotedStr(command));
    }
    QList<Withholding> written;
    for (const Withholding &w : withholdings) {
        // This compares all three fields ignoring case. The struct's defaulted operator== would be
        // case-sensitive, which is why any_of is used with this lambda.
        const auto same = [&w](const Withholding &x) {
            return x.command.compare(w.command, Qt::CaseInsensitive) == 0
                && x.action.compare(w.action, Qt::CaseInsensitive) == 0
                && x.form.compare(w.form, Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(written.begin(), written.end(), same))
            continue;
        written << w;
        out << QStringLiteral("insert into AppGroupAction (gName, mName, aName, fName) values (%1,%2,%3,%4)")
                   .arg(g, data::QuotedStr(w.command), data::QuotedStr(w.action), data::QuotedStr(w.form));
    }
    return out;
}

} // namespace jxc::admin
