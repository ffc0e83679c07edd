// The print dialog driven as a user would: the list page's commands and their
// refusals, the default layout, the designer's column moves, save and reload,
// and what a run leaves behind. Pages go to a recorder instead of the preview
// window; message boxes are answered by the test.
#include "PrintFixture.h"

#include "printing/ColumnsTab.h"
#include "printing/RichAreaEditor.h"
#include "printing/LayoutFile.h"
#include "printing/TfrmPreview.h"
#include "tests/app/AppTestSupport.h"
#include "tools/TfrmInputString.h"
#include "widgets/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using namespace jxc;
using namespace jxc::printing;
using namespace printtest;

namespace {

// The page lists the dialog sends to the preview.
struct Previews {
    // The responder is installed for the whole dialog class on construction and cleared on
    // destruction; a second Previews would replace the first. Each preview appends its page count
    // and the dialog's layout name, so both lists stay in step.
    QList<int> pageCounts;
    QStringList names;
    Previews()
    {
        TfrmSetPrint::setPreviewResponder([this](TfrmSetPrint &d, const ReportPages &p) {
            pageCounts << p.pageCount();
            names << d.layoutName();
        });
    }
    ~Previews() { TfrmSetPrint::setPreviewResponder({}); }
};

template <typename T>
T *child(QObject *root, const char *name)
{
    // A missing control aborts the whole run through qFatal rather than failing one check.
    auto *w = root->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

QPushButton *button(QObject *root, const char *name)
{
    return child<QPushButton>(root, name);
}

// Answers the next "资料录入" box with a name; remembers what it proposed.
void answerName(const QString &name, QString *proposed = nullptr)
{
    test::whenModal<tools::TfrmInputString>([name, proposed](tools::TfrmInputString *box) {
        auto *edit = box->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        if (proposed)
            *proposed = edit->text();
        edit->setText(name);
        box->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
}

QStringList layoutsOn(const PrintFixture &f)
{
    // Sorted by name so comparisons with fixed lists do not depend on directory order.
    return QDir(f.reportFolder()).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

void addLayout(TfrmSetPrint &d, const QString &name)
{
    answerName(name);
    button(&d, "btnNew")->click();
}

QStringList fieldsOf(const QStringList &entries)
{
    QStringList out;
    for (const QString &e : entries)
        out << columnentry::fieldName(e);
    return out;
}

// The dialog of a print request with one new layout, its designer open.
struct Designing {
    PrintFixture f;
    test::MessageRecorder messages;
    std::unique_ptr<TfrmSetPrint> dialog;
    // With design false, the dialog stays on the list page with one layout. dialog is declared
    // last, so it is destroyed before the recorder and fixture it uses.
    explicit Designing(const QString &layout, bool design = true)
    {
        dialog = f.dialog(1);
        dialog->show();
        addLayout(*dialog, layout);
        if (design)
            button(dialog.get(), "btnSet")->click();
    }
};

} // namespace

// Each slot builds its own fixture, so every test starts with an empty Report folder and no
// default layout.
class TestPrintDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noLayouts();
    void newLayoutsProposeTheCaption();
    void refusedNames_data();
    void refusedNames();
    void saveAsCopiesTheStoredFile();
    void deletingSelectsTheNextAndClearsTheDefault();
    void printingPreviewsTheDefaultFirst_data();
    void printingPreviewsTheDefaultFirst();
    void designerSavesAndReloadsEverySetting();
    void severalColumnsDisableAutomaticMargins();
    void columnMovesByKeys();
    void printedGridAndGoneFields();
    void serialColumnNeverStays();
    void tooSmallPageIsReported();
    void automaticMarginsShowInTheEdits();
    void resetAsksWithNoAsDefault();
    void escapeHidesTheWidthPanelThenLeavesTheDesigner();
    void printingToPdf();
    void columnsStartFromTheGridsColumnLayout();
    void systemItemsAndTheFontToolBar();
};

void TestPrintDialog::noLayouts()
{
    PrintFixture f;
    Previews previews;
    // Print mode (0) with no layouts: nothing to preview, and every command needing a selected
    // layout is off.
    auto d = f.dialog(0);
    d->show();
    QTest::qWait(20);
    QCOMPARE(child<QListWidget>(d.get(), "RptList")->count(), 0);
    for (const char *off : {"btnPreview", "btnPrint", "btnSet", "btnSaveAs", "btnDelete"})
        QVERIFY2(!button(d.get(), off)->isEnabled(), off);
    for (const char *on : {"btnNew", "btnClose"})
        QVERIFY2(button(d.get(), on)->isEnabled(), on);
    QVERIFY(previews.pageCounts.isEmpty());
    QCOMPARE(d->windowTitle(), QStringLiteral("资料打印"));
    // The printer list ends with the PDF entry.
    auto *printers = child<QComboBox>(d.get(), "cbDyj");
    QCOMPARE(printers->itemText(printers->count() - 1), QStringLiteral("PDF 文件"));
    QCOMPARE(child<QSpinBox>(d.get(), "edtCopies")->maximum(), 100);
}

// The proposal starts from the host's window title. Once that name exists, 1 is appended, as the
// second click shows.
void TestPrintDialog::newLayoutsProposeTheCaption()
{
    PrintFixture f;
    auto d = f.dialog(1);
    d->show();
    QString proposed;
    answerName(QStringLiteral("销售明细"), &proposed);
    button(d.get(), "btnNew")->click();
    QCOMPARE(proposed, QStringLiteral("销售明细"));
    answerName(QStringLiteral("第二份"), &proposed);
    button(d.get(), "btnNew")->click();
    QCOMPARE(proposed, QStringLiteral("销售明细1"));
    // Files are named by the host's object name, an underscore and the layout name; they are
    // listed here in QDir name order.
    QCOMPARE(layoutsOn(f), (QStringList{"frmHost_第二份.ini", "frmHost_销售明细.ini"}));
    auto *list = child<QListWidget>(d.get(), "RptList");
    QCOMPARE(list->currentItem()->text(), QStringLiteral("第二份"));
    auto *defaults = child<QComboBox>(d.get(), "cbRpt");
    QCOMPARE(defaults->count(), 3); // the empty entry, then the layouts
    // Written at once, with the initial settings.
    const PrintLayout stored = layoutfile::load(f.reportFolder() + QStringLiteral("/frmHost_第二份.ini"), {});
    QCOMPARE(stored.gridName, QStringLiteral("DBGrid1"));
    // Seven columns: the eight fields less the hidden ID.
    QCOMPARE(stored.dstList.size(), 7);
    QVERIFY(button(d.get(), "btnPreview")->isEnabled());
    // Enter on the list previews when the user asked for a preview.
    QCOMPARE(d->focusWidget(), list);
    QVERIFY(button(d.get(), "btnPreview")->isDefault());
}

void TestPrintDialog::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Each row is tried with both btnNew and btnSaveAs. Every name other than the duplicate has a
    // character or form the dialog refuses, including a relative path that climbs above Report.
    const QString unsafe = QStringLiteral("报表名称不能包含 \\ / : * ? < > | 等字符, 请重新输入.");
    QTest::newRow("duplicate") << "销售明细" << "此报表名称已存在, 请重新新增.";
    QTest::newRow("a folder above") << "../../System/DefRpt" << unsafe;
    QTest::newRow("backslash") << "a\\b" << unsafe;
    QTest::newRow("colon") << "a:b" << unsafe;
    QTest::newRow("star") << "a*" << unsafe;
    QTest::newRow("dot") << "." << unsafe;
    QTest::newRow("dot dot") << ".." << unsafe;
    QTest::newRow("tab") << "a\tb" << unsafe;
}

void TestPrintDialog::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The existing layout 销售明细 makes the duplicate row fail and leaves exactly one list entry to
    // count.
    Designing s(QStringLiteral("销售明细"), false);
    PrintFixture &f = s.f;
    test::MessageRecorder &messages = s.messages;
    auto &d = s.dialog;
    const QStringList before = layoutsOn(f);
    for (const char *command : {"btnNew", "btnSaveAs"}) {
        // Cleared each round so the check sees only this command's message.
        messages.shown.clear();
        answerName(name);
        button(d.get(), command)->click();
        // Only the duplicate message contains 新增., so for the other rows replace() leaves the text
        // as it is. For Save As, the duplicate message ends in 另存. instead.
        QCOMPARE(messages.texts(), QStringList{QString(message).replace(QStringLiteral("新增."),
                                                                        QLatin1String(command) == QLatin1String("btnNew")
                                                                            ? QStringLiteral("新增.")
                                                                            : QStringLiteral("另存."))});
        QCOMPARE(messages.shown.first().caption,
                 QLatin1String(command) == QLatin1String("btnNew") ? QStringLiteral("新增") : QStringLiteral("另存为"));
        QCOMPARE(layoutsOn(f), before);
        QCOMPARE(child<QListWidget>(d.get(), "RptList")->count(), 1);
    }
    // Nothing reached a file outside Report/.
    QCOMPARE(QDir(f.programFolder()).entryList(QDir::Files), QStringList{});
}

// Save As copies the stored file, not the designer's unsaved state. The unchecked BtDy was
// cancelled, so the copy matches the original byte for byte.
void TestPrintDialog::saveAsCopiesTheStoredFile()
{
    Designing s(QStringLiteral("原样"), false);
    PrintFixture &f = s.f;
    test::MessageRecorder &messages = s.messages;
    auto &d = s.dialog;
    // Changed in the designer, not saved.
    button(d.get(), "btnSet")->click();
    child<QCheckBox>(d.get(), "BtDy")->setChecked(false);
    button(d.get(), "btnCancel")->click();
    QString proposed;
    answerName(QStringLiteral("副本"), &proposed);
    button(d.get(), "btnSaveAs")->click();
    // The proposal is the selected layout's name here, not the window title.
    QCOMPARE(proposed, QStringLiteral("原样"));
    QCOMPARE(messages.shown.size(), 0);
    QFile original(f.reportFolder() + QStringLiteral("/frmHost_原样.ini"));
    QFile copy(f.reportFolder() + QStringLiteral("/frmHost_副本.ini"));
    QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original.readAll());
    QCOMPARE(child<QListWidget>(d.get(), "RptList")->currentItem()->text(), QStringLiteral("副本"));
}

void TestPrintDialog::deletingSelectsTheNextAndClearsTheDefault()
{
    PrintFixture f;
    test::MessageRecorder messages;
    auto d = f.dialog(1);
    d->show();
    for (const char *name : {"一", "二", "三"})
        addLayout(*d, QString::fromUtf8(name));
    auto *list = child<QListWidget>(d.get(), "RptList");
    auto *defaults = child<QComboBox>(d.get(), "cbRpt");
    // The default is the layout about to be deleted, so the deletion must also clear it.
    defaults->setCurrentIndex(defaults->findText(QStringLiteral("二")));
    list->setCurrentRow(1);
    // No: nothing happens; the question defaults to No.
    messages.answers = {MessageBox::No};
    button(d.get(), "btnDelete")->click();
    QCOMPARE(list->count(), 3);
    QCOMPARE(messages.shown.first().text, QStringLiteral("确定要删除此份报表吗?"));
    QCOMPARE(messages.shown.first().caption, QStringLiteral("资料删除"));
    button(d.get(), "btnDelete")->click(); // Yes
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentItem()->text(), list->item(1)->text()); // the entry now at that place
    QVERIFY(!QFile::exists(f.reportFolder() + QStringLiteral("/frmHost_二.ini")));
    QCOMPARE(defaults->findText(QStringLiteral("二")), -1);
    // Row 1 is now the last of two, so after this deletion the selection falls back to row 0.
    list->setCurrentRow(1);
    button(d.get(), "btnDelete")->click();
    QCOMPARE(list->currentRow(), 0); // the last one when nothing follows
    button(d.get(), "btnClose")->click();
    // The "?" fallback tells a missing key apart from a Name that Close wrote as empty.
    QCOMPARE(IniFile(f.programFolder() + QStringLiteral("/System/DefRpt.ini")).readString(QStringLiteral("frmHost"),
                                                                                         QStringLiteral("Name"), QStringLiteral("?")),
             QString());
}

// In print mode (0), showing the dialog previews the default layout at once; in preview mode (1),
// it only lists.
void TestPrintDialog::printingPreviewsTheDefaultFirst_data()
{
    QTest::addColumn<int>("previewMode");
    QTest::addColumn<int>("automatic");
    QTest::newRow("print: the default previewed") << 0 << 1;
    QTest::newRow("preview: the list only") << 1 << 0;
}

void TestPrintDialog::printingPreviewsTheDefaultFirst()
{
    QFETCH(int, previewMode);
    QFETCH(int, automatic);
    PrintFixture f;
    {
        auto d = f.dialog(1);
        d->show();
        addLayout(*d, QStringLiteral("甲"));
        addLayout(*d, QStringLiteral("乙"));
        auto *defaults = child<QComboBox>(d.get(), "cbRpt");
        defaults->setCurrentIndex(defaults->findText(QStringLiteral("甲"))); // not the first in file-name order
        d->reject();
    }
    Previews previews;
    auto d = f.dialog(previewMode);
    d->show();
    // Gives the automatic preview, which follows show(), time to run.
    QTest::qWait(50);
    QCOMPARE(previews.pageCounts.size(), automatic);
    if (automatic) {
        QCOMPARE(previews.names.first(), QStringLiteral("甲"));
        QVERIFY(previews.pageCounts.first() > 1);
    }
    QVERIFY(!d->isDesigning());
    // Without the automatic run, the first entry in file-name order, 乙, is selected.
    QCOMPARE(child<QListWidget>(d.get(), "RptList")->currentItem()->text(), automatic ? QStringLiteral("甲") : QStringLiteral("乙"));
}

// Changes settings on several pages, saves, and reloads the file in a fresh dialog. Comparing
// toBytes of both layouts checks every stored field at once.
void TestPrintDialog::designerSavesAndReloadsEverySetting()
{
    Designing s(QStringLiteral("设计"));
    PrintFixture &f = s.f;
    test::MessageRecorder &messages = s.messages;
    auto &d = s.dialog;
    QVERIFY(d->isDesigning());
    QCOMPARE(d->windowTitle(), QStringLiteral("打印设置 - [设计]"));
    child<QCheckBox>(d.get(), "YmDy")->setChecked(true);
    child<QComboBox>(d.get(), "cbNyHx")->setCurrentIndex(2);
    child<QLineEdit>(d.get(), "edtNyXj")->setText(QStringLiteral("1.2"));
    child<QSpinBox>(d.get(), "edtPageTop")->setValue(25);
    child<QToolButton>(d.get(), "BwRightAlign")->click();
    child<QListWidget>(d.get(), "TotalList")->item(2)->setCheckState(Qt::Checked);
    // Taken before saving, so the comparison shows that the file kept what the designer held.
    const PrintLayout before = d->layout();
    button(d.get(), "btnSave")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已保存对此报表设置的修改。")});
    QCOMPARE(messages.shown.first().caption, QStringLiteral("保存设置"));
    button(d.get(), "btnCancel")->click();
    QVERIFY(!d->isDesigning());
    // A new dialog, the same file.
    auto again = f.dialog(1);
    again->show();
    button(again.get(), "btnSet")->click();
    const PrintLayout after = again->layout();
    QCOMPARE(layoutfile::toBytes(after), layoutfile::toBytes(before));
    QVERIFY(child<QToolButton>(again.get(), "BwRightAlign")->isChecked());
}

void TestPrintDialog::severalColumnsDisableAutomaticMargins()
{
    Designing s(QStringLiteral("分栏"));
    PrintFixture &f = s.f;
    auto &d = s.dialog;
    // With more than one column per page, the automatic-margin box keeps its checked state but is
    // disabled, and the margin edits open up. Setting it back to 1 reverses both.
    child<QSpinBox>(d.get(), "edtLmsl")->setValue(2);
    button(d.get(), "btnSave")->click();
    button(d.get(), "btnCancel")->click();
    auto again = f.dialog(1);
    again->show();
    button(again.get(), "btnSet")->click();
    auto *automatic = child<QCheckBox>(again.get(), "cbBj");
    QVERIFY(automatic->isChecked());
    QVERIFY(!automatic->isEnabled());
    QCOMPARE(automatic->text(), QStringLiteral("自动调整左右边距 (设置分栏打印不能使用此功能)"));
    QVERIFY(child<QSpinBox>(again.get(), "edtPageLeft")->isEnabled());
    QVERIFY(child<QSpinBox>(again.get(), "edtLf")->isEnabled());
    child<QSpinBox>(again.get(), "edtLmsl")->setValue(1);
    QVERIFY(automatic->isEnabled());
    QVERIFY(!child<QSpinBox>(again.get(), "edtPageLeft")->isEnabled());
    QVERIFY(!child<QSpinBox>(again.get(), "edtLf")->isEnabled());
}

void TestPrintDialog::columnMovesByKeys()
{
    Designing s(QStringLiteral("栏目"));
    auto &d = s.dialog;
    auto *tabs = child<QTabWidget>(d.get(), "pcDesign");
    tabs->setCurrentIndex(1);
    // Key clicks only reach the focused list once the window is active.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto *columns = child<ColumnsTab>(d.get(), "tsColumns");
    auto *dst = columns->dstList();
    auto *src = columns->srcList();
    QSignalSpy beeps(columns, &ColumnsTab::beeped);
    dst->setFocus();
    dst->setCurrentRow(0);
    const QStringList start = fieldsOf(dst->entries());
    // Ctrl+Down swaps the current entry with the next one and the selection follows it. Ctrl+Up at
    // row 0 beeps once and changes nothing.
    QTest::keyClick(dst, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(fieldsOf(dst->entries()), (QStringList{start[1], start[0]} + start.mid(2)));
    QCOMPARE(dst->currentRow(), 1);
    QTest::keyClick(dst, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(dst, Qt::Key_Up, Qt::ControlModifier); // at the top: a beep
    QCOMPARE(fieldsOf(dst->entries()), start);
    QCOMPARE(beeps.count(), 1);
    // Two columns out, then one back in at the end.
    dst->setCurrentRow(1);
    dst->item(2)->setSelected(true);
    // With rows 1 and 2 selected, Ctrl+Left moves both to the source list in their order.
    QTest::keyClick(dst, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(fieldsOf(src->entries()), (QStringList{start[1], start[2]}));
    QCOMPARE(dst->count(), start.size() - 2);
    QCOMPARE(dst->currentRow(), 1); // the first moved entry's place
    QVERIFY(dst->hasFocus());
    src->setFocus();
    src->setCurrentRow(0);
    // Ctrl+Right appends, so start[1] comes back at the end rather than at its old place.
    QTest::keyClick(src, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(fieldsOf(dst->entries()).last(), start[1]);
    QVERIFY(child<QPushButton>(d.get(), "btnAdd")->isEnabled());
    // The column-width grid shows the printed columns only.
    const GridColumns widths = columns->columnWidths()->columns();
    // start[2] is still out, so its column is the only one hidden in the width grid.
    for (const GridColumn &c : widths)
        QCOMPARE(c.visible, c.fieldName != start[2]);
    // An empty list: the remove, up and down buttons are off.
    dst->selectAll();
    QTest::keyClick(dst, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(dst->count(), 0);
    for (const char *off : {"btnRemove", "btnUp", "btnDown"})
        QVERIFY(!button(d.get(), off)->isEnabled());
}

void TestPrintDialog::printedGridAndGoneFields()
{
    PrintFixture f;
    test::MessageRecorder messages;
    // Two layouts are written by hand: one names a grid that does not exist, the other names
    // DBGrid2. Both carry a field GONE that the dataset lacks.
    QDir().mkpath(f.reportFolder());
    PrintLayout l = fixtureLayout(f);
    l.gridName = QStringLiteral("DBGrid9"); // no such grid: the caller's stays
    l.dstList << columnentry::make(QStringLiteral("旧栏目"), QStringLiteral("GONE"));
    l.totalList << TotalEntry{columnentry::make(QStringLiteral("旧栏目"), QStringLiteral("GONE")), true};
    l.columns << ColumnWidth{QStringLiteral("GONE"), QStringLiteral("旧栏目"), 80};
    layoutfile::save(f.reportFolder() + QStringLiteral("/frmHost_旧.ini"), l);
    l.gridName = QStringLiteral("DBGrid2");
    layoutfile::save(f.reportFolder() + QStringLiteral("/frmHost_汇总.ini"), l);

    Previews previews;
    auto d = f.dialog(1);
    d->show();
    auto *list = child<QListWidget>(d.get(), "RptList");
    list->setCurrentItem(list->findItems(QStringLiteral("旧"), Qt::MatchExactly).first());
    button(d.get(), "btnPreview")->click();
    QCOMPARE(d->PrintGrid.data(), f.host->grid1);
    QCOMPARE(previews.pageCounts.size(), 1);
    // GONE is dropped from the printed columns when the layout is used.
    QVERIFY(!fieldsOf(d->layout().dstList).contains(QStringLiteral("GONE")));
    QCOMPARE(d->layout().totalList.size(), 4);
    list->setCurrentItem(list->findItems(QStringLiteral("汇总"), Qt::MatchExactly).first());
    button(d.get(), "btnPreview")->click();
    // The DBGrid2 layout switches both the grid and the dataset, and the one-row summary fits on
    // one page.
    QCOMPARE(d->PrintGrid.data(), f.host->grid2);
    QCOMPARE(d->PrintDataSet.data(), f.summary.get());
    QCOMPARE(previews.pageCounts.last(), 1);
}

void TestPrintDialog::serialColumnNeverStays()
{
    Previews previews;
    Designing s(QStringLiteral("序号"));
    auto &d = s.dialog;
    // The serial column exists only for the run: afterwards neither the printed list nor the
    // widths hold DetailNo.
    child<QCheckBox>(d.get(), "cbXh")->setChecked(true);
    button(d.get(), "btnDesignPreview")->click();
    QCOMPARE(previews.pageCounts.size(), 1);
    const PrintLayout after = d->layout();
    QVERIFY(!fieldsOf(after.dstList).contains(QStringLiteral("DetailNo")));
    for (const ColumnWidth &c : after.columns)
        QVERIFY(c.fieldName != u"DetailNo");
}

void TestPrintDialog::tooSmallPageIsReported()
{
    Previews previews;
    Designing s(QStringLiteral("小纸"));
    test::MessageRecorder &messages = s.messages;
    auto &d = s.dialog;
    // The page size at index 5 with a length of 40 leaves no room for the table. The run is
    // refused with a message and nothing reaches the preview.
    child<QComboBox>(d.get(), "cbPageSize")->setCurrentIndex(5);
    child<QDoubleSpinBox>(d.get(), "edtPageLength")->setValue(40);
    button(d.get(), "btnDesignPreview")->click();
    QCOMPARE(previews.pageCounts.size(), 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("纸张太小, 无法打印表格内容, 请调整纸张、边距或字体.")});
    QCOMPARE(messages.shown.first().caption, QStringLiteral("资料打印"));
}

void TestPrintDialog::automaticMarginsShowInTheEdits()
{
    Previews previews;
    Designing s(QStringLiteral("居中"));
    auto &d = s.dialog;
    // Two narrow columns: the table is centred on the page.
    auto *dst = child<QListWidget>(d.get(), "DstList");
    // Selected from the end down to index 2, which keeps the first two entries.
    for (int i = dst->count() - 1; i >= 2; --i)
        dst->item(i)->setSelected(true);
    child<QPushButton>(d.get(), "btnRemove")->click();
    // The run writes the computed margins back into the edits: more than 30 on the left and within
    // 1 of the right.
    button(d.get(), "btnDesignPreview")->click();
    const int left = child<QSpinBox>(d.get(), "edtPageLeft")->value();
    const int right = child<QSpinBox>(d.get(), "edtPageRight")->value();
    QVERIFY(left > 30);
    QVERIFY(qAbs(left - right) <= 1);
}

void TestPrintDialog::resetAsksWithNoAsDefault()
{
    Designing s(QStringLiteral("重置"));
    auto &d = s.dialog;
    auto *top = child<QSpinBox>(d.get(), "edtPageTop");
    top->setValue(33);
    QList<MessageBox::Button> defaults;
    // Answers No, then Yes, and records each question's default button. No keeps 33; Yes resets
    // the top margin to 10.
    MessageBox::setResponder([&defaults](const MessageBox::Request &r) {
        defaults << r.defaultButton;
        return defaults.size() == 1 ? MessageBox::No : MessageBox::Yes;
    });
    button(d.get(), "btnReset")->click();
    QCOMPARE(top->value(), 33);
    button(d.get(), "btnReset")->click();
    QCOMPARE(top->value(), 10);
    QCOMPARE(defaults, (QList<MessageBox::Button>{MessageBox::No, MessageBox::No}));
}

void TestPrintDialog::escapeHidesTheWidthPanelThenLeavesTheDesigner()
{
    Designing s(QStringLiteral("宽度"));
    auto &d = s.dialog;
    child<QTabWidget>(d.get(), "pcDesign")->setCurrentIndex(1);
    auto *columns = child<ColumnsTab>(d.get(), "tsColumns");
    child<QPushButton>(d.get(), "btnColWidth")->click();
    QVERIFY(columns->widthPanelShown());
    // Escape works in layers: the width panel closes first, then the designer returns to the list,
    // and only then does the dialog hide.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QVERIFY(!columns->widthPanelShown());
    QVERIFY(d->isDesigning());
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QVERIFY(!d->isDesigning());
    QVERIFY(d->isVisible());
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QVERIFY(!d->isVisible());
}

void TestPrintDialog::printingToPdf()
{
    PrintFixture f;
    test::MessageRecorder messages;
    QString proposed;
    const QString path = f.folder.filePath(QStringLiteral("out.pdf"));
    // Replaces the file dialog: it records the proposed name, made of the layout name and today's
    // date as yyyy-MM-dd, and returns a path in the temporary folder.
    TfrmSetPrint::setPdfFileResponder([&](const QString &p) {
        proposed = p;
        return path;
    });
    auto d = f.dialog(1);
    d->show();
    addLayout(*d, QStringLiteral("对账单"));
    auto *printers = child<QComboBox>(d.get(), "cbDyj");
    printers->setCurrentIndex(printers->count() - 1);
    button(d.get(), "btnPrint")->click();
    // Cleared straight after the click so the responder does not remain set once this test ends.
    TfrmSetPrint::setPdfFileResponder({});
    QCOMPARE(proposed, QStringLiteral("对账单 %1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    QVERIFY(QFileInfo(path).size() > 1000);
    QCOMPARE(messages.shown.size(), 0);
}

void TestPrintDialog::columnsStartFromTheGridsColumnLayout()
{
    PrintFixture f;
    test::MessageRecorder messages;
    // The grid's default layout for this user (ID 0), as the column tools write it.
    GridColumns columns;
    // BH's width of 0 hides it from printing but keeps it on offer. PM and JE print in the file's
    // order, and all three keep their widths.
    for (const auto &[field, width] : {std::pair{"PM", 150}, std::pair{"JE", 90}, std::pair{"BH", 0}}) {
        GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = f.lines->fieldByName(c.fieldName).displayLabel();
        c.width = width;
        columns << c;
    }
    QDir().mkpath(f.folder.filePath(QStringLiteral("Column")));
    columnlayout::save(f.folder.filePath(QStringLiteral("Column/0000frmHostDBGrid1.int")), columns);
    auto d = f.dialog(1);
    d->show();
    addLayout(*d, QStringLiteral("布局"));
    const PrintLayout l = d->layout();
    QCOMPARE(fieldsOf(l.dstList), (QStringList{"PM", "JE"}));
    QCOMPARE(fieldsOf(l.srcList), QStringList{"BH"}); // hidden by its width, still on offer
    QCOMPARE(l.columns.size(), 3);
    QCOMPARE(l.columns[0].width, 150);
    // One total, matching JE as the only numeric field among the printed columns.
    QCOMPARE(l.totalList.size(), 1);
}

void TestPrintDialog::systemItemsAndTheFontToolBar()
{
    Designing s(QStringLiteral("资料"));
    auto &d = s.dialog;
    QStringList captions;
    for (const PrintItem &i : d->items())
        captions << (i.separator ? QStringLiteral("-") : i.caption);
    // The three system items come first, then a separator, the host's own item and another
    // separator.
    QCOMPARE(captions, (QStringList{"当前日期", "当前时间", "当前操作员", "-", "客户", "-"}));
    auto *area = child<RichAreaEditor>(d.get(), "BgbtPage");
    // items()[4] is the host's 客户 item; inserting it writes its caption, a colon and the bracketed
    // name.
    area->insertItem(d->items()[4]);
    QCOMPARE(area->editor()->toPlainText(), QStringLiteral("客户: [客户]"));
    // A tool bar change applies to the selection.
    area->editor()->selectAll();
    child<QToolButton>(d.get(), "BgbtItalic")->click();
    QTextCursor c = area->editor()->textCursor();
    // Position 3 lies inside the inserted text, so its format shows whether the italic reached the
    // selection.
    c.setPosition(3);
    QVERIFY(c.charFormat().fontItalic());
    // Moving the caret shows the format on the bar without applying it back.
    c.setPosition(1);
    area->editor()->setTextCursor(c);
    QVERIFY(child<QToolButton>(d.get(), "BgbtItalic")->isChecked());
}

QTEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
