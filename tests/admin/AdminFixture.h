#pragma once
// The masters' fixture (in-process server, data module, answered message boxes)
// with the administration's rows: groups, users, a few commands and actions.

#include "../masters/MastersFixture.h"

namespace jxc::test {

// Commands: 资料 (a submenu) with 客户资料 and 地区资料, and 权限分配; 客户资料's
// form offers 增加 and 删除. Group A holds 客户资料 and 权限分配 and is denied
// 删除 of 客户资料; group B holds nothing.
inline QStringList adminRows()
{
    return {
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuZl', '资料', 0, 1, true)",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuKh', '客户资料', 1, 2, false)",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuDq', '地区资料', 1, 3, false)",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuPopedom', '权限分配', 0, 4, false)",
        "insert into AppAction (mName, fName, aName, aCaption, aIndex) values ('mnuKh', 'frmKh', 'aNew', '增加', 1)",
        "insert into AppAction (mName, fName, aName, aCaption, aIndex) values ('mnuKh', 'frmKh', 'aDel', '删除', 2)",
        "insert into AppUserGroup (gName, gMemo) values ('A', '')",
        "insert into AppUserGroup (gName, gMemo) values ('B', '')",
        "insert into AppGroupMenu (gName, mName) values ('A', 'mnuKh')",
        "insert into AppGroupMenu (gName, mName) values ('A', 'mnuPopedom')",
        "insert into AppGroupAction (gName, mName, aName, fName) values ('A', 'mnuKh', 'aDel', 'frmKh')",
        "insert into AppUser (ID, uCode, uName, gName) values (2, 'U1', '张三', 'A')",
    };
}

// Logs the fixture's session in as another user and makes him the current user.
inline void loginAs(MastersFixture &f, const QString &code, const QString &password = QString())
{
    const LoginResult login = f.service->login(code, password, QStringLiteral("test"));
    QVERIFY2(login.status == LoginResult::Ok, qPrintable(code));
    app::CurrentUser &user = app::currentUser();
    user.ID = login.id;
    user.uCode = login.code;
    user.uName = login.name;
    user.gName = login.group;
}

} // namespace jxc::test
