/*
 * Holds the fixed table of menu commands: for each menu name, how its form opens, the range dialog
 * shown first, the form class, the caption and an optional dialog key. buildMap turns the table
 * into Command values once, and commandMap keeps them in a function-local static. findCommand
 * indexes them by menu name, with pointers into that const vector. actionCatalogueEntries lists
 * the master-data commands with their form stems, for the action catalogue.
 */
#include "app/CommandMap.h"

#include <QHash>

namespace jxc::app {

// Drops one leading 'T', so "TfrmKh" becomes "frmKh". A name without it is returned unchanged, and
// an empty form stays empty.
QString Command::formComponentName() const
{
    return form.startsWith(QLatin1Char('T')) ? form.mid(1) : form;
}

// Drops the first three characters of the menu name, whatever they are, so "mnuXsdd" gives "Xsdd".
// The stem can differ from the form, whose class here is TfrmXsddzb.
QString Command::stem() const
{
    return menu.mid(3);
}

namespace {

// One table line. key defaults to "", so only the ageing-analysis rows give a fifth value.
struct Row {
    const char *menu;
    OpenWay way;
    const char *dialog;
    const char *form;
    const char *caption;
    const char *key = "";
};

// Single-letter aliases keep the table lines short and aligned. Window and Nothing are written out
// in full where they are used.
constexpr OpenWay C = OpenWay::Child;
constexpr OpenWay R = OpenWay::Range;
constexpr OpenWay M = OpenWay::Modal;
constexpr OpenWay D = OpenWay::Dialog;

// clang-format off
const Row rows[] = {
    // 资料
    {"mnuDq",         C, "", "TfrmDq",         "地区资料"},
    {"mnuKh",         C, "", "TfrmKh",         "客户资料"},
    {"mnuGys",        C, "", "TfrmGys",        "供应商资料"},
    {"mnuZh",         C, "", "TfrmZh",         "帐户资料"},
    {"mnuSfkfs",      C, "", "TfrmSfkfs",      "收付款方式"},
    {"mnuSrzclb",     C, "", "TfrmSrzclb",     "收入支出类别"},
    {"mnuCk",         C, "", "TfrmCk",         "仓库资料"},
    {"mnuHplb",       C, "", "TfrmHplb",       "货品类别"},
    {"mnuSjzlZl",     C, "", "TfrmSjzlZl",     "售价种类"},
    {"mnuHphsfs",     C, "", "TfrmHphsff",     "货品核算方法"},
    {"mnuHp",         C, "", "TfrmHp",         "货品资料"},
    {"mnuQtkcbdlx",   C, "", "TfrmQtkcbdlx",   "其它库存变动类型"},
    {"mnuBm",         C, "", "TfrmBm",         "部门资料"},
    {"mnuYglb",       C, "", "TfrmYglb",       "员工类别"},
    {"mnuYg",         C, "", "TfrmYg",         "员工资料"},
    // 销售
    {"mnuXsdd",       C, "", "TfrmXsddzb",     "销售订单总表"},
    {"mnuXskd",       C, "", "TfrmXskdzb",     "销售开单总表"},
    {"mnuXssk",       C, "", "TfrmXsskzb",     "销售收款单总表"},
    {"mnuXsth",       C, "", "TfrmXsthzb",     "销售退货单总表"},
    {"mnuBbKhLsz",    R, "TfrmKhRqd", "TfrmBbKhLsz",    "客户流水帐"},
    {"mnuBbXsMlAdjs", R, "TfrmRqdsz", "TfrmBbXsMlAdjs", "销售毛利按单计算"},
    {"mnuBbXsddQk",   R, "TfrmRqdsz", "TfrmBbXsddQk",   "销售订单执行情况"},
    {"mnuBbXsMsdj",   R, "TfrmRqdsz", "TfrmBbXsMsdj",   "销售未收单据列表(不含销售退货)"},
    {"mnuCqYsk",      C, "",          "TfrmBbCqYsk",    "超期应收款"},
    {"mnuJdqYsk",     R, "TfrmJdqSz", "TfrmBbJdqYsk",   "将到期应收款"},
    // 采购
    {"mnuCgdd",       C, "", "TfrmCgddzb",     "采购订单总表"},
    {"mnuCgsh",       C, "", "TfrmCgshzb",     "采购收货单总表"},
    {"mnuCgfk",       C, "", "TfrmCgfkzb",     "采购付款单总表"},
    {"mnuCgth",       C, "", "TfrmCgthzb",     "采购退货单总表"},
    {"mnuBbGysLsz",   R, "TfrmGysRqd", "TfrmBbGysLsz",  "供应商流水帐"},
    {"mnuBbCgddQk",   R, "TfrmRqdsz",  "TfrmBbCgddQk",  "采购订单执行情况"},
    {"mnuBbCgMfdj",   R, "TfrmRqdsz",  "TfrmBbCgMfdj",  "采购未付单据列表(不含采购退货)"},
    {"mnuCqYfk",      C, "",           "TfrmBbCqYfk",   "超期应付款"},
    {"mnuJdqYfk",     R, "TfrmJdqSz",  "TfrmBbJdqYfk",  "将到期应付款"},
    // 仓库
    {"mnuLl",         C, "", "TfrmLlzb",       "领料单总表"},
    {"mnuTl",         C, "", "TfrmTlzb",       "退料单总表"},
    {"mnuCpjc",       C, "", "TfrmCpjczb",     "产品进仓单总表"},
    {"mnuKcpd",       C, "", "TfrmKcpdzb",     "库存盘点单总表"},
    {"mnuChtj",       C, "", "TfrmChtjzb",     "存货调价单总表"},
    {"mnuCkdb",       C, "", "TfrmCkdbzb",     "仓库调拨单总表"},
    {"mnuQtkcbd",     C, "", "TfrmQtkcbdzb",   "其它库存变动总表"},
    {"mnuBbCkLsz",    R, "TfrmCkRqd", "TfrmBbCkLsz", "仓库流水帐"},
    {"mnuBbKcCwb",    C, "",          "TfrmBbHpCwb", "货品仓位表"},
    {"mnuFckcb",      OpenWay::Nothing, "", "", ""},
    // 收支
    {"mnuFykz",       C, "", "TfrmFykzzb",     "费用开支总表"},
    {"mnuQtsr",       C, "", "TfrmQtsrzb",     "其它收入总表"},
    {"mnuYhckqk",     C, "", "TfrmYhckqk",     "银行存款/取款"},
    {"mnuBbSzLsz",    R, "TfrmRqdsz", "TfrmBbSzLsz", "收支流水帐"},
    // 帐簿
    {"mnuBbCkkcHz",   R, "TfrmCkRqd",   "TfrmBbCkkcHz", "库存总帐"},
    {"mnuBbCkkcMx",   M, "TfrmCkHpRqd", "TfrmBbCkkcMx", "库存明细表"},
    {"mnuBbYskZb",    R, "TfrmRqdsz",   "TfrmBbYskZb",  "应收款总帐"},
    {"mnuBbYskMx",    M, "TfrmKhRqd",   "TfrmBbYskMx",  "应收款明细帐"},
    {"mnuBbYfkZb",    R, "TfrmRqdsz",   "TfrmBbYfkZb",  "应付款总帐"},
    {"mnuBbYfkMx",    M, "TfrmGysRqd",  "TfrmBbYfkMx",  "应付款明细帐"},
    {"mnuBbXjyhHz",   R, "TfrmRqdsz",   "TfrmBbXjyhHz", "现金银行总帐"},
    // 报表: 销售报表
    {"mnuBbKhXsHz",   R, "TfrmRqdsz",   "TfrmBbKhXsHz",   "客户销售汇总表"},
    {"mnuBbKhXsMx",   M, "TfrmKhRqd",   "TfrmBbKhXsMx",   "客户销售明细表"},
    {"mnuBbHpXsHz",   R, "TfrmRqdsz",   "TfrmBbHpXsHz",   "货品销售汇总表"},
    {"mnuBbHpXsMx",   M, "TfrmHpRqd",   "TfrmBbHpXsMx",   "货品销售明细表"},
    {"mnuBbDqXsHz",   R, "TfrmRqdsz",   "TfrmBbDqXsHz",   "地区销售汇总表"},
    {"mnuBbDqXsMx",   M, "TfrmDqRqd",   "TfrmBbDqXsMx",   "地区销售明细表"},
    {"mnuBbHplbXsHz", R, "TfrmRqdsz",   "TfrmBbHplbXsHz", "货品类别销售汇总表"},
    {"mnuBbHplbXsMx", M, "TfrmHplbRqd", "TfrmBbHplbXsMx", "货品类别销售明细表"},
    {"mnuBbYwyXsHz",  R, "TfrmRqdsz",   "TfrmBbYwyXsHz",  "业务员销售汇总表"},
    {"mnuBbYwyXsMx",  M, "TfrmYwyRqd",  "TfrmBbYwyXsMx",  "业务员销售明细表"},
    {"mnuBbYwyYjtj",  R, "TfrmRqdsz",   "TfrmBbYwyYjtj",  "业务员业绩统计"},
    {"mnuBbHpXsMlHz", R, "TfrmRqdsz",   "TfrmBbHpXsMlHz", "销售毛利汇总表(不含税价)"},
    {"mnuBbHpXsMlMx", M, "TfrmHpRqd",   "TfrmBbHpXsMlMx", "销售毛利明细表(不含税价)"},
    {"mnuBbXsNb",     R, "TfrmNdsz",    "TfrmBbXsMlNb",   "销售毛利年表(不含税价)"},
    // 报表: 采购报表
    {"mnuBbGysGhHz",  R, "TfrmRqdsz",   "TfrmBbGysGhHz",  "供应商供货汇总表"},
    {"mnuBbGysGhMx",  M, "TfrmGysRqd",  "TfrmBbGysGhMx",  "供应商供货明细表"},
    {"mnuBbHpCgHz",   R, "TfrmRqdsz",   "TfrmBbHpCgHz",   "货品采购汇总表"},
    {"mnuBbHpCgMx",   M, "TfrmHpRqd",   "TfrmBbHpCgMx",   "货品采购明细表"},
    {"mnuBbYwyCgHz",  R, "TfrmRqdsz",   "TfrmBbYwyCgHz",  "业务员采购汇总表"},
    {"mnuBbYwyCgMx",  M, "TfrmYwyRqd",  "TfrmBbYwyCgMx",  "业务员采购明细表"},
    // 报表: 帐龄分析
    {"mnuBbYskZlfx",  R, "TfrmZlfxSz",    "TfrmBbYskZlfx", "应收款帐龄分析",   "ZLFXSZ_YSK"},
    {"mnuBbYskZlMx",  M, "TfrmZlfxKhSz",  "TfrmBbYskZlMx", "应收款帐龄明细表", "ZLFXSZ_YSK"},
    {"mnuBbYfkZlfx",  R, "TfrmZlfxSz",    "TfrmBbYfkZlfx", "应付款帐龄分析",   "ZLFXSZ_YFK"},
    {"mnuBbYfkZlMx",  M, "TfrmZlfxGysSz", "TfrmBbYfkZlMx", "应付款帐龄明细表", "ZLFXSZ_YFK"},
    // 报表: 收支报表 and the two commands after them
    {"mnuBbSzHz",     R, "TfrmRqdsz",   "TfrmBbSzHz",  "费用开支及其它收入汇总表"},
    {"mnuBbSzMx",     M, "TfrmSzlbRqd", "TfrmBbSzMx",  "费用开支及其它收入明细表"},
    {"mnuYyLrb",      R, "TfrmNdsz",    "TfrmBbYyLrb", "营业利润一览表(不含税价)"},
    {"mnuBbRqLsz",    R, "TfrmRqdsz",   "TfrmBbRqLsz", "日期流水帐"},
    // The report centre: a handler without a menu item.
    {"mnuBbzx",       C, "", "TfrmBbzx", "报表中心"},
    // 文件 and 工具
    {"mnuRestore",    D, "", "TDatareForm",    "数据库还原"},
    {"mnuOption",     D, "", "TfrmSysOption",  "系统设置"},
    {"mnuUserOption", D, "", "TfrmUserOption", "我的设置"},
    {"mnuPopedom",    C, "", "TfrmPopedom",    "权限分配"},
    {"mnuUser",       C, "", "TfrmUser",       "用户管理"},
    {"mnuPassword",   D, "", "TfrmPassword",   "更改密码"},
    {"mnuLog",        C, "", "TfrmLog",        "操作日志"},
    {"mnuSetIcon",    D, "", "TfrmSetIcon",    "图标设置"},
    {"mnuDesktop",    C, "", "TfrmDesktop",    "桌面布局"},
    {"mnuCalendar",   OpenWay::Window, "", "TfrmWnl", "万年历"},
};
// clang-format on

std::vector<Command> buildMap()
{
    std::vector<Command> out;
    out.reserve(std::size(rows));
    // The names are ASCII and read as Latin-1, while captions hold Chinese text and are read as
    // UTF-8.
    for (const Row &r : rows) {
        Command c;
        c.menu = QString::fromLatin1(r.menu);
        c.way = r.way;
        c.dialog = QString::fromLatin1(r.dialog);
        c.form = QString::fromLatin1(r.form);
        c.formCaption = QString::fromUtf8(r.caption);
        c.dialogKey = QString::fromLatin1(r.key);
        // Every command logs its opening except mnuDesktop, and only mnuRestore warns first.
        c.logsOpening = c.menu != QLatin1String("mnuDesktop");
        c.warnsFirst = c.menu == QLatin1String("mnuRestore");
        out.push_back(c);
    }
    return out;
}

} // namespace

const std::vector<Command> &commandMap()
{
    // The map is built on first use and never changes afterwards. That keeps stable the pointers
    // that findCommand hands out into it.
    static const std::vector<Command> map = buildMap();
    return map;
}

const Command *findCommand(const QString &menuName)
{
    // The index is built on first call. If two commands shared a menu name, QHash::insert would
    // keep the later one.
    static const QHash<QString, const Command *> index = [] {
        QHash<QString, const Command *> h;
        for (const Command &c : commandMap())
            h.insert(c.menu, &c);
        return h;
    }();
    // An unknown menu name gives nullptr, and callers such as appTxt skip it.
    return index.value(menuName, nullptr);
}

const std::vector<ActionCatalogueEntry> &actionCatalogueEntries()
{
    static const std::vector<ActionCatalogueEntry> entries = [] {
        // Each master-data command has exactly one stem, equal to its menu name without "mnu". The
        // third member stays empty, so appActionRows reads no extra pairs for these entries.
        static const char *const pairs[][2] = {
            {"mnuDq", "Dq"},         {"mnuKh", "Kh"},         {"mnuGys", "Gys"}, {"mnuZh", "Zh"},
            {"mnuSfkfs", "Sfkfs"},   {"mnuSrzclb", "Srzclb"}, {"mnuCk", "Ck"},   {"mnuHplb", "Hplb"},
            {"mnuSjzlZl", "SjzlZl"}, {"mnuHp", "Hp"},         {"mnuBm", "Bm"},   {"mnuYglb", "Yglb"},
            {"mnuYg", "Yg"},
        };
        std::vector<ActionCatalogueEntry> out;
        for (const auto &p : pairs)
            out.push_back({QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), QString()});
        return out;
    }();
    return entries;
}

} // namespace jxc::app
