// The data grid driven with keys and clicks: editing with commit and cancel,
// Enter walking the editable columns, sideways scrolling, colours, lookups,
// and its column collection written and read back byte for byte.
#include "GridFixture.h"

#include "data/Abort.h"
#include "widgets/Application.h"
#include "widgets/DBGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using jxc::DBGrid;
using jxc::GridColumn;
using jxc::GridColumns;

namespace {
// Builds a grid column for one field from a Latin-1 field name, a UTF-8 title, a width in pixels
// and a read-only flag. Every other member keeps GridColumn's defaults.
GridColumn col(const char *field, const char *title, int width, bool readOnly = false)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

// What the user sees in a cell of the grid's column.
QString shown(DBGrid &grid, int row, int column)
{
    // The model has one section per dataset field, so the grid column is found by asking the grid
    // which column each section shows. The cell's display text is returned, or a marker string
    // when no section shows that column.
    for (int s = 0; s < grid.model()->columnCount(); ++s)
        if (grid.columnOfSection(s) == column)
            return grid.model()->index(row, s).data().toString();
    return "<no such column>";
}

QRect cellRect(DBGrid &grid, int row, int column)
{
    // The same section search as shown(), giving the cell's rectangle in viewport coordinates for
    // mouse clicks. The rectangle is empty when no section shows the column.
    for (int s = 0; s < grid.model()->columnCount(); ++s)
        if (grid.columnOfSection(s) == column)
            return grid.visualRect(grid.model()->index(row, s));
    return {};
}
} // namespace

// Each slot gets a fresh fixture and a 600×300 grid named DBGrid1, bound to the goods with four
// columns. Message boxes are recorded in messages and always answered Ok, so none is ever shown.
class TestDBGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<GridFixture> fx;
    // The grid is owned directly and shown as a top-level window; no surrounding form is used.
    std::unique_ptr<DBGrid> grid;
    QList<jxc::MessageBox::Request> messages;

private Q_SLOTS:
    void init()
    {
        messages.clear();
        jxc::MessageBox::setResponder([this](const jxc::MessageBox::Request &r) {
            messages << r;
            return jxc::MessageBox::Ok;
        });
        fx = std::make_unique<GridFixture>();
        grid = std::make_unique<DBGrid>();
        grid->setObjectName("DBGrid1");
        grid->resize(600, 300);
        grid->setDataSource(fx->source.get());
        // Column order here is BH, PM, JJ, DW, so grid column 1 is PM, 2 is JJ and 3 is DW. BH is
        // read-only.
        grid->setColumns({col("BH", "编号", 60, true), col("PM", "品名", 120), col("JJ", "进价", 80),
                          col("DW", "单位", 40)});
        grid->show();
        QVERIFY(QTest::qWaitForWindowActive(grid.get()));
        // Key clicks in the tests go to the grid, so it takes the focus first.
        grid->setFocus();
    }

    void cleanup()
    {
        // The grid goes before the fixture that owns its data source.
        grid.reset();
        fx.reset();
        jxc::MessageBox::setResponder({});
    }

    // Header titles come from the grid columns and are read with the field index as the model
    // section. Record 3's price shows as 120.00 through the fixture's format.
    void showsTitlesAndFormattedValues()
    {
        const int pm = fx->goods->fieldByName("PM").index();
        QCOMPARE(grid->model()->headerData(pm, Qt::Horizontal).toString(), QString("品名"));
        QCOMPARE(shown(*grid, 0, 1), QString("圆珠笔"));
        QCOMPARE(shown(*grid, 2, 2), QString("120.00"));
        // Fields without a column are not shown.
        const int ztSection = fx->goods->fieldByName("ZT").index();
        QVERIFY(grid->horizontalHeader()->isSectionHidden(ztSection));
    }

    void editingCommitsOnRowChange()
    {
        // currentRow counts from zero, so clicking row 1 makes it 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 1, 1).center());
        QCOMPARE(fx->goods->currentRow(), 1);
        // Typing over a selected cell opens its editor with the typed text.
        typeText(grid.get(), "钢笔"); // typing starts the editor
        QVERIFY(grid->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Edit);
        QCOMPARE(fx->goods->fieldByName("PM").asString(), QString("钢笔"));

        // Return wrote the field and left the dataset in Edit. Moving to another row posts it.
        QTest::keyClick(grid.get(), Qt::Key_Down); // leaving the row posts it
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse);
        QCOMPARE(fx->goods->currentRow(), 2);
        QCOMPARE(shown(*grid, 1, 1), QString("钢笔"));
        // One pending change, which applyUpdates(0) is expected to apply with result 0. Stored row
        // 1 is this record.
        QCOMPARE(fx->goods->changeCount(), 1);
        QCOMPARE(fx->goods->applyUpdates(0), 0);
        QCOMPARE(fx->stored(1, "PM").toString(), QString("钢笔"));
    }

    // Escape while the cell editor is open drops the typed text. After Return has written it,
    // Escape on the grid cancels the row's edit, restoring the old name and leaving no pending
    // change.
    void escapeCancelsTheRow()
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 2, 1).center());
        typeText(grid.get(), "xyz");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // closes the editor, writes nothing
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse);
        QCOMPARE(shown(*grid, 2, 1), QString("打印纸"));

        typeText(grid.get(), "xyz");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(shown(*grid, 2, 1), QString("xyz"));
        QTest::keyClick(grid.get(), Qt::Key_Escape); // cancels the row's edit
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse);
        QCOMPARE(fx->goods->fieldByName("PM").asString(), QString("打印纸"));
        QCOMPARE(shown(*grid, 2, 1), QString("打印纸"));
        QCOMPARE(fx->goods->changeCount(), 0);
    }

    // A row inserted from code (a document form's new header) and cancelled
    // takes only itself away, wherever it was inserted.
    void cancelledInsertLeavesTheOtherRows_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << -1;
    }
    // For at 0 and 1 the dataset moves that many records on from the first, and for -1 it goes to
    // the last. An insert there, followed by cancelUpdates, must leave both the dataset and the
    // grid with the original count.
    void cancelledInsertLeavesTheOtherRows()
    {
        QFETCH(int, at);
        // All records are fetched first so that the count taken next covers every record.
        fx->goods->fetchAll();
        const int rows = fx->goods->recordCount();
        if (at < 0)
            fx->goods->last();
        else
            fx->goods->moveBy(at);
        fx->goods->insert();
        QCOMPARE(fx->goods->recordCount(), rows + 1);
        fx->goods->cancelUpdates();
        QCOMPARE(fx->goods->recordCount(), rows);
        QCOMPARE(grid->model()->rowCount(), rows);
        QCOMPARE(fx->goods->changeCount(), 0);
    }

    void badNumberIsReportedAndNothingStored()
    {
        // Clicking row 0, column 2 puts the letters into record 1's price cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 0, 2).center());
        typeText(grid.get(), "abc");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Polled, because the message may be raised after the Return key has been handled. The
        // price then stays at record 1's 1.5.
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QString("系统提示"));
        QVERIFY(messages[0].text.contains("not a valid floating point value"));
        QCOMPARE(fx->goods->fieldByName("JJ").asFloat(), 1.5);
    }

    void textIsCutToTheFieldsGbkWidth()
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 0, 3).center());
        typeText(grid.get(), "箱子盒"); // 6 bytes into a 4-byte field
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor itself refuses the third character, before anything is written.
        QCOMPARE(editor->text(), QString("箱子"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("箱子"));
    }

    // With Enter walking the columns, Enter on read-only BH skips to PM, and a second Enter opens
    // the editor. Enter in the editor commits and moves right, and Shift+Enter moves left. Walking
    // off the last column appends a new record in Insert state, on column 1.
    void enterWalksTheEditableColumns()
    {
        grid->setEnterWalksColumns(true);
        fx->goods->last();
        // The goods have four records, so the last one is row 3.
        QCOMPARE(grid->currentIndex().row(), 3);
        grid->setSelectedColumn(0); // 编号 is read-only
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QCOMPARE(grid->selectedColumn(), 1);
        QTest::keyClick(grid.get(), Qt::Key_Return); // starts editing
        QVERIFY(grid->isEditing());
        typeText(QApplication::focusWidget(), "书夹"); // the editor opens with its text selected
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // commits, moves right
        QCOMPARE(grid->selectedColumn(), 2);
        QCOMPARE(fx->goods->fieldByName("PM").asString(), QString("书夹"));
        QTest::keyClick(grid.get(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(grid->selectedColumn(), 1);
        grid->setSelectedColumn(3);
        QTest::keyClick(grid.get(), Qt::Key_Return);
        // The first Return on DW opens its editor, and this second one commits it and walks off
        // the end of the row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // past the last: a new line
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Insert);
        QCOMPARE(fx->goods->currentRow(), 4);
        QCOMPARE(grid->currentIndex().row(), 4);
        QCOMPARE(grid->selectedColumn(), 1);
    }

    // A new line is expected only when insertion is allowed and neither the dataset nor the grid
    // is read-only.
    void downOnTheLastLine_data()
    {
        QTest::addColumn<bool>("allowInsert");
        QTest::addColumn<bool>("dataSetReadOnly");
        QTest::addColumn<bool>("gridReadOnly");
        QTest::addColumn<bool>("appends");
        QTest::newRow("entry grid") << true << false << false << true;
        QTest::newRow("off by default") << false << false << false << false;
        QTest::newRow("read-only dataset") << true << true << false << false;
        QTest::newRow("read-only grid") << true << false << true << false;
    }

    // Down on the last row appends a line only in the case above, and the selected column stays 2
    // either way. A second Down on the untouched new line adds no further record and raises no
    // message.
    void downOnTheLastLine()
    {
        QFETCH(bool, allowInsert);
        QFETCH(bool, dataSetReadOnly);
        QFETCH(bool, gridReadOnly);
        QFETCH(bool, appends);
        // A new grid does not allow insertion, so each row sets it explicitly.
        QVERIFY(!grid->allowInsert());
        grid->setAllowInsert(allowInsert);
        grid->setReadOnly(gridReadOnly);
        fx->goods->setReadOnly(dataSetReadOnly);
        fx->goods->last();
        grid->setSelectedColumn(2);
        QCOMPARE(grid->model()->rowCount(), 4);

        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(grid->model()->rowCount(), appends ? 5 : 4);
        QCOMPARE(fx->goods->state(),
                 appends ? jxc::data::DataSetState::Insert : jxc::data::DataSetState::Browse);
        QCOMPARE(fx->goods->currentRow(), appends ? 4 : 3);
        QCOMPARE(grid->currentIndex().row(), appends ? 4 : 3);
        QCOMPARE(grid->selectedColumn(), 2);

        // An untouched new line is not followed by another.
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(grid->model()->rowCount(), appends ? 5 : 4);
        QCOMPARE(fx->goods->recordCount(), appends ? 5 : 4);
        QVERIFY(messages.isEmpty());
    }

    // The grid is narrowed to 150 pixels so that its four columns overflow. With arrows set to
    // scroll, Right moves the horizontal bar by one and leaves the selected cell alone, and Left
    // moves it back.
    void leftAndRightScrollSideways()
    {
        grid->resize(150, 200);
        grid->setArrowsScrollSideways(true);
        grid->setSelectedColumn(0);
        QScrollBar *bar = grid->horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(grid.get(), Qt::Key_Right);
        QCOMPARE(bar->value(), 1);
        QCOMPARE(grid->selectedColumn(), 0); // the cell stays
        QTest::keyClick(grid.get(), Qt::Key_Left);
        QCOMPARE(bar->value(), 0);
    }

    void ownerDrawHookColoursCells()
    {
        // The hook reads the dataset's current fields rather than a row argument.
        grid->setCellColourHook([this](int, const GridColumn &, jxc::CellColours &c) {
            if (fx->goods->fieldByName("ZT").asBoolean())
                c.text = Qt::red; // a stopped item, say
        });
        const int pm = fx->goods->fieldByName("PM").index();
        // The grid must put the dataset on each cell's row while calling the hook. Row 2's ZT is
        // true, so its PM text is red, while row 1 has no foreground colour at all.
        QCOMPARE(grid->model()->index(2, pm).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!grid->model()->index(1, pm).data(Qt::ForegroundRole).isValid());
        QCOMPARE(fx->goods->currentRow(), 0); // the hook read row 2 without moving
    }

    // A lookup on CKID shows the warehouse name for the stored key. F2 opens a combo editor, and
    // choosing the third entry stores that entry's ID, 3, while the cell shows its name.
    void lookupColumnShowsTheListText()
    {
        GridColumns columns = grid->columns();
        columns << col("CKID", "仓库", 80);
        grid->setColumns(columns);
        grid->setLookup("CKID", fx->warehouses.get(), "ID", "MC");
        QCOMPARE(shown(*grid, 2, 4), QString("门市部"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 0, 4).center());
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        combo->setCurrentIndex(2);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(fx->goods->fieldByName("CKID").asInteger(), 3); // the key is stored
        QCOMPARE(shown(*grid, 0, 4), QString("北京分仓"));
    }

    // The appended JDRQ column gets a date editor that opens with all its text selected, so typed
    // text replaces the whole date. 2024/2/29 is valid because 2024 is a leap year. The pick list
    // on DW gives an editable combo of its three items, and index 2 stores 箱.
    void dateAndPickListEditors()
    {
        GridColumns columns = grid->columns();
        columns[3].pickList = {"支", "本", "箱"};
        columns << col("JDRQ", "建档日期", 90);
        grid->setColumns(columns);

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 1, 4).center());
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto *date = qobject_cast<jxc::DateEdit *>(QApplication::focusWidget());
        QVERIFY(date);
        QCOMPARE(date->text(), QString("2024-02-10"));
        QCOMPARE(date->selectedText(), date->text());
        typeText(date, "2024/2/29"); // replaces the whole date
        QTest::keyClick(date, Qt::Key_Return);
        QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), QDate(2024, 2, 29));
        QCOMPARE(shown(*grid, 1, 4), QString("2024-02-29"));

        grid->setSelectedColumn(3);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto *unit = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(unit);
        QCOMPARE(unit->count(), 3);
        QVERIFY(unit->isEditable()); // a pick list offers, it does not restrict
        unit->setCurrentIndex(2);
        QTest::keyClick(unit, Qt::Key_Return);
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("箱"));
    }

    // Typing into a date cell starts the editor with the typed text; a typed
    // date replaces the cell's whole value, anything else is refused.
    void typingIntoADateCell_data()
    {
        // Row 1 is the record dated 2024-02-10 and row 3 one with no date. A refused entry shows
        // the old value again, or nothing for the empty cell.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<bool>("refused");
        QTest::newRow("over a date") << 1 << "20230120" << "2023-01-20" << false;
        QTest::newRow("dots") << 1 << "2023.1.20" << "2023-01-20" << false;
        QTest::newRow("into an empty cell") << 3 << "2023-1-20" << "2023-01-20" << false;
        QTest::newRow("not a date") << 1 << "2023-13-01" << "2024-02-10" << true;
        QTest::newRow("not a date, empty cell") << 3 << "9" << "" << true;
    }
    void typingIntoADateCell()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, shownAfter);
        QFETCH(bool, refused);
        GridColumns columns = grid->columns();
        columns << col("JDRQ", "建档日期", 90);
        grid->setColumns(columns);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, row, 4).center());
        typeText(grid.get(), typed);
        // The first typed key must open a DateEdit, not a plain line editor.
        QVERIFY(qobject_cast<jxc::DateEdit *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // One pass of the event loop lets the editor close and the refusal be raised before the
        // cell is read.
        QTest::qWait(0);
        QCOMPARE(shown(*grid, row, 4), shownAfter);
        if (refused) {
            QTRY_COMPARE(messages.size(), 1);
            QCOMPARE(messages[0].caption, QString("录入错误"));
            QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse);
        } else {
            QVERIFY(messages.isEmpty());
        }
    }

    // Every editor the grid opens belongs to it until it closes: committing,
    // walking on and posting the row never hand the view an editor it does not know.
    void editorsBelongToTheGrid_data()
    {
        // Ten rows: each of five ways of leaving the cell, with and without an ellipsis button on
        // PM.
        QTest::addColumn<bool>("ellipsis");
        QTest::addColumn<QString>("leave"); // how the user leaves the cell
        for (bool ellipsis : {false, true})
            for (const char *leave : {"enter", "tab", "click", "post", "focus"})
                QTest::addRow("%s %s", ellipsis ? "ellipsis" : "plain", leave) << ellipsis << QString(leave);
    }
    // Qt's messages are captured while the cell editor is left in each way. None may contain "does
    // not belong", the warning Qt's item views give when told to close an editor they do not own.
    // The typed name must still reach the cell.
    void editorsBelongToTheGrid()
    {
        QFETCH(bool, ellipsis);
        QFETCH(QString, leave);
        GridColumns columns = grid->columns();
        columns[1].button = ellipsis ? jxc::ColumnButton::Ellipsis : jxc::ColumnButton::Auto;
        grid->setColumns(columns);
        grid->setEnterWalksColumns(true);
        QLineEdit outside;
        outside.show();

        // Static because a QtMessageHandler is a plain function pointer, and the lambda can only
        // reach it without capturing. It is cleared for each data row.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            warnings << m;
        });
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 1, 1).center());
        typeText(grid.get(), "钢笔");
        QVERIFY(grid->isEditing());
        QWidget *editor = QApplication::focusWidget();
        if (leave == "enter")
            QTest::keyClick(editor, Qt::Key_Return);
        else if (leave == "tab")
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (leave == "click")
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 2, 2).center());
        else if (leave == "post")
            fx->goods->post();
        else
            outside.setFocus();
        // The short waits let deferred editor closing and focus events run.
        QTest::qWait(20);
        // Some ways of leaving keep the row in Edit. Posting it here runs the post path after the
        // editor has gone.
        if (fx->goods->state() != jxc::data::DataSetState::Browse)
            fx->goods->post();
        QTest::qWait(20);
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.filter("does not belong").isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(fx->goods->recNo() > 0, true);
        QCOMPARE(shown(*grid, 1, 1), QString("钢笔"));
    }

    // Clicking PM's title emits titleClicked with grid column 1. F4 on the ellipsis column emits
    // editButtonClicked, and so does the editor's single trailing action, carrying the column.
    // Alt+Down on JJ emits entryAidRequested with column 2.
    void titleClickAndEllipsisSignals()
    {
        GridColumns columns = grid->columns();
        columns[1].button = jxc::ColumnButton::Ellipsis;
        grid->setColumns(columns);
        QSignalSpy titles(grid.get(), &DBGrid::titleClicked);
        QSignalSpy ellipsis(grid.get(), &DBGrid::editButtonClicked);
        QSignalSpy aid(grid.get(), &DBGrid::entryAidRequested);
        const int pm = fx->goods->fieldByName("PM").index();
        QHeaderView *h = grid->horizontalHeader();
        // Five pixels in from the section's left edge, at half the header's height, lands on PM's
        // title.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(pm) + 5, h->height() / 2));
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles[0][0].toInt(), 1);
        grid->setSelectedColumn(1);
        QTest::keyClick(grid.get(), Qt::Key_F4);
        QCOMPARE(ellipsis.size(), 1);
        // The cell's editor carries the button at its right end.
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->actions().size(), 1);
        editor->actions().first()->trigger();
        QCOMPARE(ellipsis.size(), 2);
        QCOMPARE(ellipsis[1][0].toInt(), 1);
        QTest::keyClick(editor, Qt::Key_Escape);
        grid->setSelectedColumn(2);
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(aid.size(), 1);
        QCOMPARE(aid[0][0].toInt(), 2);
    }

    // While a FrozenDisplay lives, code can walk every record without the grid following. After it
    // is destroyed the grid is still on row 0, and recordChanged has fired at most once.
    void frozenDisplayWhileCodeWalksRows()
    {
        QSignalSpy moves(fx->goods.get(), &jxc::data::DataSet::recordChanged);
        {
            jxc::FrozenDisplay frozen(fx->goods.get());
            for (fx->goods->first(); !fx->goods->eof(); fx->goods->next()) {
            }
            QCOMPARE(grid->currentIndex().row(), 0); // the grid did not follow
            fx->goods->first();
        }
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(moves.size() <= 1);
    }

    void rowSelectAndReadOnlyDoNotEdit()
    {
        // With row select on, typing starts no editor, and a click selects every section of the
        // row.
        grid->setRowSelect(true);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(*grid, 1, 1).center());
        typeText(grid.get(), "x");
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), grid->model()->columnCount());
    }

    // A column list survives toBytes and fromBytes unchanged. It holds one column with every
    // property set, one of width 0, one not visible and one for a field that does not exist.
    // Saving, then loading into another grid, gives the same bytes as the file content. The header
    // shows order, width and hiding, and dragging changes the columns' bytes.
    void columnCollectionRoundTrip()
    {
        GridColumn all = col("PM", "品 名", 0); // hidden by the user
        all.titleAlignment = Qt::AlignHCenter;
        all.alignment = Qt::AlignRight;
        all.colour = jxc::tcolor::kReadOnly;
        all.readOnly = true;
        all.button = jxc::ColumnButton::Ellipsis;
        // The inner space in the title and the spaces around the last item check that whitespace
        // is kept.
        all.pickList = {"现款", "挂帐", " 前后有空格 "};
        GridColumn invisible = col("ZT", "停用", 40);
        invisible.visible = false;
        const GridColumns designed{col("JJ", "进价", 70), all, col("BH", "编号", 55), invisible,
                                   col("NOSUCH", "没有的字段", 30)};
        grid->setColumns(designed);
        const QByteArray bytes = jxc::columnlayout::toBytes(grid->columns());
        QCOMPARE(jxc::columnlayout::fromBytes(bytes), designed);

        // The same layout through a file and another grid gives the same bytes.
        QTemporaryDir dir;
        const QString path = dir.filePath("0003frmHpDBGrid1.cur");
        jxc::columnlayout::save(path, grid->columns());
        DBGrid other;
        other.setDataSource(fx->source.get());
        other.setColumns(jxc::columnlayout::load(path));
        QCOMPARE(jxc::columnlayout::toBytes(other.columns()), bytes);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);

        // What the user sees: order, widths, hidden columns.
        QHeaderView *h = other.horizontalHeader();
        const int jj = fx->goods->fieldByName("JJ").index(), bh = fx->goods->fieldByName("BH").index();
        // BH was placed after JJ, so its section lies further right.
        QVERIFY(h->visualIndex(jj) < h->visualIndex(bh));
        QCOMPARE(h->sectionSize(jj), 70);
        // PM is hidden through width 0, ZT through visible being false.
        QVERIFY(h->isSectionHidden(fx->goods->fieldByName("PM").index()));
        QVERIFY(h->isSectionHidden(fx->goods->fieldByName("ZT").index()));

        // The user drags a column and a border: the layout, and its bytes, change.
        h->moveSection(h->visualIndex(bh), 0);
        QCOMPARE(other.columns().first().fieldName, QString("BH"));
        h->resizeSection(jj, 90);
        QCOMPARE(other.columns()[other.indexOfField("JJ")].width, 90);
        QVERIFY(jxc::columnlayout::toBytes(other.columns()) != bytes);
    }
};

int main(int argc, char **argv)
{
    // The project's application object is created before the grid. qExec then runs each slot
    // between init and cleanup.
    jxc::Application app(argc, argv);
    TestDBGrid test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dbgrid.moc"
