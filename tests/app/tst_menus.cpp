// The menu bar as designed and as a user's group sees it.

#include "app/CommandMap.h"
#include "app/MenuBar.h"
#include "app/MenuDefinition.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace jxc::app;

namespace {

// Checks the menu bar that buildMenuBar makes from mainMenuBar(). It covers the order and captions
// of the top menus, each item's text, shortcut and visibility, that every command item has a form
// command or a built-in handler, how commands open, and what applyMenuPermissions leaves visible
// for a group. Each test builds its own QMenuBar, because permissions change visibility in place.
// resetMenuVisibility is checked to bring back the designed state. Visible items are compared as
// lists of object names, with "-" for a visible separator, so both leftover separators and wrongly
// hidden items show up.
QStringList visibleTexts(const QList<QAction *> &items)
{
    QStringList out;
    for (QAction *a : items)
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

QStringList visibleItemsOf(const QMenuBar &bar, const QString &menu)
{
    // An unknown name, or an action with no submenu, gives an empty list, which then fails the
    // comparison instead of crashing the test.
    QAction *a = findMenuAction(&bar, menu);
    return a && a->menu() ? visibleTexts(a->menu()->actions()) : QStringList();
}

// Which built-in handler of the main window serves a command that has no form.
bool isBuiltIn(const QString &name)
{
    // The list is built once and reused by every call. A name matches only on its exact spelling.
    static const QStringList names = {
        QStringLiteral("mnuExit"),       QStringLiteral("mnuSjzl"),     QStringLiteral("mnuChangUser"),
        QStringLiteral("mnuCalculator"), QStringLiteral("mnuAbout"),    QStringLiteral("mnuToolBar"),
        QStringLiteral("mnuStatusBar"),  QStringLiteral("mnuCascade"),  QStringLiteral("mnuHorizontally"),
        QStringLiteral("mnuMinAll"),     QStringLiteral("mnuCloseAll"), QStringLiteral("mnuBackup"),
        QStringLiteral("mmuPrintSet")};
    return names.contains(name);
}

} // namespace

class MenusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuBarInOrder()
    {
        // Joining object name and caption means that a change in either the order or a caption
        // fails the comparison.
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        QStringList names;
        for (QAction *a : bar.actions())
            names << a->objectName() + QLatin1Char(' ') + a->text();
        QCOMPARE(names,
                 QStringList({"mnuFile 文件(&F)", "mnuZlGl 资料(&L)", "mnuXsGl 销售(&X)", "mnuCgGl 采购(&C)",
                              "mnuCkGl 仓库(&K)", "mnuSzGl 收支(&S)", "mnuZbGl 帐簿(&Z)", "mnuBbGl 报表(&R)",
                              "mnuWindow 窗口(&W)", "mnuTools 工具(&T)", "mnuHelp 联系我们(&H)"}));
    }

    void itemsAsDesigned_data()
    {
        // Rows with an empty caption are items that are separators in the design; they are
        // expected hidden. An empty shortcut means no key sequence, because an empty QKeySequence
        // gives an empty string.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::newRow("exit") << "mnuExit"
                              << "退出系统(&X)"
                              << "Esc" << true;
        QTest::newRow("calculator") << "mnuCalculator"
                                    << "计算器(&A)"
                                    << "F11" << true;
        QTest::newRow("restore") << "mnuRestore"
                                 << "数据恢复(&R)"
                                 << "" << true;
        QTest::newRow("option") << "mnuOption"
                                << "系统设置(&S)"
                                << "" << true;
        QTest::newRow("user option") << "mnuUserOption"
                                     << "我的设置(&M)"
                                     << "" << true;
        QTest::newRow("about") << "mnuAbout"
                               << "联系方式(&A)..."
                               << "" << true;
        QTest::newRow("customers") << "mnuKh"
                                   << "客户资料（必填）"
                                   << "" << true;
        QTest::newRow("unpaid sales hidden") << "mnuBbXsMsdj"
                                             << "销售未收单据"
                                             << "" << false;
        QTest::newRow("backup is a hidden separator") << "mnuBackup"
                                                      << ""
                                                      << "" << false;
        QTest::newRow("change of operator is a hidden separator") << "mnuChangUser"
                                                                  << ""
                                                                  << "" << false;
        QTest::newRow("salesperson summary spelt right") << "mnuBbYwyXsHz"
                                                      << "业务员销售汇总表"
                                                      << "" << true;
    }
    void itemsAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        QAction *a = findMenuAction(&bar, name);
        // The item's name is printed when it is missing from the built bar.
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut().toString(), shortcut);
        QCOMPARE(a->isVisible(), visible);
    }

    void helpHasOnlyTheContactItem()
    {
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        QCOMPARE(visibleItemsOf(bar, "mnuHelp"), QStringList{"mnuAbout"});
    }

    // Submenus and separators are skipped. Every other item must appear in the command map or
    // among the names isBuiltIn lists. mnuFckcb is mapped, but with OpenWay::Nothing.
    void everyCommandIsMapped()
    {
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        for (QAction *a : allMenuItems(&bar)) {
            if (a->menu() || a->isSeparator()) continue;
            QVERIFY2(findCommand(a->objectName()) || isBuiltIn(a->objectName()), qPrintable(a->objectName()));
        }
        QVERIFY(findCommand("mnuBbzx"));
        QCOMPARE(findCommand("mnuFckcb")->way, OpenWay::Nothing);
    }

    // The way column holds OpenWay cast to int. Child rows have no dialog, Range and Modal rows
    // name the dialog shown first, and only the two ageing rows carry a dialogKey.
    void commandWays_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("key");
        QTest::newRow("goods") << "mnuHphsfs" << int(OpenWay::Child) << ""
                               << "TfrmHphsff"
                               << "";
        QTest::newRow("sales invoices") << "mnuXskd" << int(OpenWay::Child) << ""
                                        << "TfrmXskdzb"
                                        << "";
        QTest::newRow("customer ledger") << "mnuBbKhLsz" << int(OpenWay::Range) << "TfrmKhRqd"
                                         << "TfrmBbKhLsz"
                                         << "";
        QTest::newRow("stock detail") << "mnuBbCkkcMx" << int(OpenWay::Modal) << "TfrmCkHpRqd"
                                      << "TfrmBbCkkcMx"
                                      << "";
        QTest::newRow("yearly margin") << "mnuBbXsNb" << int(OpenWay::Range) << "TfrmNdsz"
                                       << "TfrmBbXsMlNb"
                                       << "";
        QTest::newRow("receivable ageing") << "mnuBbYskZlfx" << int(OpenWay::Range) << "TfrmZlfxSz"
                                           << "TfrmBbYskZlfx"
                                           << "ZLFXSZ_YSK";
        QTest::newRow("payable ageing detail") << "mnuBbYfkZlMx" << int(OpenWay::Modal) << "TfrmZlfxGysSz"
                                               << "TfrmBbYfkZlMx"
                                               << "ZLFXSZ_YFK";
    }
    void commandWays()
    {
        QFETCH(QString, menu);
        QFETCH(int, way);
        QFETCH(QString, dialog);
        QFETCH(QString, form);
        QFETCH(QString, key);
        const Command *c = findCommand(menu);
        QVERIFY(c);
        QCOMPARE(int(c->way), way);
        QCOMPARE(c->dialog, dialog);
        QCOMPARE(c->form, form);
        QCOMPARE(c->dialogKey, key);
    }

    // The code "clerk" with no grants keeps only File, Window, Tools and Help. Window keeps its
    // one separator because visible items stand on both sides of it.
    void groupWithoutRightsSeesOnlyAlwaysVisible()
    {
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        applyMenuPermissions(&bar, QStringLiteral("clerk"), {});
        QCOMPARE(visibleTexts(bar.actions()), QStringList({"mnuFile", "mnuWindow", "mnuTools", "mnuHelp"}));
        // The two separators shown for everyone are tidied away before "退出系统".
        QCOMPARE(visibleItemsOf(bar, "mnuFile"), QStringList{"mnuExit"});
        QCOMPARE(visibleItemsOf(bar, "mnuTools"), QStringList({"mnuCalendar", "mnuCalculator"}));
        QCOMPARE(visibleItemsOf(bar, "mnuWindow"),
                 QStringList({"mnuToolBar", "mnuStatusBar", "-", "mnuCascade", "mnuHorizontally", "mnuMinAll",
                              "mnuCloseAll"}));
    }

    // Granting mnuDq and mnuCk keeps the separator between them in mnuZlGl. mnuBbKhXsHz makes its
    // submenu mnuXsBb visible, and mnuYyLrb keeps the separator in mnuBbGl. mnuSjzl brings back
    // one separator before mnuExit. Menus with nothing granted, such as mnuXsGl and mnuCgBb, stay
    // hidden.
    void separatorsBetweenGrantedGroupsStay()
    {
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        applyMenuPermissions(&bar, QStringLiteral("clerk"),
                             {"mnuDq", "mnuCk", "mnuBbKhXsHz", "mnuBbYskZlfx", "mnuYyLrb", "mnuSjzl"});
        QCOMPARE(visibleItemsOf(bar, "mnuZlGl"), QStringList({"mnuDq", "-", "mnuCk"}));
        QCOMPARE(visibleItemsOf(bar, "mnuBbGl"), QStringList({"mnuXsBb", "mnuZlfxBb", "-", "mnuYyLrb"}));
        QCOMPARE(visibleItemsOf(bar, "mnuXsBb"), QStringList{"mnuBbKhXsHz"});
        QCOMPARE(visibleItemsOf(bar, "mnuFile"), QStringList({"mnuSjzl", "-", "mnuExit"}));
        QVERIFY(!findMenuAction(&bar, "mnuXsGl")->isVisible());
        QVERIFY(!findMenuAction(&bar, "mnuCgBb")->isVisible());
    }

    // Three spellings of SYS, which the administrator check must treat alike regardless of case.
    void administratorSeesEverything_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("SYS") << "SYS";
        QTest::newRow("sys") << "sys";
        QTest::newRow("Sys") << "Sys";
    }
    void administratorSeesEverything()
    {
        QFETCH(QString, code);
        QMenuBar designed;
        // An untouched bar built from the same definition is the reference. The administrator's
        // bar must match it item for item.
        buildMenuBar(&designed, mainMenuBar());
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        applyMenuPermissions(&bar, code, {});
        QCOMPARE(visibleTexts(allMenuItems(&bar)), visibleTexts(allMenuItems(&designed)));
        QVERIFY(findMenuAction(&bar, "mnuXskd")->isVisible());
    }

    // After a clerk's permissions have hidden most items, resetMenuVisibility must return every
    // item to its designed visibility, including the items that are hidden by design.
    void resetRestoresTheDesignedMenu()
    {
        QMenuBar designed;
        buildMenuBar(&designed, mainMenuBar());
        QMenuBar bar;
        buildMenuBar(&bar, mainMenuBar());
        applyMenuPermissions(&bar, QStringLiteral("clerk"), {});
        resetMenuVisibility(&bar);
        QCOMPARE(visibleTexts(allMenuItems(&bar)), visibleTexts(allMenuItems(&designed)));
    }
};

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
