// The document entry form driven as a user drives it, on the in-process
// server: the open modes, totals kept by differences, saving (dropped and
// refused lines, renumbering, links, identifiers, a retry after another
// workstation took the number), deleting, the keyboard, a barcode scanner and
// the group's denied actions.

#include "DocumentFixture.h"

#include "app/ErrorTranslation.h"
#include "app/ServerSql.h"
#include "data/DataSet.h"
#include "widgets/Application.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

using namespace jxc;
using namespace jxc::test;
using jxc::data::DataSetState;

namespace {

// The default format gives the date part of a document number; "yyyy-MM-dd" is used for an SQL
// date literal in the retry test.
QString today(const char *format = "yyMMdd")
{
    return QDate::currentDate().toString(QString::fromLatin1(format));
}

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Keys go to whatever widget has focus, which is why the tests set focus or activate the form
    // before pressing.
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}

// Types into a cell of the lines grid and commits with Shift+Enter, which
// stays on the line (Enter from the last editable column would post it).
void cell(TfrmLlTest &f, const QString &field, const QString &text, Qt::KeyboardModifiers commit = Qt::ShiftModifier)
{
    // The column is chosen by field name, so the helper keeps working if the grid's columns are
    // reordered.
    DBGrid *g = f.DBGrid1;
    g->setFocus();
    g->setSelectedColumn(g->indexOfField(field));
    typeText(g, text);
    press(Qt::Key_Return, commit);
}

// One line typed as a user does: code, Enter, quantity, Enter, price, Enter.
void typeLine(TfrmLlTest &f, const QString &code, const QString &sl, const QString &dj)
{
    // Column 0 is the code; after each Return the focus is on the next column's editor, so
    // quantity and price are typed into focusWidget.
    f.DBGrid1->setFocus();
    f.DBGrid1->setSelectedColumn(0);
    typeText(f.DBGrid1, code);
    press(Qt::Key_Return);
    typeText(QApplication::focusWidget(), sl);
    press(Qt::Key_Return);
    typeText(QApplication::focusWidget(), dj);
    // This Return, past DJ, posts the line and opens a new empty line in insert state, as
    // emptyNewLineIsDroppedAtSave checks.
    press(Qt::Key_Return);
}

// The field of the grid's selected column, empty when none is selected.
QString selectedField(const DBGrid *grid)
{
    // A negative selectedColumn means that nothing is selected, and it is mapped to an empty field
    // name.
    const int c = grid->selectedColumn();
    return c >= 0 ? grid->column(c).fieldName : QString();
}

double total(const TfrmLlTest &f)
{
    // JE on the header is the document total, which the form keeps in step with its lines.
    return f.ZbSet->value(QStringLiteral("JE")).toDouble();
}

} // namespace

class DocumentEntryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DocumentFixture> fx;

private Q_SLOTS:
    // A fresh fixture per test function keeps the database rows of one test out of the next.
    void init() { fx = std::make_unique<DocumentFixture>(); }
    void cleanup() { fx.reset(); }

    void newDocumentMode()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        QCOMPARE(f->ZbSet->state(), DataSetState::Insert);
        QCOMPARE(f->ZbSet->value(QStringLiteral("RQ")).toDateTime().date(), QDate::currentDate());
        // The number is LL, today as yyMMdd and 0001, the first sequence on an empty table.
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), QStringLiteral("LL") + today() + QStringLiteral("0001"));
        QCOMPARE(f->MxSet->recordCount(), 0);
        QCOMPARE(f->Label1->text(), QStringLiteral("领  料  单"));
        QVERIFY(f->CanSave);
        QVERIFY(f->action(QStringLiteral("aSave"))->isEnabled());
        // DBEdit1 is the date edit, the first stop of a new document; the saveRenumbers test types
        // a date into it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBEdit1));
        auto *handler = qobject_cast<QComboBox *>(f->headerControl(QStringLiteral("JSR")));
        // The handler box lists 2 staff, ordered by code, so that 张三 comes first.
        QCOMPARE(handler->count(), 2);
        QCOMPARE(handler->itemText(0), QStringLiteral("张三")); // staff by code

        // Closing at once asks; Cancel keeps the form, No closes it and stores nothing.
        messages.answers << MessageBox::Cancel;
        f->close();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否保存对当前资料的修改?")});
        QVERIFY(f->isVisible());
        messages.answers << MessageBox::No;
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), 0);
    }

    void viewModeChangesNothing()
    {
        // Each triple is goods ID, quantity and price: 2 x 3 plus 1 x 4.5 gives the 10.50 the
        // totals test starts from.
        fx->addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}, {2, 1, 4.5}});
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("V"));
        // A width of 300 makes the grid's columns wider than its viewport, which the scrolling
        // check below depends on.
        f->resize(300, 400); // narrow, so that the grid can scroll sideways
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBGrid1));
        QVERIFY(f->DBGrid1->rowSelect());
        for (const char *name : {"aSave", "aCancel", "aNew", "aDel", "aInsert", "aDelete"})
            QVERIFY2(!f->action(QString::fromLatin1(name))->isEnabled(), name);
        // Each of these keys inserts, deletes, adds or opens a lookup in the editing modes; in
        // view mode none may change a dataset.
        const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Insert, {}},   {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_D, Qt::ControlModifier},
            {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_Down, {}}, {Qt::Key_Return, {}}, {Qt::Key_F4, {}}};
        for (const auto &[key, mods] : keys)
            press(key, mods);
        // Typed characters must not start an edit in view mode either.
        typeText(f->DBGrid1, QStringLiteral("99"));
        QCOMPARE(f->MxSet->state(), DataSetState::Browse);
        QCOMPARE(f->ZbSet->state(), DataSetState::Browse);
        QCOMPARE(f->MxSet->recordCount(), 2);
        QVERIFY(!f->MxSet->hasChanges());
        QVERIFY(!f->ZbSet->hasChanges());

        // Left and Right scroll the grid instead of moving the selection.
        f->DBGrid1->setFocus();
        QScrollBar *bar = f->DBGrid1->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const int column = f->DBGrid1->selectedColumn();
        // Right moves the horizontal scroll bar while the selected column stays the same; Left
        // scrolls back to 0.
        press(Qt::Key_Right);
        QVERIFY(bar->value() > 0);
        QCOMPARE(f->DBGrid1->selectedColumn(), column);
        press(Qt::Key_Left);
        QCOMPARE(bar->value(), 0);

        // The shared datasets get back what they were.
        f->close();
        QVERIFY(!f->ZbSet->isReadOnly());
        // Nothing was changed, so closing asks no question and the whole session shows no message.
        QVERIFY(messages.shown.isEmpty());
    }

    // Key sequences on a line and the header total JE after them. A document of
    // two lines (2 x 3 = 6.00 and 1 x 4.5 = 4.50, JE 10.50) is open for change.
    void totals_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<double>("expected");
        // 10.50 + 2 x 3.5 = 17.50.
        QTest::newRow("a typed line adds its amount")
            << QStringList{"new", "aBH=6901", "SL=2", "DJ=3.5", "post"} << 17.5;
        // Esc cancels the new line, so every intermediate amount added while typing must be taken
        // away again, leaving 10.50.
        QTest::newRow("several changes then Esc leave the total as it was")
            << QStringList{"new", "aBH=6901", "SL=2", "DJ=3", "SL=5", "DJ=1.25", "SL=4", "esc"} << 10.5;
        QTest::newRow("an edit cancelled restores the total")
            << QStringList{"row1", "DJ=5", "SL=7", "esc"} << 10.5;
        // The first line goes from 2 x 3 = 6 to 7 x 5 = 35, so 10.50 - 6 + 35 = 39.50.
        QTest::newRow("an edit changes the total by the difference")
            << QStringList{"row1", "DJ=5", "SL=7", "post"} << 39.5;
        // Deleting the first line removes its 6.00: 10.50 - 6 = 4.50.
        QTest::newRow("a deleted line takes its amount away") << QStringList{"row1", "del"} << 4.5;
        QTest::newRow("deleting every line brings the total to 0") << QStringList{"row1", "del", "del"} << 0.0;
        // 3 x 0.335 rounds to 1.01 on its line before it is added: 10.50 + 1.01 = 11.51.
        QTest::newRow("amounts are rounded to cents per line")
            << QStringList{"new", "aBH=6902", "SL=3", "DJ=0.335", "post"} << 11.51; // 1.005 -> 1.01
    }
    void totals()
    {
        QFETCH(QStringList, steps);
        QFETCH(double, expected);
        fx->addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}, {2, 1, 4.5}});
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("M"));
        QCOMPARE(total(*f), 10.5);
        for (const QString &step : steps) {
            // Each step is a keyword or a field=value pair; the keywords drive the keys and the
            // pairs go to cell, which commits with Shift+Enter and stays on the line.
            if (step == QLatin1String("new")) {
                f->DBGrid1->setFocus();
                press(Qt::Key_Insert);
            } else if (step == QLatin1String("post")) {
                f->DBGrid1->setFocus();
                f->DBGrid1->setSelectedColumn(f->DBGrid1->indexOfField(QStringLiteral("DJ")));
                press(Qt::Key_Return); // starts editing
                press(Qt::Key_Return); // past the last editable column: the line is posted
            } else if (step == QLatin1String("esc")) {
                press(Qt::Key_Escape);
            } else if (step == QLatin1String("row1")) {
                f->DBGrid1->setFocus();
                // row1 makes the first line current, the line of 2 x 3.
                f->MxSet->first();
            } else if (step == QLatin1String("del")) {
                f->DBGrid1->setFocus();
                // Ctrl+Delete removes the current line; a second del removes the line that became
                // current after the first.
                press(Qt::Key_Delete, Qt::ControlModifier);
            } else {
                // The part before '=' is the field, the part after it the text typed.
                const auto parts = step.split(u'=');
                cell(*f, parts[0], parts[1]);
            }
        }
        QCOMPARE(total(*f), expected);
        QVERIFY(f->isVisible()); // no Esc closed the form
    }

    void emptyNewLineIsDroppedAtSave()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        typeLine(*f, QStringLiteral("6901"), QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(f->MxSet->state(), DataSetState::Insert); // the next, empty line
        // Only the finished line is stored; the empty insert line that typeLine left open is
        // dropped without a question.
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL")), 1);
        // JE stored is 2 x 3 = 6.
        QCOMPARE(fx->value(QStringLiteral("select JE from LLZB")).toDouble(), 6.0);
        QVERIFY(!f->CanSave);
        // After a successful save the form switches from mode A to mode M and has nothing left to
        // save.
        QCOMPARE(f->EditMode, QStringLiteral("M"));
    }

    void begunLineMissingQuantityStopsSave()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        f->DBGrid1->setFocus();
        press(Qt::Key_Insert);
        cell(*f, QStringLiteral("aBH"), QStringLiteral("6901"));
        press(Qt::Key_S, Qt::ControlModifier);
        // A line with a code but no quantity is refused with this message and the input-error
        // caption.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'数量'未录入, 请继续录入!")});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("录入错误"));
        QCOMPARE(f->MxSet->state(), DataSetState::Insert);
        // The line stays in insert state and the quantity column is selected, so the user can type
        // the missing value at once.
        QCOMPARE(selectedField(f->DBGrid1), QStringLiteral("SL"));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), 0);
        QVERIFY(f->CanSave);
    }

    // Saving numbers the lines 1..n in the grid's order and copies the header's
    // ID, date and warehouse into every line, the untouched ones too.
    void saveRenumbersAndLinksEveryLine()
    {
        // Lines of goods 1, 2 and 3, each of quantity and price equal to its ID; the second one is
        // deleted below.
        fx->addRequisition(4, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("M"));
        // RecNo 2 is the line of goods 2, as the goods IDs left after the delete, 1 and 3, show.
        f->MxSet->setRecNo(2);
        f->DBGrid1->setFocus();
        press(Qt::Key_Delete, Qt::ControlModifier); // answered Yes
        f->headerControl(QStringLiteral("CKID"))->setFocus();
        // Down in the warehouse box moves to the second warehouse, ID 2, which every line must
        // then carry.
        press(Qt::Key_Down); // 主仓库 -> 二号仓
        f->DBEdit1->setFocus();
        f->DBEdit1->selectAll();
        typeText(f->DBEdit1, QStringLiteral("2024-04-02"));
        press(Qt::Key_Return); // commits, walks on
        // Changing the date gives a number made from the new date, LL2404020001.
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), QStringLiteral("LL2404020001"));
        press(Qt::Key_S, Qt::ControlModifier);
        // The only message is the line delete confirmation; the save itself asks nothing.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("确定要删除此项资料吗?")});
        // Lines are read straight from the server, ordered by HH, to see what the save stored.
        const QList<Row> lines = app::queryRows(*fx->service, QStringLiteral("select HH, HPID, ZBID, RQ, CKID from LL order by HH"));
        QCOMPARE(lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(lines[i][0].toInt(), i + 1);
            QCOMPARE(lines[i][1].toInt(), i == 0 ? 1 : 3);
            QCOMPARE(lines[i][2].toInt(), 4);
            QCOMPARE(lines[i][3].toDateTime().date(), QDate(2024, 4, 2));
            QCOMPARE(lines[i][4].toInt(), 2);
        }
        // The stored total is 1 x 1 + 3 x 3 = 10, the deleted line's 4 no longer counted.
        QCOMPARE(fx->value(QStringLiteral("select JE from LLZB where ID = 4")).toDouble(), 10.0);
    }

    void firstIdentifier_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("expected");
        // A new ID is one more than the largest stored, but never below 1: nothing stored gives 1,
        // -3 and 0 give 1, and -3, 2 and 7 give 8.
        QTest::newRow("empty table") << QList<int>{} << 1;
        QTest::newRow("only opening items below 1") << QList<int>{-3, 0} << 1;
        QTest::newRow("after the largest") << QList<int>{-3, 2, 7} << 8;
    }
    void firstIdentifier()
    {
        QFETCH(QList<int>, existing);
        QFETCH(int, expected);
        // The number 'X' plus id + 10 keeps the numbers distinct, for example -3 gives 'X7' and 7
        // gives 'X17'.
        for (int id : existing)
            fx->sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (%1, 'X%2', #2020-01-01#, 1, 0)")
                        .arg(id)
                        .arg(id + 10));
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        typeLine(*f, QStringLiteral("6901"), QStringLiteral("1"), QStringLiteral("1"));
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(fx->value(QStringLiteral("select max(ID) from LLZB")).toInt(), expected);
        // The line stored with the document carries the same ID as its ZBID.
        QCOMPARE(fx->value(QStringLiteral("select ZBID from LL")).toInt(), expected);
    }

    void refusedSaveStoresNothing()
    {
        // Lines not linked to their header: the server refuses them, and with them the header.
        documents::DjSettings unlinked = requisitionSettings();
        // The link list lacks an ID pair, so the lines are not given their header's ID and the
        // server refuses them.
        unlinked.LinkFields = QStringLiteral("RQ,RQ; CKID,CKID");
        // The header dataset is opened before the form is constructed, since this form is built by
        // hand rather than through the fixture's open.
        fx->data->dataSet(QStringLiteral("Llzb")).open();
        app::FormContext context;
        context.data = fx->data.get();
        TfrmLlTest f(context, unlinked);
        f.EditMode = QStringLiteral("A");
        f.show();
        // The window is made active and the test waits for it, so that the key presses reach it.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        MessageRecorder messages;
        typeLine(f, QStringLiteral("6901"), QStringLiteral("2"), QStringLiteral("3"));
        press(Qt::Key_S, Qt::ControlModifier);
        // A single message is shown; the counts below show that neither the header nor the lines
        // were stored.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("不能保存")));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), 0);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL")), 0);
        QVERIFY(f.CanSave);
        QCOMPARE(f.EditMode, QStringLiteral("A"));
        // The form stays in mode A with its lines still pending, so the user can try again.
        QVERIFY(f.MxSet->hasChanges());
    }

    // Another workstation saved a requisition with the same ID and number just
    // before this one: one message, a fresh number shown, and the next try
    // stores the document under a new ID, every line with it.
    void retryAfterAnotherWorkstationSaved()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        typeLine(*f, QStringLiteral("6901"), QStringLiteral("2"), QStringLiteral("3"));
        typeLine(*f, QStringLiteral("6902"), QStringLiteral("1"), QStringLiteral("1"));
        const QString number = QStringLiteral("LL") + today() + QStringLiteral("0001");
        // Posting the header here fixes its ID at 1 before the other workstation's row is written.
        f->ZbSet->post(); // the header's ID is fixed here
        QCOMPARE(f->ZbSet->value(QStringLiteral("ID")).toInt(), 1);
        // A row with the same ID 1 and the same number is stored directly, as another workstation
        // would have done.
        fx->sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (1, '%1', #%2#, 1, 0)")
                    .arg(number, today("yyyy-MM-dd")));
        press(Qt::Key_S, Qt::ControlModifier);
        // The clash produces this one message and a fresh number ending in 0002, and no line is
        // stored.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已有相同的编号，不能修改！")});
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), QStringLiteral("LL") + today() + QStringLiteral("0002"));
        QVERIFY(f->CanSave);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL")), 0);

        // The second save adds no message and stores the document under ID 2.
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(!f->CanSave);
        QCOMPARE(fx->value(QStringLiteral("select ID from LLZB where DJBH = '%1'").arg(f->ZbSet->value(QStringLiteral("DJBH")).toString())).toInt(), 2);
        // Both lines belong to ID 2, and since the conflicting row had no lines these are the only
        // two.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL where ZBID = 2")), 2);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL")), 2);
    }

    void guardedDocumentDeletesNothing()
    {
        // The first line's quantity of 200 is above the guard's limit of 100, so the guard finds a
        // line.
        fx->addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 200, 3}, {2, 1, 4.5}});
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("M"));
        f->DelCheckTables = QStringLiteral("LL");
        // [ID] stands in the condition for the document's ID, as the rows of deleteOtherKinds also
        // use it.
        f->DelCheckWhere = QStringLiteral("ZBID = [ID] and SL > 100");
        press(Qt::Key_D, Qt::ControlModifier);
        // The delete is confirmed first and refused next, and nothing is removed on either side.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("确定要删除此张单吗?"), QStringLiteral("已有明细资料,不能删除!")}));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), 1);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL")), 2);
        QCOMPARE(f->MxSet->recordCount(), 2);
        QVERIFY(!f->ZbSet->hasChanges());
    }

    void deletedDocumentLeavesNoLine()
    {
        fx->addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}, {2, 1, 4.5}});
        fx->addRequisition(2, QStringLiteral("LL2403150002"), QDate(2024, 3, 15), {{3, 5, 1}});
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("M"));
        // With no guard set the delete goes through: document 1 and its lines are gone.
        press(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), 1);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL where ZBID = 1")), 0);
        // The neighbouring document is shown with its lines.
        QCOMPARE(f->ZbSet->value(QStringLiteral("ID")).toInt(), 2);
        QCOMPARE(f->MxSet->recordCount(), 1);
        QVERIFY(!f->ZbSet->hasChanges());
        QVERIFY(!f->CanSave);
    }

    // Deleting through the base form on the shared header datasets of other
    // kinds: the opener's guard is asked first, the server repeats its own.
    void deleteOtherKinds_data()
    {
        QTest::addColumn<QString>("zb");
        QTest::addColumn<QString>("mx");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("guardTables");
        QTest::addColumn<QString>("guardWhere");
        QTest::addColumn<bool>("deleted");
        const QStringList receipt = {
            "insert into CGSHZB (ID, DJBH, RQ, GYSID, CGLX, CKID, FPLX, SFKFSID, ZHID, JE) values "
            "(1, 'CS2403150001', #2024-03-15#, 1, 2, 1, 1, 1, 1, 100)",
            "insert into CGSH (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (1, 1, #2024-03-15#, 1, 1, 10, 10, 100)",
            "insert into CGFKZB (ID, DJBH, RQ, GYSID, FKLX, SFKFSID, ZHID, JE) values "
            "(1, 'CF2403150001', #2024-03-16#, 1, 1, 1, 1, 40)"};
        // The guard finds only payment lines with a nonzero amount against the receipt.
        const QString guard = QStringLiteral("DDID = [ID] and JE <> 0");
        // The payment line of 0 is not matched by the guard, so the receipt and its line are
        // deleted.
        QTest::newRow("purchase receipt with a payment line of 0")
            << "Cgshzb" << "Cgsh" << (receipt + QStringList{"insert into CGFK (ZBID, HH, DDID, JE) values (1, 1, 1, 0)"})
            << "CGFK" << guard << true;
        QTest::newRow("purchase receipt with a payment line of 40")
            << "Cgshzb" << "Cgsh" << (receipt + QStringList{"insert into CGFK (ZBID, HH, DDID, JE) values (1, 1, 1, 40)"})
            << "CGFK" << guard << false;
        // No guard is set on the form, so the refusal comes from the server because receipt 1
        // collected 40 of invoice 1.
        QTest::newRow("sales invoice with a receipt: the server refuses")
            << "Xskdzb" << "Xskd"
            << QStringList{"insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, FPLX, SFKFSID, ZHID, JE, SKQX) values "
                           "(1, 'XD2403150001', #2024-03-15#, 1, 2, 1, 1, 1, 1, 100, 0)",
                           "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (1, 1, #2024-03-15#, 1, 1, 10, 10, 100)",
                           "insert into XSSKZB (ID, DJBH, RQ, KHID, FKLX, SFKFSID, ZHID, JE) values "
                           "(1, 'XS2403160001', #2024-03-16#, 1, 1, 1, 1, 40)",
                           "insert into XSSK (ZBID, HH, DDID, JE) values (1, 1, 1, 40)"}
            << "" << "" << false;
        // The delivery line's DDID 1 points at the order, and the server refuses to delete it for
        // that reason.
        QTest::newRow("sales order with a delivery: the server refuses")
            << "Xsddzb" << "Xsdd"
            << QStringList{"insert into XSDDZB (ID, DJBH, RQ, KHID, JE) values (1, 'XD2403150001', #2024-03-15#, 1, 50)",
                           "insert into XSDD (ZBID, HH, HPID, SL, DJ, NSL) values (1, 1, 1, 5, 10, 100)",
                           "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, FPLX, JE, SKQX) values "
                           "(2, 'XD2403150002', #2024-03-15#, 1, 2, 1, 1, 20, 0)",
                           "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DDID) values "
                           "(2, 1, #2024-03-15#, 1, 1, 2, 10, 100, 1)"}
            << "" << "" << false;
    }
    void deleteOtherKinds()
    {
        QFETCH(QString, zb);
        QFETCH(QString, mx);
        QFETCH(QStringList, rows);
        QFETCH(QString, guardTables);
        QFETCH(QString, guardWhere);
        QFETCH(bool, deleted);
        // The masters are stored first because the data rows refer to region, customer, supplier,
        // account and payment method ID 1.
        for (const char *master : {"insert into DQ (ID, MC) values (1, '华东')",
                                   "insert into KH (ID, BH, MC, DQID, QCJE) values (1, 'K1', '甲公司', 1, 0)",
                                   "insert into GYS (ID, BH, MC, QCJE) values (1, 'G1', '丙厂', 0)",
                                   "insert into ZH (ID, MC, YHL, QCJE) values (1, '现金', 0, 1000)",
                                   "insert into SFKFS (ID, MC, ZHID) values (1, '现金', 1)"})
            fx->sql(QString::fromUtf8(master));
        for (const QString &row : rows)
            fx->sql(row);
        const QString headerTable = zb.toUpper(), lineTable = mx.toUpper();
        data::DataSet &headers = fx->data->dataSet(zb);
        // byIdQuery ends with the ID to load, so appending "1" loads only header ID 1.
        headers.setCommandText(schema::datasetByName(zb)->byIdQuery + QStringLiteral("1"));
        headers.open();
        QCOMPARE(headers.recordCount(), 1);
        documents::DjSettings settings;
        settings.formClass = QStringLiteral("TfrmProbe");
        settings.caption = QStringLiteral("单据");
        settings.zbDataSet = zb;
        settings.mxDataSet = mx;
        app::FormContext context;
        context.data = fx->data.get();
        documents::TfrmComDj f(context, settings);
        f.EditMode = QStringLiteral("M");
        f.DelCheckTables = guardTables;
        f.DelCheckWhere = guardWhere;
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        MessageRecorder messages;
        press(Qt::Key_D, Qt::ControlModifier);
        // On a delete the header and its one line go together; on a refusal both stay.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from %1 where ID = 1").arg(headerTable)), deleted ? 0 : 1);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from %1 where ZBID = 1").arg(lineTable)), deleted ? 0 : 1);
        QStringList expected{QStringLiteral("确定要删除此张单吗?")};
        if (!deleted)
            expected << QStringLiteral("已有明细资料,不能删除!");
        QCOMPARE(messages.texts(), expected);
        QCOMPARE(headers.recordCount(), deleted ? 0 : 1);
        QVERIFY(!headers.hasChanges()); // a refused delete is not left pending
        // After a refusal the document's line is still loaded in the form.
        if (!deleted)
            QCOMPARE(f.MxSet->recordCount(), 1);
    }

    void keyboardWalksTheHeader()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        QWidget *number = f->headerControl(QStringLiteral("DJBH"));
        QWidget *warehouse = f->headerControl(QStringLiteral("CKID"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBEdit1));
        // Return and keypad Enter walk forward from the date to the number and on to the
        // warehouse; Shift+Return walks back.
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), number);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), warehouse);
        press(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), number);
        // Ctrl+Enter goes into the lines and comes back to where it left.
        press(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->DBGrid1));
        press(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), number);
        // The read-only total is never a stop.
        f->headerControl(QStringLiteral("BZ"))->setFocus();
        // Return from the remark skips the total JE because it is read-only.
        press(Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != f->headerControl(QStringLiteral("JE")));
    }

    // A header edit with a lookup: its "…" button opens it, and so does leaving it empty.
    void headerLookupFromButtonAndEmptyExit()
    {
        documents::DjSettings settings = requisitionSettings();
        // The button is set on the last header entry, the one the lookup counter below shows to be
        // BZ.
        settings.header.back().button = QStringLiteral("btnBzHelp");
        settings.header.back().buttonHint = QStringLiteral("选择说明");
        settings.ZbHelpFields = QStringLiteral("BZ");
        fx->data->dataSet(QStringLiteral("Llzb")).open();
        app::FormContext context;
        context.data = fx->data.get();
        TfrmLlTest f(context, settings);
        int lookups = 0;
        auto *remark = qobject_cast<DBEdit *>(f.headerControl(QStringLiteral("BZ")));
        // The handler only counts calls, so the test sees each lookup without opening a real one.
        remark->setLookupHandler([&lookups] { ++lookups; });
        f.EditMode = QStringLiteral("A");
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        MessageRecorder messages;
        auto *button = f.findChild<QToolButton *>(QStringLiteral("btnBzHelp"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("选择说明"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(lookups, 1);
        remark->setFocus();
        press(Qt::Key_Tab);
        // The lookup on leaving the field empty may come later, so QTRY_COMPARE polls for it.
        QTRY_COMPARE(lookups, 2);
        typeText(remark, QStringLiteral("x"));
        remark->setFocus();
        press(Qt::Key_Tab);
        // The short wait gives a delayed lookup time to happen before the test asserts that none
        // did.
        QTest::qWait(20);
        QCOMPARE(lookups, 2); // not empty: no lookup
    }

    void enterWalksTheEditableColumns()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        f->DBGrid1->setFocus();
        // Typing on the grid starts editing the code column; Return resolves 6901 to its name and
        // moves to SL.
        typeText(f->DBGrid1, QStringLiteral("6901"));
        press(Qt::Key_Return);
        QCOMPARE(selectedField(f->DBGrid1), QStringLiteral("SL"));
        QCOMPARE(f->MxSet->value(QStringLiteral("aPM")).toString(), QStringLiteral("螺丝"));
        typeText(QApplication::focusWidget(), QStringLiteral("2"));
        press(Qt::Key_Return);
        QCOMPARE(selectedField(f->DBGrid1), QStringLiteral("DJ"));
        // Shift+Return moves back from DJ to SL.
        press(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(selectedField(f->DBGrid1), QStringLiteral("SL"));
        press(Qt::Key_Return); // SL: starts editing
        press(Qt::Key_Return); // on to DJ
        press(Qt::Key_Return); // DJ: starts editing
        // The new line is the second record, in insert state, with the code column selected.
        press(Qt::Key_Return); // past the last editable column: a new line
        QCOMPARE(f->MxSet->recordCount(), 2);
        QCOMPARE(f->MxSet->state(), DataSetState::Insert);
        QCOMPARE(f->DBGrid1->selectedColumn(), 0);
        // A code that was found opened no lookup.
        QCOMPARE(f->lookups, 0);
        // F4 in the code column opens the goods lookup; leaving it empty does too.
        press(Qt::Key_F4);
        QCOMPARE(f->lookups, 1);
        // Leaving the code column empty, by selecting SL, also counts as a lookup.
        f->DBGrid1->setSelectedColumn(f->DBGrid1->indexOfField(QStringLiteral("SL")));
        QCOMPARE(f->lookups, 2);
        press(Qt::Key_F4); // a number column: the calculator, not the lookup
        QCOMPARE(f->lookups, 2);
    }

    // A scanner types the code at speed and ends with Enter; the next keys
    // follow right behind. Everything is queued before any of it is handled.
    void barcodeScanner_data()
    {
        QTest::addColumn<int>("enterKey");
        QTest::addColumn<int>("enterModifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void barcodeScanner()
    {
        QFETCH(int, enterKey);
        QFETCH(int, enterModifiers);
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        f->DBGrid1->setFocus();
        QWindow *window = f->windowHandle();
        const auto post = [window](int key, Qt::KeyboardModifiers mods, const QString &text) {
            // Events are posted to the window rather than sent, so all of them are queued before
            // any is handled, as from a scanner.
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, mods, text));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
        };
        for (QChar c : QStringLiteral("A100"))
            post(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
        // The carriage return is the text of the Enter key, whichever of the two keys the row
        // uses.
        post(enterKey, Qt::KeyboardModifiers(enterModifiers), QStringLiteral("\r"));
        for (QChar c : QStringLiteral("25"))
            post(Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QCoreApplication::processEvents();
        // QTRY_COMPARE waits until the queued keys have moved the selection to SL.
        QTRY_COMPARE(selectedField(f->DBGrid1), QStringLiteral("SL"));
        QCOMPARE(f->MxSet->value(QStringLiteral("aBH")).toString(), QStringLiteral("A100"));
        // A100 is resolved as goods ID 3 without a lookup being opened.
        QCOMPARE(f->MxSet->value(QStringLiteral("HPID")).toInt(), 3);
        QCOMPARE(f->lookups, 0);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The two digits that followed Enter went into the quantity editor, none of them into the
        // code.
        QCOMPARE(editor->text(), QStringLiteral("25"));
        QVERIFY(messages.shown.isEmpty());
    }

    void codeEditorAsksForLatinInput()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        f->DBGrid1->setFocus();
        typeText(f->DBGrid1, QStringLiteral("6"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor opened on the code column asks for Latin-only input.
        QVERIFY(editor->inputMethodHints() & Qt::ImhLatinOnly);
    }

    void deniedActionStaysDisabled()
    {
        fx->addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}});
        // The row denies aDel to the group 仓库组 on the form frmLl under menu mnuLl.
        fx->sql(QStringLiteral("insert into AppGroupAction (gName, mName, aName, fName) values ('仓库组', 'mnuLl', 'aDel', 'frmLl')"));
        // The user's code and group are changed before the form opens, so the denial applies to
        // this form.
        app::currentUser().uCode = QStringLiteral("CLERK");
        app::currentUser().gName = QStringLiteral("仓库组");
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("M"));
        QVERIFY(!f->action(QStringLiteral("aDel"))->isEnabled());
        QVERIFY(f->action(QStringLiteral("aNew"))->isEnabled());
        cell(*f, QStringLiteral("SL"), QStringLiteral("4"));
        // A save refreshes the actions, and the denied aDel must stay disabled after it.
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!f->CanSave);
        QVERIFY(!f->action(QStringLiteral("aDel"))->isEnabled());
        // Ctrl+D is denied too, so the document is still stored.
        press(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), 1);
        f->close();

        // The administrator is never restricted, whatever its group.
        app::currentUser().uCode = QStringLiteral("sys");
        auto g = fx->open(QStringLiteral("M"));
        QVERIFY(g->action(QStringLiteral("aDel"))->isEnabled());
    }

    void movesAskBeforeLeavingChanges()
    {
        fx->addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}});
        fx->addRequisition(2, QStringLiteral("LL2403150002"), QDate(2024, 3, 15), {{2, 1, 1}, {3, 1, 1}});
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("M"));
        // On the first document there is no previous one, so aPrior is disabled.
        QVERIFY(!f->action(QStringLiteral("aPrior"))->isEnabled());
        cell(*f, QStringLiteral("SL"), QStringLiteral("4"));
        // Inside the grid Ctrl+Down still moves between documents; Cancel stays.
        messages.answers << MessageBox::Cancel;
        f->DBGrid1->setFocus();
        // The pending change makes Ctrl+Down ask; Cancel keeps document 1 current with its change.
        press(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f->ZbSet->value(QStringLiteral("ID")).toInt(), 1);
        QVERIFY(f->CanSave);
        // Yes saves, then moves and loads the next document's lines.
        press(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f->ZbSet->value(QStringLiteral("ID")).toInt(), 2);
        QCOMPARE(f->MxSet->recordCount(), 2);
        // The answer saved document 1's quantity of 4 before moving.
        QCOMPARE(fx->value(QStringLiteral("select SL from LL where ZBID = 1")).toDouble(), 4.0);
        // Document 2 is the last, so aNext is disabled.
        QVERIFY(!f->action(QStringLiteral("aNext"))->isEnabled());
        press(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->ZbSet->value(QStringLiteral("ID")).toInt(), 1);
        // The move home asked nothing since nothing was changed; the two messages are the two
        // questions about the moves down.
        QCOMPARE(messages.shown.size(), 2);
    }
};

int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    jxc::app::installErrorTranslation();
    // The test object is built after the application and the error translation, which every test
    // function relies on.
    DocumentEntryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_document_entry.moc"
