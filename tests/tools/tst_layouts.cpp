// Column layouts: the file names, what a host's show and close write and ask,
// the administrator and denied grids, the column dialog's moves, ticks,
// "保存布局" and "初始化 ", and a layout file that cannot be read.

#include "ToolFixture.h"

#include "tools/ColumnLayouts.h"
#include "tools/MoveList.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmSetColumn.h"
#include "tools/UserFiles.h"
#include "widgets/Components.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

namespace {

// Returns an empty array when the file cannot be opened, so two missing files compare equal; tests
// that need a file to exist check that separately.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finds the column by field name rather than position, so it still finds the right column after
// the dialog has reordered the grid.
int widthOf(const DBGrid &grid, const QString &field)
{
    return grid.column(grid.indexOfField(field)).width;
}

// Matches the caption exactly, mnemonic ampersand and trailing space included, as in "确认(&O)" and
// "初始化 "; returns null when no button has that text.
QPushButton *buttonOf(QWidget *dialog, const QString &caption)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, and runs each slot with a matching
// _data slot once per data row.
class LayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fileNames_data();
    void fileNames();
    void bytesRoundTrip();
    void firstOpenWritesIntAndCurAndCloseAsksNothing();
    void hiddenWithoutSavingAsksAtClose_data();
    void hiddenWithoutSavingAsksAtClose();
    void administratorAndDeniedGridKeepTheDesign_data();
    void administratorAndDeniedGridKeepTheDesign();
    void dialogMovesTicksAndSaves();
    void movingPastTheEndsBeeps();
    void retickedColumnGetsEightTimesItsWidth();
    void initialiseRestoresTheDesign();
    void unreadableCurKeepsTheDesign();

private:
    void prepareGrid();
    // Asks the code under test for the path, so the name follows the current user's number;
    // setUser with the same number 7 but another code leaves these paths unchanged.
    QString file(LayoutFile which) const
    {
        return layoutFile(QStringLiteral("frmKh"), *m_host->grid, which);
    }

    // Built once for the whole run; the host and the message recorder are rebuilt for every test.
    std::unique_ptr<ToolFixture> m_f;
    std::unique_ptr<test::TestHost> m_host;
    std::unique_ptr<test::MessageRecorder> m_messages;
};

void LayoutTest::initTestCase()
{
    m_f = test::customerFixture();
}

void LayoutTest::init()
{
    // Each test starts as user 7 with no saved layout files, so no test sees a layout left by
    // another.
    ToolFixture::setUser(7, QStringLiteral("clerk"));
    for (LayoutFile which : {LayoutFile::Int, LayoutFile::Cur, LayoutFile::New})
        QFile::remove(columnLayoutPath(m_f->folder.path(), 7, QStringLiteral("frmKh"), QStringLiteral("DBGrid1"), which));
    // A fresh recorder starts each test with nothing shown and no answers queued.
    m_messages = std::make_unique<test::MessageRecorder>();
    m_host = std::make_unique<test::TestHost>();
    prepareGrid();
}

void LayoutTest::cleanup()
{
    m_host.reset();
    m_messages.reset();
}

// The host's design columns: code, ID (hidden by design), name, phone, opening balance.
void LayoutTest::prepareGrid()
{
    // Every design column is 100 wide; the tests below compare against this 100 to tell whether
    // the design or a saved layout was applied.
    GridColumns columns = test::customerColumns(*m_f, {"BH", "ID", "MC", "DH", "QCJE"}, 100);
    columns[1].visible = false;
    test::showCustomers(*m_f, *m_host, columns);
}

void LayoutTest::fileNames_data()
{
    // The user number is padded to four digits; a longer number is used whole, as the 12345 row
    // shows.
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("expected");
    QTest::newRow("user 7") << 7 << "frmHp" << "Column/0007frmHpDBGrid1.int";
    QTest::newRow("user 3, customers") << 3 << "frmKh" << "Column/0003frmKhDBGrid1.int";
    QTest::newRow("five digits used whole") << 12345 << "frmHp" << "Column/12345frmHpDBGrid1.int";
}

void LayoutTest::fileNames()
{
    QFETCH(int, user);
    QFETCH(QString, form);
    QFETCH(QString, expected);
    // Only path strings are compared, so this folder is never created or read.
    const QString folder = QStringLiteral("/data");
    QCOMPARE(columnLayoutPath(folder, user, form, QStringLiteral("DBGrid1"), LayoutFile::Int),
             QStringLiteral("/data/") + expected);
    // The ".cur" name is the ".int" name with its extension swapped.
    QString cur = expected;
    cur.replace(QStringLiteral(".int"), QStringLiteral(".cur"));
    QCOMPARE(columnLayoutPath(folder, user, form, QStringLiteral("DBGrid1"), LayoutFile::Cur), QStringLiteral("/data/") + cur);
    // Panel layouts and default dates use the same four-digit user number, but with their own
    // folder and extension.
    QCOMPARE(panelLayoutPath(folder, 3, QStringLiteral("frmXskdzb")), QStringLiteral("/data/Column/0003frmXskdzb.ini"));
    QCOMPARE(defDatePath(folder, 3), QStringLiteral("/data/System/DefD0003.ini"));
}

void LayoutTest::bytesRoundTrip()
{
    // Sets a non-default value for each kind of column property, including pick-list entries with
    // surrounding spaces, quotes and "=", and a title with spaces, so the byte format must keep
    // them exactly.
    GridColumns columns = m_host->grid->columns();
    columns[0].titleAlignment = Qt::AlignHCenter;
    columns[2].pickList = {QStringLiteral(" 甲 "), QStringLiteral("\"乙\""), QStringLiteral("a=b")};
    columns[3].title = QStringLiteral(" 电话 ");
    columns[4].alignment = Qt::AlignRight;
    columns[4].button = ColumnButton::Ellipsis;
    columns[4].readOnly = true;
    columns[4].colour = 0x00E1FFFF;
    const QByteArray bytes = columnlayout::toBytes(columns);
    QCOMPARE(columnlayout::fromBytes(bytes), columns);
    // Re-encoding the decoded columns must give the identical bytes, not just equal columns.
    QCOMPARE(columnlayout::toBytes(columnlayout::fromBytes(bytes)), bytes);
}

void LayoutTest::firstOpenWritesIntAndCurAndCloseAsksNothing()
{
    // With no files present, the first apply writes the design to ".int" and copies it to ".cur".
    ApplySavedLayout(m_host.get(), *m_host->grid);
    QVERIFY(QFile::exists(file(LayoutFile::Int)));
    QCOMPARE(bytesOf(file(LayoutFile::Cur)), bytesOf(file(LayoutFile::Int)));
    QCOMPARE(columnlayout::load(file(LayoutFile::Int)), m_host->grid->columns());
    // Nothing changed since opening, so closing asks nothing, yet it still writes ".new", which
    // equals ".cur".
    OfferToSaveLayout(m_host.get());
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(bytesOf(file(LayoutFile::New)), bytesOf(file(LayoutFile::Cur)));
}

void LayoutTest::hiddenWithoutSavingAsksAtClose_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No keeps .cur") << false;
    QTest::newRow("Yes writes .cur") << true;
}

void LayoutTest::hiddenWithoutSavingAsksAtClose()
{
    QFETCH(bool, answerYes);
    ApplySavedLayout(m_host.get(), *m_host->grid);
    const QByteArray saved = bytesOf(file(LayoutFile::Cur));
    test::whenModal<TfrmSetColumn>([](TfrmSetColumn *d) {
        // Item 2 is 电话 because the hidden ID column is not offered, so the list holds 编号, 简称, 电话,
        // 期初应收款.
        d->list()->item(2)->setCheckState(Qt::Unchecked); // 电话
        d->findChild<QCheckBox *>()->setChecked(false);   // "保存布局"
        buttonOf(d, QStringLiteral("确认(&O)"))->click();
    });
    QVERIFY(SetColumnLayout(*m_host, *m_host->grid));
    // A hidden column stays in the grid with width 0.
    QCOMPARE(widthOf(*m_host->grid, "DH"), 0);
    QCOMPARE(bytesOf(file(LayoutFile::Cur)), saved);
    // The recorder returns the queued answer to the question asked while closing.
    m_messages->answers = {answerYes ? MessageBox::Yes : MessageBox::No};
    OfferToSaveLayout(m_host.get());
    QCOMPARE(m_messages->texts(), QStringList{"是否保存对栏目布局的更改?"});
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("栏目布局"));
    QCOMPARE(m_messages->shown.first().icon, MessageBox::Question);
    if (answerYes) {
        QCOMPARE(bytesOf(file(LayoutFile::Cur)), bytesOf(file(LayoutFile::New)));
    } else {
        QCOMPARE(bytesOf(file(LayoutFile::Cur)), saved);
        // Next time the column is visible again.
        m_host = std::make_unique<test::TestHost>();
        prepareGrid();
        ApplySavedLayout(m_host.get(), *m_host->grid);
        QCOMPARE(widthOf(*m_host->grid, "DH"), 100);
    }
}

void LayoutTest::administratorAndDeniedGridKeepTheDesign_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("tag");
    QTest::newRow("sys in lower case") << "sys" << 0;
    QTest::newRow("grid denied to the group") << "clerk" << 1;
}

void LayoutTest::administratorAndDeniedGridKeepTheDesign()
{
    QFETCH(QString, code);
    QFETCH(int, tag);
    GridColumns mine = m_host->grid->columns();
    mine[2].width = 0;
    columnlayout::save(file(LayoutFile::Cur), mine);
    ToolFixture::setUser(7, code);
    components::setTag(m_host->grid, tag);
    ApplySavedLayout(m_host.get(), *m_host->grid);
    QVERIFY(QFile::exists(file(LayoutFile::Int))); // the design is always written
    QCOMPARE(m_host->grid->column(2).width, 100);  // ".cur" not loaded
    GridColumns changed = m_host->grid->columns();
    // This change would make closing ask for an ordinary user; here closing asks nothing, writes
    // no ".new" and leaves ".cur" as it was.
    changed[4].width = 0;
    m_host->grid->setColumns(changed);
    OfferToSaveLayout(m_host.get());
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(!QFile::exists(file(LayoutFile::New)));
    QCOMPARE(columnlayout::load(file(LayoutFile::Cur)), mine);
}

void LayoutTest::dialogMovesTicksAndSaves()
{
    ApplySavedLayout(m_host.get(), *m_host->grid);
    QStringList entries, data;
    test::whenModal<TfrmSetColumn>([&](TfrmSetColumn *d) {
        MoveList *list = d->list();
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
            data << list->item(i)->data(Qt::UserRole).toString();
        }
        // The dialog opens with the first entry current and the list focused.
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->hasFocus());
        list->setCurrentRow(3); // 期初应收款
        // Ctrl+Up moves the current entry up one place, like the move buttons.
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        buttonOf(d, QStringLiteral("下移"))->click(); // back one: 编号, 简称, 期初应收款, 电话
        list->item(0)->setCheckState(Qt::Unchecked);
        d->findChild<QCheckBox *>()->setChecked(true); // "保存布局" keeps its state between uses
        buttonOf(d, QStringLiteral("确认(&O)"))->click();
    });
    QVERIFY(SetColumnLayout(*m_host, *m_host->grid));
    QCOMPARE(entries, (QStringList{"编号", "简称", "电话", "期初应收款"})); // the hidden-flag column is not offered
    QCOMPARE(data, (QStringList{"BH", "MC", "DH", "QCJE"}));
    QStringList order;
    for (const GridColumn &c : m_host->grid->columns())
        order << c.fieldName;
    // The hidden ID column, which was not offered, ends up after all the offered columns.
    QCOMPARE(order, (QStringList{"BH", "MC", "QCJE", "DH", "ID"}));
    QCOMPARE(m_host->grid->column(0).width, 0);
    // "保存布局" was ticked: ".cur" holds it, and closing asks nothing.
    const GridColumns saved = columnlayout::load(file(LayoutFile::Cur));
    // Fieldname and width are compared column by column, then the whole column lists are compared.
    for (int i = 0; i < saved.size(); ++i)
        QCOMPARE(saved[i].fieldName + QString::number(saved[i].width),
                 m_host->grid->column(i).fieldName + QString::number(m_host->grid->column(i).width));
    QCOMPARE(saved, m_host->grid->columns());
    OfferToSaveLayout(m_host.get());
    QVERIFY(m_messages->shown.isEmpty());
}

void LayoutTest::movingPastTheEndsBeeps()
{
    MoveList list;
    // moveCurrent returns false whenever nothing moves.
    QVERIFY(!list.moveCurrent(-1)); // empty
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(!list.moveCurrent(1)); // nothing selected: the first entry is
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(!list.moveCurrent(-1)); // beeps at the top
    // "a" moves from row 0 to row 1, and the move returns true.
    QVERIFY(list.moveCurrent(1));
    QCOMPARE(list.item(1)->text(), QStringLiteral("a"));
    QVERIFY(!list.moveCurrent(1)); // and at the bottom
}

void LayoutTest::retickedColumnGetsEightTimesItsWidth()
{
    GridColumns columns = m_host->grid->columns();
    // Items 1 and 3 in the dialog are MC and QCJE, because ID is not offered.
    columns[2].width = 0; // 简称, text of 20 bytes
    columns[4].width = 0; // 期初应收款, a float
    m_host->grid->setColumns(columns);
    test::whenModal<TfrmSetColumn>([](TfrmSetColumn *d) {
        d->list()->item(1)->setCheckState(Qt::Checked);
        d->list()->item(3)->setCheckState(Qt::Checked);
        buttonOf(d, QStringLiteral("确认(&O)"))->click();
    });
    SetColumnLayout(*m_host, *m_host->grid);
    // Reticking gives eight times the width: the 20-byte text gets 20 × 8 = 160.
    QCOMPARE(widthOf(*m_host->grid, "MC"), 160);
    QCOMPARE(widthOf(*m_host->grid, "QCJE"), 80);
}

void LayoutTest::initialiseRestoresTheDesign()
{
    ApplySavedLayout(m_host.get(), *m_host->grid);
    GridColumns mine = m_host->grid->columns();
    mine[2].width = 0;
    m_host->grid->setColumns(mine);
    // Saves ".cur" through the code under test, with MC at width 0.
    writeLayout(QStringLiteral("frmKh"), *m_host->grid, LayoutFile::Cur);
    // With card set, "初始化 " also makes the host count one reset in cardResets.
    m_host->card = true;
    test::whenModal<TfrmSetColumn>([](TfrmSetColumn *d) { buttonOf(d, QStringLiteral("初始化 "))->click(); });
    SetColumnLayout(*m_host, *m_host->grid);
    QCOMPARE(m_host->cardResets, 1);
    QCOMPARE(m_host->grid->column(2).width, 100);
    // ".cur" is deleted, so the next apply falls back to the design.
    QVERIFY(!QFile::exists(file(LayoutFile::Cur)));
}

void LayoutTest::unreadableCurKeepsTheDesign()
{
    QFile broken(file(LayoutFile::Cur));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The text is not a column layout, so loading ".cur" fails.
    broken.write("this is no layout\n");
    broken.close();
    const GridColumns design = m_host->grid->columns();
    ApplySavedLayout(m_host.get(), *m_host->grid);
    QCOMPARE(m_host->grid->columns(), design);
    QCOMPARE(m_messages->shown.size(), 1); // reported once, through the error handler
    QVERIFY(m_messages->shown.first().text.contains(QStringLiteral("栏目布局文件")));
    // Closing offers to replace it, without a second report.
    m_messages->answers = {MessageBox::Yes};
    OfferToSaveLayout(m_host.get());
    // Two messages in all: the error report and the closing question. Answering Yes writes the
    // design into ".cur".
    QCOMPARE(m_messages->shown.size(), 2);
    QCOMPARE(columnlayout::load(file(LayoutFile::Cur)), design);
}

QTEST_MAIN(LayoutTest)
#include "tst_layouts.moc"
