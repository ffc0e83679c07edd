// "用户组别": adds or renames a group. A rename carries the group's users,
// rights and desktop pages along, in the one transaction of the save.

#include "admin/GrantRules.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/SqlLiterals.h"
#include "masters/TfrmComEdit.h"
#include "widgets/ErrorHandler.h"

namespace jxc::admin {

namespace {

const masters::EditLayout kUserGroupEdit{"TfrmUserGroupEdit", "用户组别", "AppUserGroup", {{"gName", "用户组别"}}, 1,
                                         "gName"};

// Every table that names a group.
const char *const kGroupTables[] = {"AppUserGroup",  "AppUser", "AppGroupMenu", "AppGroupAction",
                                    "AppGroupDesktopClass", "AppGroupDesktop"};

class TfrmUserGroupEdit : public masters::TfrmComEdit {
public:
    using TfrmComEdit::TfrmComEdit;

    bool SaveChanges() override
    {
        data::DataSet *ds = dataSet();
        const QString oldName = OldValue(QStringLiteral("gName")).toString();
        const QString newName = ds ? ds->fieldByName(QStringLiteral("gName")).asString() : QString();
        if (EditMode != QLatin1String("M") || oldName.isEmpty() || oldName == newName)
            return TfrmComEdit::SaveChanges();
        QStringList statements;
        for (const char *table : kGroupTables)
            statements << QStringLiteral("update %1 set gName = %2 where gName = %3")
                              .arg(QString::fromLatin1(table), data::QuotedStr(newName), data::QuotedStr(oldName));
        try {
            executeAll(*dataModule(), statements);
        } catch (...) {
            // Shown once; the dialog stays with the name typed.
            ErrorHandler::handle(std::current_exception());
            return false;
        }
        ds->cancelUpdates();
        ds->refresh();
        ds->locate(QStringLiteral("gName"), {newName}, true);
        return true;
    }
};

} // namespace

JXC_REGISTER_FORMS(adminUserGroupEdit)
{
    app::FormRegistry::instance().add<TfrmUserGroupEdit>(QStringLiteral("TfrmUserGroupEdit"), [](const app::FormContext &c) {
        return new TfrmUserGroupEdit(c.data, kUserGroupEdit, c.parent);
    });
}

} // namespace jxc::admin
