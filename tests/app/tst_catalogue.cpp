// The command and action catalogues regenerated from the designed menu and the registered forms.

#include "AppTestSupport.h"
#include "app/Catalogue.h"
#include "app/FormRegistry.h"
#include "app/ServerSql.h"
#include "app/SingleInstance.h"
#include "widgets/ActionList.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWidget>

using namespace jxc;
using namespace jxc::app;

namespace {

// Returns the first row with that name, or nullptr. Callers that take mIndex directly rely on the
// name being present.
const AppMenuRow *rowOf(const std::vector<AppMenuRow> &rows, const QString &name)
{
    for (const AppMenuRow &r : rows)
        if (r.mName == name) return &r;
    return nullptr;
}

// A master data list with its own action list.
QWidget *regionList(const FormContext &)
{
    // The result at 434 shows how these entries are treated. aRefresh and aTotal do not appear,
    // and index 5 is skipped. aPrint, aModify and aDel appear though not declared here, and
    // "新增(&N)" is stored as "新增".
    auto *form = new QWidget;
    auto *actions = new ActionList(form);
    actions->add({{"aNew", "新增(&N)"},
                  {"aRefresh", "刷新"},
                  {"aExport", "导出(&E)"},
                  {"aTotal", "统计", {}, true, 1}});
    return form;
}

// A list form class that says its kind and actions without being created.
class ClassList : public QWidget {
public:
    // The registry reads this through baseClass without building a form.
    static constexpr const char *kBaseForm = "TfrmComJbzl";
    static QList<ActionConfig> actionTable()
    {
        // At 460, aSearch is absent, the aDel entry with the extra fields is dropped, and aTotal
        // appears though it is not listed here.
        return {{"aNew", "增加(&A)"}, {"aSearch", "查找(&F)"}, {"aList", "资料列表(&I)"}, {"aDel", "删除(&D)", {}, true, 1}};
    }
};
// The lists built on it inherit both.
class DerivedList : public ClassList {};

// Counts factory calls. It is reset before use, and a nonzero value would mean a form was built
// just to read its kind.
int created = 0;

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("parent");
        // Levels count depth from the top menus at 0, and parent marks entries with a submenu.
        // Exit, About, the window menu, the hidden entries and separators produce no row.
        QTest::newRow("file") << "mnuFile" << true << "文件" << 0 << true;
        QTest::newRow("restore") << "mnuRestore" << true << "数据恢复" << 1 << false;
        QTest::newRow("customers") << "mnuKh" << true << "客户资料（必填）" << 1 << false;
        QTest::newRow("sales reports") << "mnuXsBb" << true << "销售报表" << 1 << true;
        QTest::newRow("customer sales") << "mnuBbKhXsHz" << true << "客户销售汇总表" << 2 << false;
        QTest::newRow("contact menu") << "mnuHelp" << true << "联系我们" << 0 << true;
        QTest::newRow("does nothing, still granted") << "mnuFckcb" << true << "分仓库存表" << 1 << false;
        QTest::newRow("exit is always visible") << "mnuExit" << false << "" << 0 << false;
        QTest::newRow("about is always visible") << "mnuAbout" << false << "" << 0 << false;
        QTest::newRow("window menu") << "mnuWindow" << false << "" << 0 << false;
        QTest::newRow("tile") << "mnuHorizontally" << false << "" << 0 << false;
        QTest::newRow("hidden report") << "mnuBbXsMsdj" << false << "" << 0 << false;
        QTest::newRow("hidden backup") << "mnuBackup" << false << "" << 0 << false;
        QTest::newRow("separator") << "mnuBbXjyhMx" << false << "" << 0 << false;
    }
    void menuRows()
    {
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(QString, caption);
        QFETCH(int, level);
        QFETCH(bool, parent);
        const std::vector<AppMenuRow> rows = appMenuRows(mainMenuBar());
        const AppMenuRow *row = rowOf(rows, name);
        QCOMPARE(row != nullptr, present);
        if (!row) return;
        QCOMPARE(row->mCaption, caption);
        QCOMPARE(row->mLevel, level);
        QCOMPARE(row->mIsParent, parent);
    }

    // Indexes start at 1 and strictly increase through the rows in menu order, so mnuDq precedes
    // mnuXskd.
    void menuRowsRunInMenuOrder()
    {
        const std::vector<AppMenuRow> rows = appMenuRows(mainMenuBar());
        QCOMPARE(rows.front().mName, QStringLiteral("mnuFile"));
        QCOMPARE(rows.front().mIndex, 1);
        for (size_t i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i - 1].mIndex < rows[i].mIndex);
        QVERIFY(rowOf(rows, "mnuDq")->mIndex < rowOf(rows, "mnuXskd")->mIndex);
    }

    void appTxtNamesEveryFormCommand()
    {
        const QString text = appTxt(mainMenuBar());
        QVERIFY(text.contains("mnuKh\tKh\tTfrmKh\tchild\t\t客户资料（必填）\n"));
        QVERIFY(text.contains("mnuBbKhXsMx\tBbKhXsMx\tTfrmBbKhXsMx\tmodal\tTfrmKhRqd\t"));
        // mnuFckcb is a menu row but is missing from the text, so appTxt lists only commands that
        // open a form.
        QVERIFY(!text.contains("mnuFckcb"));
    }

    void regenerationReplacesTheTables()
    {
        test::ServerFolder server;
        // The writes below run in this SYS session.
        QCOMPARE(server.service->login("SYS", "", "test").status, LoginResult::Ok);
        const std::vector<AppMenuRow> rows = appMenuRows(mainMenuBar());
        writeAppMenu(*server.service, rows);
        writeAppMenu(*server.service, rows); // a second run replaces, never doubles
        QCOMPARE(queryRows(*server.service, "select mName from AppMenu").size(), int(rows.size()));
        QCOMPARE(queryValue(*server.service, "select mCaption from AppMenu where mName = 'mnuKh'").toString(),
                 QStringLiteral("客户资料（必填）"));

        // TfrmDq is registered only around the read and removed before any check. A failed compare
        // therefore cannot leave it registered for later tests.
        FormRegistry::instance().add("TfrmDq", "TfrmComJbzl", &regionList);
        QStringList missing;
        const std::vector<AppActionRow> actions = appActionRows(nullptr, &missing);
        FormRegistry::instance().remove("TfrmDq");
        QStringList got;
        for (const AppActionRow &r : actions)
            got << r.mName + "/" + r.fName + "/" + r.aName + "/" + r.aCaption + "/" +
                       QString::number(r.aIndex);
        QCOMPARE(got, QStringList({"mnuDq/frmDq/aPrint/打印/1", "mnuDq/frmDq/aNew/新增/2",
                                   "mnuDq/frmDq/aModify/修改/3", "mnuDq/frmDq/aDel/删除/4",
                                   "mnuDq/frmDq/aExport/导出/6"}));
        // Twelve form classes named by the menu have no registration here. TfrmKh is one of them.
        QCOMPARE(missing.size(), 12);
        QVERIFY(missing.contains("TfrmKh"));
        writeAppAction(*server.service, actions);
        writeAppAction(*server.service, actions);
        // Five rows after two writes show that the second write replaces the first.
        QCOMPARE(queryRows(*server.service, "select aName from AppAction").size(), 5);
    }

    void classKindsAreReadWithoutCreatingForms()
    {
        created = 0;
        // Registering with the class type lets the registry read kBaseForm and actionTable from
        // DerivedList. DerivedList inherits them from ClassList.
        FormRegistry::instance().add<DerivedList>("TfrmBm", [](const FormContext &) -> QWidget * {
            ++created;
            return new DerivedList;
        });
        QCOMPARE(FormRegistry::instance().baseClass("TfrmBm"), QStringLiteral("TfrmComJbzl"));
        QStringList missing;
        const std::vector<AppActionRow> actions = appActionRows(nullptr, &missing);
        FormRegistry::instance().remove("TfrmBm");
        QCOMPARE(created, 0);
        QStringList got;
        for (const AppActionRow &r : actions)
            got << r.fName + "/" + r.aName + "/" + r.aCaption;
        // Standard rows of a list base, then its own; aSearch never, a denied one removed.
        QCOMPARE(got, QStringList({"frmBm/aPrint/打印", "frmBm/aNew/增加", "frmBm/aModify/修改", "frmBm/aTotal/统计",
                                   "frmBm/aList/资料列表"}));
    }

    void secondStartRaisesTheFirst()
    {
        // A fresh key per run keeps another running instance from taking part.
        const QString key = "jxc-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        SingleInstance first(key);
        QVERIFY(first.becomePrimary());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second(key);
        QVERIFY(!second.becomePrimary());
        // QTRY_COMPARE keeps processing events until the signal from the second start arrives or
        // the timeout passes.
        QTRY_COMPARE(raised.size(), 1);
    }
};

QTEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
