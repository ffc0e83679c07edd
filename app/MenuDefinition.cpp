/*
 * Describes the menu bars as MenuItemDef trees, built by small helpers that set the name, caption,
 * shortcut, hidden flag and children. frameMenuBar returns the frame's four menus. mainMenuBar
 * splices seven business menus after the first menu. It then applies a table of caption and hiding
 * changes, finding each target by a depth-first name search, and inserts one extra command next to
 * mnuOption. The lookups return the first match in depth-first order. The always-visible list and
 * the never-filtered test are read by the permission code in MenuBar.cpp.
 */
#include "app/MenuDefinition.h"

#include <algorithm>

namespace jxc::app {

namespace {

// Names and shortcuts are read as Latin-1 and captions as UTF-8. Every item starts visible and
// without children.
MenuItemDef item(const char *name, const char *caption, const char *shortcut = "")
{
    return MenuItemDef{
        QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(shortcut), false, {}};
}

MenuItemDef hiddenItem(const char *name, const char *caption)
{
    MenuItemDef d = item(name, caption);
    d.hidden = true;
    return d;
}

// A separator is simply an item whose caption is "-", which is what isSeparator tests. Its name
// defaults to empty.
MenuItemDef separator(const char *name = "")
{
    return item(name, "-");
}

// hasItems tests for non-empty items, so a menu given an empty list would be built as a plain
// command.
MenuItemDef menu(const char *name, const char *caption, std::vector<MenuItemDef> items)
{
    MenuItemDef d = item(name, caption);
    d.items = std::move(items);
    return d;
}

// Returns a pointer into the vector. An insert into that vector afterwards can invalidate the
// pointer.
MenuItemDef *findMutable(std::vector<MenuItemDef> &items, const QString &name)
{
    for (MenuItemDef &d : items) {
        if (d.name == name) return &d;
        if (MenuItemDef *found = findMutable(d.items, name)) return found;
    }
    return nullptr;
}

// Returns the vector that holds the named item, so a caller can insert siblings beside it. For a
// top-level name it returns BAR itself.
std::vector<MenuItemDef> *parentOf(std::vector<MenuItemDef> &items, const QString &name)
{
    for (MenuItemDef &d : items) {
        if (d.name == name) return &items;
        if (auto *found = parentOf(d.items, name)) return found;
    }
    return nullptr;
}

// ---- the business menus of the application window ------------------------

MenuItemDef masterDataMenu()
{
    // Separators carry names such as LineZl1, so they can be found by name like any other item.
    return menu("mnuZlGl", "资料(&L)",
                {
                    item("mnuDq", "地区资料"),
                    item("mnuKh", "客户资料（必填）"),
                    item("mnuGys", "供应商资料"),
                    separator("LineZl1"),
                    item("mnuZh", "帐户资料"),
                    item("mnuSfkfs", "收付款方式"),
                    item("mnuSrzclb", "收入支出类别"),
                    separator("LineZl2"),
                    item("mnuCk", "仓库资料"),
                    item("mnuHplb", "货品类别"),
                    item("mnuSjzlZl", "售价种类"),
                    item("mnuHphsfs", "货品核算方式"),
                    item("mnuHp", "货品资料（必填）"),
                    item("mnuQtkcbdlx", "其它库存变动类型"),
                    separator("LineZl3"),
                    item("mnuBm", "部门资料"),
                    item("mnuYglb", "员工类别"),
                    item("mnuYg", "员工资料"),
                });
}

MenuItemDef salesMenu()
{
    // mnuBbXsMsdj is designed hidden, so the administrator never sees it. For other users,
    // filterItems sets its visibility from the grants like any other command.
    return menu("mnuXsGl", "销售(&X)",
                {
                    item("mnuXsdd", "销售订单"),
                    item("mnuXskd", "销售开单"),
                    item("mnuXssk", "销售收款"),
                    item("mnuXsth", "销售退货"),
                    separator("LineXs1"),
                    item("mnuBbKhLsz", "客户流水帐"),
                    item("mnuBbXsMlAdjs", "销售毛利按单计算"),
                    item("mnuBbXsddQk", "销售订单执行情况表"),
                    hiddenItem("mnuBbXsMsdj", "销售未收单据"),
                    item("mnuCqYsk", "超期应收款"),
                    item("mnuJdqYsk", "将到期应收款"),
                });
}

MenuItemDef purchaseMenu()
{
    return menu("mnuCgGl", "采购(&C)",
                {
                    item("mnuCgdd", "采购订单"),
                    item("mnuCgsh", "采购收货"),
                    item("mnuCgfk", "采购付款"),
                    item("mnuCgth", "采购退货"),
                    separator("LineCg1"),
                    item("mnuBbGysLsz", "供应商流水帐"),
                    item("mnuBbCgddQk", "采购订单执行情况表"),
                    item("mnuBbCgMfdj", "采购未付单据"),
                    item("mnuCqYfk", "超期应付款"),
                    item("mnuJdqYfk", "将到期应付款"),
                });
}

MenuItemDef stockMenu()
{
    return menu("mnuCkGl", "仓库(&K)",
                {
                    item("mnuLl", "领料"),
                    item("mnuTl", "退料"),
                    item("mnuCpjc", "产品进仓"),
                    item("mnuKcpd", "库存盘点"),
                    item("mnuChtj", "存货调价"),
                    item("mnuCkdb", "仓库调拨"),
                    item("mnuQtkcbd", "其它库存变动"),
                    separator("LineCk1"),
                    item("mnuBbCkLsz", "仓库流水帐"),
                    item("mnuBbKcCwb", "货品仓位表"),
                    item("mnuFckcb", "分仓库存表"),
                });
}

MenuItemDef cashMenu()
{
    return menu("mnuSzGl", "收支(&S)",
                {
                    item("mnuFykz", "费用开支"),
                    item("mnuQtsr", "其它收入"),
                    item("mnuYhckqk", "银行存款/取款"),
                    separator("LineSz1"),
                    item("mnuBbSzLsz", "收支流水帐"),
                });
}

MenuItemDef ledgerMenu()
{
    return menu("mnuZbGl", "帐簿(&Z)",
                {
                    item("mnuBbCkkcHz", "库存总帐"),
                    item("mnuBbCkkcMx", "库存明细帐"),
                    separator("LineZb1"),
                    item("mnuBbYskZb", "应收款总帐"),
                    item("mnuBbYskMx", "应收款明细帐"),
                    separator("LineZb2"),
                    item("mnuBbYfkZb", "应付款总帐"),
                    item("mnuBbYfkMx", "应付款明细帐"),
                    separator("LineZb3"),
                    item("mnuBbXjyhHz", "现金银行总帐"),
                    separator("mnuBbXjyhMx"),
                });
}

MenuItemDef reportMenu()
{
    // The nested menus' actions carry names such as mnuXsBb. Filtering recurses into them, and
    // repair hides a nested menu whose commands are all hidden.
    return menu("mnuBbGl", "报表(&R)",
                {
                    item("mnuBbzx", "报表中心"),
                    separator("LineBbzx"),
                    menu("mnuXsBb", "销售报表",
                         {
                             item("mnuBbKhXsHz", "客户销售汇总表"),
                             item("mnuBbKhXsMx", "客户销售明细表"),
                             separator("LineXsBb1"),
                             item("mnuBbHpXsHz", "货品销售汇总表"),
                             item("mnuBbHpXsMx", "货品销售明细表"),
                             separator("LineXsBb2"),
                             item("mnuBbDqXsHz", "地区销售汇总表"),
                             item("mnuBbDqXsMx", "地区销售明细表"),
                             separator("LineXsBb3"),
                             item("mnuBbHplbXsHz", "货品类别销售汇总表"),
                             item("mnuBbHplbXsMx", "货品类别销售明细表"),
                             separator("LineXsBb4"),
                             item("mnuBbYwyXsHz", "业务员销售汇总表"),
                             item("mnuBbYwyXsMx", "业务员销售明细表"),
                             item("mnuBbYwyYjtj", "业务员业绩统计"),
                             separator("LineXsBb5"),
                             item("mnuBbHpXsMlHz", "销售毛利汇总表"),
                             item("mnuBbHpXsMlMx", "销售毛利明细表"),
                             item("mnuBbXsNb", "销售毛利年报表"),
                         }),
                    menu("mnuCgBb", "采购报表",
                         {
                             item("mnuBbGysGhHz", "供应商供货汇总表"),
                             item("mnuBbGysGhMx", "供应商供货明细表"),
                             separator("LineCgBb1"),
                             item("mnuBbHpCgHz", "货品采购汇总表"),
                             item("mnuBbHpCgMx", "货品采购明细表"),
                             separator("LineCgBb2"),
                             item("mnuBbYwyCgHz", "业务员采购汇总表"),
                             item("mnuBbYwyCgMx", "业务员采购明细表"),
                         }),
                    menu("mnuZlfxBb", "帐龄分析",
                         {
                             item("mnuBbYskZlfx", "应收款帐龄分析"),
                             item("mnuBbYskZlMx", "应收款帐龄明细"),
                             separator("LineZlfx1"),
                             item("mnuBbYfkZlfx", "应付款帐龄分析"),
                             item("mnuBbYfkZlMx", "应付款帐龄明细"),
                         }),
                    menu("mnuSzBb", "收支报表",
                         {
                             item("mnuBbSzHz", "费用开支及其它收入汇总表"),
                             item("mnuBbSzMx", "费用开支及其它收入明细表"),
                         }),
                    separator("LineBb1"),
                    item("mnuYyLrb", "营业利润一览表"),
                    item("mnuBbRqLsz", "日期流水帐"),
                });
}

// A caption of "-" turns the item into a separator, because isSeparator tests the caption. With
// hide set, mnuBackup therefore becomes a hidden separator. A hide flag only ever sets hidden and
// never clears it.
struct ItemChange {
    const char *name;
    const char *caption; // nullptr: unchanged
    bool hide;
};

} // namespace

// Esc and F11 are the only shortcuts in this bar.
std::vector<MenuItemDef> frameMenuBar()
{
    return {
        menu("mnuFile", "文件(&F)",
             {
                 item("mnuBackup", "备份(&B)"),
                 item("mnuRestore", "恢复(&R)"),
                 separator("LineF1"),
                 item("mnuSjzl", "数据整理(&C)"),
                 separator("LineF2"),
                 item("mmuPrintSet", "打印设置(&S)"),
                 item("mnuChangUser", "更换操作员(&L)"),
                 item("mnuExit", "退出系统(&X)", "Esc"),
             }),
        menu("mnuWindow", "窗口(&W)",
             {
                 item("mnuToolBar", "工具条"),
                 item("mnuStatusBar", "状态条"),
                 separator("LineW1"),
                 item("mnuCascade", "层叠(&C)"),
                 item("mnuHorizontally", "平铺(&T)"),
                 item("mnuMinAll", "全部最小(&A)"),
                 item("mnuCloseAll", "全部关闭(&M)"),
             }),
        menu("mnuTools", "工具(&T)",
             {
                 item("mnuPopedom", "权限分配"),
                 item("mnuUser", "用户管理(&U)"),
                 item("mnuPassword", "更改密码(&P)"),
                 item("mnuLog", "操作日志"),
                 separator("LineT1"),
                 item("mnuSetIcon", "图标设置"),
                 item("mnuDesktop", "桌面布局"),
                 separator("LineT2"),
                 item("mnuCalendar", "万年历(&C)"),
                 item("mnuCalculator", "计算器(&A)", "F11"),
                 separator("LineT3"),
                 item("mnuOption", "选项(&O)..."),
             }),
        menu("mnuHelp", "帮助(&H)",
             {
                 item("mnuAbout", "关于系统(&A)..."),
             }),
    };
}

std::vector<MenuItemDef> mainMenuBar()
{
    std::vector<MenuItemDef> bar = frameMenuBar();

    // The business menus go between mnuFile and mnuWindow.
    const std::vector<MenuItemDef> business = {masterDataMenu(), salesMenu(),  purchaseMenu(), stockMenu(),
                                               cashMenu(),       ledgerMenu(), reportMenu()};
    // Inserting at position 1 gives the order mnuFile, the seven business menus, mnuWindow,
    // mnuTools, mnuHelp.
    bar.insert(bar.begin() + 1, business.begin(), business.end());

    // mnuHelp is a top-level menu, so its entry changes the menu's own title.
    static const ItemChange changes[] = {
        {"mnuBackup", "-", true},
        {"mnuRestore", "数据恢复(&R)", false},
        {"LineF1", nullptr, true},
        {"LineF2", nullptr, true},
        {"mmuPrintSet", "-", true},
        {"mnuChangUser", "-", true},
        {"mnuOption", "系统设置(&S)", false},
        {"mnuHelp", "联系我们(&H)", false},
        {"mnuAbout", "联系方式(&A)...", false},
    };
    for (const ItemChange &c : changes) {
        MenuItemDef *d = findMutable(bar, QString::fromLatin1(c.name));
        // A name that is not found is skipped, so an entry does nothing if its item is absent from
        // the bar.
        if (!d) continue;
        if (c.caption) d->caption = QString::fromUtf8(c.caption);
        if (c.hide) d->hidden = true;
    }

    // "我的设置" follows "系统设置".
    if (auto *tools = parentOf(bar, QStringLiteral("mnuOption"))) {
        // The iterator cannot be end, because parentOf found mnuOption in this very vector, so at
        // + 1 is a valid insert position.
        auto at = std::find_if(tools->begin(), tools->end(),
                               [](const MenuItemDef &d) { return d.name == QLatin1String("mnuOption"); });
        tools->insert(at + 1, item("mnuUserOption", "我的设置(&M)"));
    }
    return bar;
}

const QStringList &alwaysVisibleCommands()
{
    // Built once and returned by reference, so every caller shares the same list.
    static const QStringList names = {
        QStringLiteral("mmuPrintSet"),     QStringLiteral("mnuChangUser"),  QStringLiteral("mnuExit"),
        QStringLiteral("mnuToolBar"),      QStringLiteral("mnuStatusBar"),  QStringLiteral("mnuCascade"),
        QStringLiteral("mnuHorizontally"), QStringLiteral("mnuMinAll"),     QStringLiteral("mnuCloseAll"),
        QStringLiteral("mnuCalendar"),     QStringLiteral("mnuCalculator"), QStringLiteral("mnuAbout"),
    };
    return names;
}

bool isNeverFiltered(const QString &name)
{
    // mnuWindow must match exactly, while the "pmn" prefix is compared case-insensitively, so
    // "PmnCopy" also counts.
    return name == QLatin1String("mnuWindow") || name.startsWith(QLatin1String("pmn"), Qt::CaseInsensitive);
}

QString captionWithoutAccelerator(const QString &caption)
{
    // Everything from "(&" onward is dropped. "选项(&O)..." gives "选项", and a caption without "(&"
    // comes back unchanged.
    const int at = caption.indexOf(QLatin1String("(&"));
    return at < 0 ? caption : caption.left(at);
}

// A read-only twin of findMutable, with the same first-match order.
const MenuItemDef *findMenuItem(const std::vector<MenuItemDef> &bar, const QString &name)
{
    for (const MenuItemDef &d : bar) {
        if (d.name == name) return &d;
        if (const MenuItemDef *found = findMenuItem(d.items, name)) return found;
    }
    return nullptr;
}

} // namespace jxc::app
