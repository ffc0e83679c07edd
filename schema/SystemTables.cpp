// The App... tables: users and groups, the operation log, the command and
// action catalogues with the groups' rights, desktops, and each user's
// remembered settings. Widths the client does not fix are kDatabaseWidth.
#include "schema/ColumnBuilders.h"

namespace jxc::schema {

using namespace build;

void addSystemTables(std::vector<Table> &out)
{
    // The SYS row is inserted without ID at first start; the store numbers it.
    out.push_back({"AppUser",
                   "用户",
                   {integer("ID"), text("uCode", 8, "用户代码"), text("uName", 20, "用户名称"),
                    text("gName", 20, "组别"), dbText("uPassword")}, // empty, or a salted one-way hash
                   {"ID"},
                   {unique({"uCode"}), index({"gName"})}});

    out.push_back(
        {"AppUserGroup", "用户组别", {text("gName", 20, "用户组别"), text("gMemo", 200)}, {"gName"}, {}});

    out.push_back({"AppMenu",
                   "菜单命令",
                   {text("mName", 30), text("mCaption", 50, "项目"), integer("mLevel"), integer("mIndex"),
                    yesNo("mIsParent")},
                   {"mName"},
                   {index({"mIndex"})}});

    out.push_back({"AppAction",
                   "窗体操作",
                   {dbText("mName"), dbText("fName"), dbText("aName"), dbText("aCaption"), integer("aIndex")},
                   {},
                   {index({"mName"}), index({"aIndex"})}});

    out.push_back(
        {"AppGroupMenu", "组别命令权限", {text("gName", 20), text("mName", 30)}, {"gName", "mName"}, {}});

    // A row withholds one action of one form from the group.
    out.push_back({"AppGroupAction",
                   "组别禁用操作",
                   {text("gName", 20), dbText("mName"), dbText("aName"), dbText("fName")},
                   {"gName", "mName", "aName", "fName"},
                   {}});

    out.push_back({"AppInCommonUse",
                   "常用命令",
                   {integer("uID"), text("mName", 30), integer("UseCount")},
                   {"uID", "mName"},
                   {}});

    out.push_back({"AppMenuIcon", "命令图标", {text("mName", 30), dbText("mIcon")}, {"mName"}, {}});

    out.push_back({"AppGroupDesktopClass",
                   "桌面类别",
                   {text("gName", 20), text("cName", 30, "桌面类别")},
                   {"gName", "cName"},
                   {}});

    out.push_back({"AppGroupDesktop",
                   "桌面命令",
                   {text("gName", 20), text("cName", 30), text("mName", 30)},
                   {"gName", "cName", "mName"},
                   {}});

    out.push_back({"AppLog",
                   "操作日志",
                   {text("uName", 20, "用户名称"), text("cName", 20, "工作站名称"), text("CZ", 30, "操作"),
                    date("RQ", "日期"), text("SJ", 5, "时间")},
                   {},
                   {index({"RQ"})}});

    // Settings: one row per user (uID) and name; uID 0 holds those of the whole system.
    out.push_back({"AppOption",
                   "设置",
                   {integer("uID"), text("oName", 30), text("oValue", 250)},
                   {"uID", "oName"},
                   {}});

    // Shared by all users.
    out.push_back({"AppSelect",
                   "录入备选值",
                   {text("DATASET", 20), text("FIELDNAME", 20), memo("DATASELECT"), yesNo("AUTOUPDATE"),
                    integer("DefaultRow")},
                   {"DATASET", "FIELDNAME"},
                   {}});

    // SETDATE is 0 (1899-12-30) until a date is entered.
    out.push_back(
        {"AppDate",
         "缺省日期",
         {integer("uId"), dbText("DATASET"), dbText("FIELDNAME"), date("SETDATE"), integer("DEFAULDATE")},
         {"uId", "DATASET", "FIELDNAME"},
         {}});

    // FormCaption holds the form's component name, so renaming a caption keeps the settings.
    out.push_back({"AppFilter",
                   "查询条件",
                   {integer("uID"), dbText("FormCaption"), dbText("FieldCaption"), integer("FieldIndex"),
                    dbText("Bjfs"), integer("UseCount")},
                   {"uID", "FormCaption", "FieldCaption"},
                   {}});

    out.push_back({"AppSort",
                   "排序方式",
                   {integer("uID"),
                    dbText("FormCaption"), // form name followed by grid name
                    dbText("iFields"), dbText("iDescFields"), dbText("iCaption")},
                   {"uID", "FormCaption"},
                   {}});
}

} // namespace jxc::schema
