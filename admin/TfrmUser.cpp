// "用户管理": the user list and its dialog. The administrator's row is neither
// changed nor deleted here; a user is put only into a group whose rights are
// within the current user's own. The password column never reaches the client:
// the server leaves it out of every query and keeps it through a rename.

#include "admin/GrantRules.h"
#include "admin/QueryRows.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/MasterLists.h"
#include "masters/TfrmComEdit.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QRegularExpressionValidator>

namespace jxc::admin {

namespace {

using masters::EditKind;

const masters::ListConfig kUser{"TfrmUser", "用户管理", "AppUser", {{"uCode"}, {"uName"}, {"gName"}}, "", "",
                              "TfrmUserEdit"};
const masters::EditLayout kUserEdit{"TfrmUserEdit", "用户管理", "AppUser",
                                    {{"uCode", "用户代码"},
                                     {"uName", "用户名称"},
                                     {.field = "gName", .label = "组别", .kind = EditKind::Combo}},
                                    1, "gName"};

class TfrmUser : public masters::TfrmMasterFile {
public:
    using TfrmMasterFile::TfrmMasterFile;

    void aModifyExecute() override
    {
        if (!refusedForAdministrator(QStringLiteral("不能修改 'SYS - 管理员' 的资料!")))
            TfrmMasterFile::aModifyExecute();
    }
    void aDelExecute() override
    {
        if (!refusedForAdministrator(QStringLiteral("不能删除 'SYS - 管理员' 的资料!")))
            TfrmMasterFile::aDelExecute();
    }

private:
    bool refusedForAdministrator(const QString &message)
    {
        if (!MainDataSet || !MainDataSet->isActive() || MainDataSet->isEmpty())
            return false;
        if (MainDataSet->fieldByName(QStringLiteral("uCode")).asString().trimmed().toUpper()
            != QLatin1String("SYS"))
            return false;
        MessageBox::warning(this, message, QStringLiteral("用户管理"));
        return true;
    }
};

class TfrmUserEdit : public masters::TfrmComEdit {
public:
    using TfrmComEdit::TfrmComEdit;

    void FormShow() override
    {
        fillGroups();
        TfrmComEdit::FormShow();
    }
    void dsOnNewRecord(data::DataSet &dataSet) override
    {
        TfrmComEdit::dsOnNewRecord(dataSet);
        if (!m_groups.isEmpty())
            dataSet.fieldByName(QStringLiteral("gName")).setValue(m_groups.first());
    }

private:
    // The groups the current user may assign, in the order read; only they can be chosen.
    void fillGroups()
    {
        auto *combo = qobject_cast<QComboBox *>(control(QStringLiteral("gName")));
        if (!combo)
            return;
        combo->setMaxVisibleItems(15);
        m_groups.clear();
        for (const QString &group : queryTexts(*dataModule(), QStringLiteral("select gName from AppUserGroup")))
            if (mayAssignGroup(*dataModule(), group))
                m_groups << group;
        combo->clear();
        combo->addItems(m_groups);
        QStringList escaped;
        for (const QString &group : m_groups)
            escaped << QRegularExpression::escape(group);
        combo->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")?")), combo));
    }

    QStringList m_groups;
};

} // namespace

JXC_REGISTER_FORMS(adminUsers)
{
    app::FormRegistry::instance().add<TfrmUser>(QStringLiteral("TfrmUser"), [](const app::FormContext &c) {
        return new TfrmUser(c, kUser);
    });
    app::FormRegistry::instance().add<TfrmUserEdit>(QStringLiteral("TfrmUserEdit"), [](const app::FormContext &c) {
        return new TfrmUserEdit(c.data, kUserEdit, c.parent);
    });
}

} // namespace jxc::admin
