// The forms' writes, form by form. Helpers give the shapes that recur: a master list
// with its edit dialog, a document list with its entry form.
#include "schema/FormWrites.h"

namespace jxc::schema {

namespace {

// The list window's edit dialog adds, changes and deletes rows of its table.
TableWrite edited(const char *table)
{
    return {table, "aNew", "aModify", "aDel"};
}

FormWrites masterList(const char *form, const char *command, const char *table)
{
    return {form, command, {edited(table)}};
}

// A document list deletes the row of its focused grid, header or line (and sets the
// header's total to its remaining lines in the same call); its entry form
// saves the header and the lines. Lines are added with "增加项目" or while a new
// document is entered, and removed singly or with the whole document.
void document(std::vector<FormWrites> &out, const char *command, const char *list, const char *entry,
              const char *header, const char *lines, std::vector<TableWrite> entryExtra = {})
{
    out.push_back({list, command, {{header, nullptr, "aDel", "aDel"}, {lines, nullptr, nullptr, "aDel"}}});
    std::vector<TableWrite> writes{{header, "aNew", "aSave", "aDel"}, {lines, "aInsert;aNew", "aSave", "aDelete;aDel"}};
    writes.insert(writes.end(), entryExtra.begin(), entryExtra.end());
    out.push_back({entry, command, std::move(writes)});
}

std::vector<FormWrites> build()
{
    std::vector<FormWrites> out;

    // 资料: the master files. The goods dialog also writes each item's opening stock and
    // prices, and a new item's starting purchase prices by a statement after the insert;
    // deleting goods or a price level deletes their stock and price rows with them.
    out.push_back(masterList("frmDq", "mnuDq", "DQ"));
    out.push_back(masterList("frmKh", "mnuKh", "KH"));
    out.push_back(masterList("frmGys", "mnuGys", "GYS"));
    out.push_back(masterList("frmZh", "mnuZh", "ZH"));
    out.push_back(masterList("frmSfkfs", "mnuSfkfs", "SFKFS"));
    out.push_back(masterList("frmSrzclb", "mnuSrzclb", "SRZCLB"));
    out.push_back(masterList("frmCk", "mnuCk", "CK"));
    out.push_back(masterList("frmHplb", "mnuHplb", "HPLB"));
    out.push_back({"frmSjzlZl", "mnuSjzlZl", {edited("SJZL"), {"HPSJ", nullptr, nullptr, "aDel"}}});
    out.push_back(masterList("frmHphsff", "mnuHphsfs", "HPHSFF"));
    out.push_back({"frmHp", "mnuHp",
                   {{"HP", "aNew", "aNew;aModify", "aDel"}, {"HPKC", "aNew;aModify", "aModify", "aDel"},
                    {"HPSJ", "aNew;aModify", "aModify", "aDel"}}});
    out.push_back(masterList("frmQtkcbdlx", "mnuQtkcbdlx", "QTKCBDLX"));
    out.push_back(masterList("frmBm", "mnuBm", "BM"));
    out.push_back(masterList("frmYglb", "mnuYglb", "YGLB"));
    out.push_back(masterList("frmYg", "mnuYg", "YG"));

    // Lookups whose buttons add, change and delete master rows from inside a document.
    out.push_back({"frmGysHelp", "mnuCgdd;mnuCgsh;mnuCgfk;mnuCgth", {{"GYS", "btnNew", "btnModify", "btnDel"}}});
    out.push_back({"frmSrzclbHelp", "mnuFykz;mnuQtsr", {{"SRZCLB", "btnNew", "btnModify", "btnDel"}}});

    // 销售, 采购
    document(out, "mnuXsdd", "frmXsddzb", "frmXsdd", "XSDDZB", "XSDD");
    document(out, "mnuXskd", "frmXskdzb", "frmXskd", "XSKDZB", "XSKD");
    document(out, "mnuXssk", "frmXsskzb", "frmXssk", "XSSKZB", "XSSK");
    document(out, "mnuXsth", "frmXsthzb", "frmXSth", "XSTHZB", "XSTH");
    document(out, "mnuCgdd", "frmCgddzb", "frmCgdd", "CGDDZB", "CGDD");
    document(out, "mnuCgsh", "frmCgshzb", "frmCgsh", "CGSHZB", "CGSH");
    document(out, "mnuCgfk", "frmCgfkzb", "frmCgfk", "CGFKZB", "CGFK");
    document(out, "mnuCgth", "frmCgthzb", "frmCgth", "CGTHZB", "CGTH");

    // 仓库: a change of a line's price reprices its returns at once; the return process
    // keeps the returns and the returned quantity of the change's lines.
    document(out, "mnuLl", "frmLlzb", "frmLl", "LLZB", "LL");
    document(out, "mnuTl", "frmTlzb", "frmTl", "TLZB", "TL");
    document(out, "mnuCpjc", "frmCpjczb", "frmCpjc", "CPJCZB", "CPJC");
    document(out, "mnuKcpd", "frmKcpdzb", "frmKcpd", "KCPDZB", "KCPD");
    document(out, "mnuChtj", "frmChtjzb", "frmChtj", "CHTJZB", "CHTJ");
    document(out, "mnuCkdb", "frmCkdbzb", "frmCkdb", "CKDBZB", "CKDB");
    document(out, "mnuQtkcbd", "frmQtkcbdzb", "frmQtkcbd", "QTKCBDZB", "QTKCBD", {{"THGC", nullptr, "", nullptr}});
    out.push_back({"frmThgc", "mnuQtkcbd",
                   {{"THGC", "aInsert;aNew;aThgc", "aSave", "aDelete;aDel"}, {"QTKCBD", nullptr, "aSave", nullptr}}});

    // 收支
    document(out, "mnuFykz", "frmFykzzb", "frmFykz", "FYKZZB", "FYKZ");
    document(out, "mnuQtsr", "frmQtsrzb", "frmQtsr", "QTSRZB", "QTSR");
    out.push_back(masterList("frmYhckqk", "mnuYhckqk", "YHCKQK"));

    // 工具: users, groups and their rights, the log, desktops and icons.
    out.push_back(masterList("frmUser", "mnuUser", "AppUser"));
    out.push_back({"frmPopedom", "mnuPopedom",
                   {edited("AppUserGroup"), {"AppGroupMenu", "", nullptr, ""}, {"AppGroupAction", "", nullptr, ""}}});
    out.push_back({"frmLog", "mnuLog", {{"AppLog", nullptr, nullptr, "aDel"}}});
    out.push_back({"frmDesktop", "mnuDesktop",
                   {edited("AppGroupDesktopClass"), {"AppGroupDesktop", "", nullptr, ""}}});
    out.push_back({"frmSetIcon", "mnuSetIcon", {{"AppMenuIcon", "", nullptr, ""}}});

    // Administration: renaming or deleting a group carries its users, desktop pages and
    // their commands along in the same transaction.
    out.push_back({"frmPopedom", "mnuPopedom",
                   {{"AppUser", nullptr, "aModify", nullptr},
                    {"AppGroupDesktopClass", nullptr, "aModify", "aDel"},
                    {"AppGroupDesktop", nullptr, "aModify", "aDel"},
                    {"AppGroupMenu", nullptr, "aModify", nullptr},
                    {"AppGroupAction", nullptr, "aModify", nullptr}}});

    // What every user's session writes: the log-in and opening rows and the usage
    // counts of the main window, and the per-user settings of the shared tool dialogs
    // (filter items, sort orders, default dates) and the shared remembered values.
    out.push_back({"frmMain", "", {{"AppLog", "", nullptr, nullptr}, {"AppInCommonUse", "", "", nullptr}}});
    out.push_back({"frmFilter", "", {{"AppFilter", "", "", ""}}});
    out.push_back({"frmSetSort", "", {{"AppSort", "", "", ""}}});
    out.push_back({"frmSetDate", "", {{"AppDate", "", "", ""}}});
    out.push_back({"frmSelect", "", {{"AppSelect", "", "", ""}}});
    // Every user keeps his own settings; those of the whole system (uID 0) go through
    // 系统设置 (the row check in server/net/Rights.cpp tells the two apart).
    out.push_back({"frmUserOption", "", {{"AppOption", "", "", ""}}});
    out.push_back({"frmSysOption", "mnuOption", {{"AppOption", "", "", ""}}});
    return out;
}

} // namespace

const char *TableWrite::actionsFor(WriteKind kind) const
{
    switch (kind) {
    case WriteKind::Insert: return insert;
    case WriteKind::Update: return update;
    case WriteKind::Delete: return remove;
    }
    return nullptr;
}

const std::vector<FormWrites> &formWrites()
{
    static const std::vector<FormWrites> forms = build();
    return forms;
}

const std::vector<UserOwnedTable> &userOwnedTables()
{
    static const std::vector<UserOwnedTable> tables{
        {"AppSort", "uID"}, {"AppFilter", "uID"}, {"AppDate", "uId"}, {"AppInCommonUse", "uID"}};
    return tables;
}

QStringList splitNames(const char *list)
{
    QStringList out;
    for (const QString &part : QString::fromLatin1(list).split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

} // namespace jxc::schema
