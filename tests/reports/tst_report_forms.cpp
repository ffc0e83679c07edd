// The range dialogs, the summary and detail reports and the report centre,
// driven as a user would on a small book.

#include "ReportsFixture.h"

#include "masters/TfrmComHelp.h"
#include "reports/AgeingDialogs.h"
#include "reports/RangeDialogs.h"
#include "reports/ReportForms.h"
#include "reports/TfrmBbzx.h"
#include "widgets/DBChart.h"
#include "widgets/DBGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/IniFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace jxc;
using namespace jxc::reports;

namespace {

// Bounds of the fixture's month. The dialogs, the queries and the expected range label all use
// them.
const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 31);

// A plain date dialog holding the range, as the command hands it on.
std::unique_ptr<TfrmRqdsz> rangeDialog(test::ReportsFixture &f, QDate from = kFirst, QDate to = kLast)
{
    auto d = std::make_unique<TfrmRqdsz>(f.context());
    d->dtpFrom->setDate(from);
    d->dtpTo->setDate(to);
    return d;
}

// Renders every record as its display texts joined by '|', read by row index. summaryAndDrillDown
// calls fetchAll before using it.
QStringList gridRows(const data::DataSet &ds, const QStringList &fields)
{
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row) {
        QStringList values;
        for (const QString &f : fields)
            values << ds.displayTextAt(row, ds.fieldByName(f));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Finds the label whose totalField property names the field. "(none)" tells a missing total label
// apart from an empty one.
QString totalText(QWidget *form, const QString &field)
{
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->property("totalField").toString() == field)
            return l->text();
    return QStringLiteral("(none)");
}

} // namespace

class TestReportForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new fixture per test function keeps rows inserted by one test, such as the SRZCLB
    // categories or the extra CK row, out of the next.
    void init() { f = std::make_unique<test::ReportsFixture>(); }
    void cleanup() { f.reset(); }

    void dateDialog_data();
    void dateDialog();
    void customerDialog_data();
    void customerDialog();
    void salespersonDialog_data();
    void salespersonDialog();
    void warehouseDialog_data();
    void warehouseDialog();
    void ageingDialog_data();
    void ageingDialog();
    void dueDateDialog_data();
    void dueDateDialog();
    void summaryAndDrillDown();
    void emptyReport();
    void titles_data();
    void titles();
    void centre();

private:
    std::unique_ptr<test::ReportsFixture> f;
};

// Equal start and end dates are accepted. Only a start after the end is refused.
void TestReportForms::dateDialog_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("range") << kFirst << kLast << true;
    QTest::newRow("equal dates") << kLast << kLast << true;
    QTest::newRow("reversed") << kLast << kFirst << false;
}

void TestReportForms::dateDialog()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, accepted);
    auto d = rangeDialog(*f, from, to);
    QVERIFY(test::showActive(d.get()));
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    QCOMPARE(d->result() == QDialog::Accepted, accepted);
    // A refusal shows exactly one message with the 日期设置 caption and moves focus to the end-date
    // box for correction.
    if (!accepted) {
        QCOMPARE(f->shown.size(), 1);
        QCOMPARE(f->shown[0].caption, QStringLiteral("日期设置"));
        QCOMPARE(f->shown[0].text, QStringLiteral("起始日期不能晚于终止日期，请重新输入！"));
        QCOMPARE(QApplication::focusWidget(), d->dtpTo);
    }
}

// The rows cover three dialogs that share TfrmEntityRqd. An unknown code opens the lookup, and
// cancelling it still accepts the dialog, with id 0 and no name. An empty code is refused with a
// message naming the kind of entity.
void TestReportForms::customerDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("known code") << "TfrmKhRqd" << "K002" << true << qint64(2) << "乙's公司" << "";
    QTest::newRow("empty code") << "TfrmKhRqd" << "" << false << qint64(0) << "" << "无效的客户，请重新输入！";
    QTest::newRow("unknown code with a quote, lookup cancelled")
        << "TfrmKhRqd" << "K'9" << true << qint64(0) << "" << "";
    QTest::newRow("category by code") << "TfrmSzlbRqd" << "02" << true << qint64(2) << "房租" << "";
    QTest::newRow("category, empty code") << "TfrmSzlbRqd" << "" << false << qint64(0) << ""
                                          << "无效的类别，请重新输入！";
    QTest::newRow("goods in all warehouses") << "TfrmCkHpRqd" << "6902" << true << qint64(2) << "螺母" << "";
    QTest::newRow("warehouse, empty goods code") << "TfrmCkHpRqd" << "" << false << qint64(0) << ""
                                                 << "无效的货品，请重新输入！";
}

void TestReportForms::customerDialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Two income and expense categories for the TfrmSzlbRqd rows. The other dialogs do not read
    // this table.
    f->exec("insert into SRZCLB (ID, BH, MC, SRL) values (1, '01', '利息', 1)");
    f->exec("insert into SRZCLB (ID, BH, MC, SRL) values (2, '02', '房租', 0)");
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(dialog, f->context()));
    auto *d = qobject_cast<TfrmEntityRqd *>(w.get());
    QVERIFY(d);
    QVERIFY(test::showActive(d));
    QCOMPARE(QApplication::focusWidget(), d->edtBh);
    // Only the warehouse dialogs have cbxCk. It starts on 全部仓库.
    if (d->cbxCk)
        QCOMPARE(d->cbxCk->currentText(), QStringLiteral("全部仓库"));
    bool lookupOpened = false;
    // The handler runs when the next TfrmComHelp goes modal. It checks that the lookup's search
    // box holds the typed code, then cancels.
    test::whenModal<masters::TfrmComHelp>([&](masters::TfrmComHelp *help) {
        lookupOpened = true;
        QCOMPARE(help->Edit1->text(), typed);
        help->reject();
    });
    test::typeInto(d->edtBh, typed);
    QTest::keyClick(d->edtBh, Qt::Key_Return); // Enter leaves the box for the next one
    // QTRY waits for the focus to move on. An empty code is allowed to keep the focus.
    QTRY_VERIFY(QApplication::focusWidget() != d->edtBh || typed.isEmpty());
    // Only the unknown code opens the lookup. A known code resolves directly, and an empty one is
    // left for the OK check.
    QCOMPARE(lookupOpened, typed == QStringLiteral("K'9"));
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    QCOMPARE(d->result() == QDialog::Accepted, accepted);
    QCOMPARE(d->range().id, id);
    QCOMPARE(d->edtMc->text(), name);
    // A refusal shows a 提示 message and puts focus back on the code box.
    if (!message.isEmpty()) {
        QCOMPARE(f->shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(f->shown.last().text, message);
        QCOMPARE(QApplication::focusWidget(), d->edtBh);
    }
}

void TestReportForms::salespersonDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("noName");
    // A staff code typed into the box is replaced by that person's name. 其他 gives an empty name
    // with noName set, and any other text is kept as the name.
    QTest::newRow("staff code becomes the name") << "01" << "张三" << false;
    QTest::newRow("其他: documents without one") << "其他" << "" << true;
    QTest::newRow("typed name kept") << "王五" << "王五" << false;
}

void TestReportForms::salespersonDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, noName);
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(QStringLiteral("TfrmYwyRqd"), f->context()));
    auto *d = qobject_cast<TfrmNameRqd *>(w.get());
    QVERIFY(d);
    QVERIFY(test::showActive(d));
    // The list holds the fixture's one staff entry plus 其他.
    QCOMPARE(d->cbxName->count(), 2); // 张三, 其他
    test::typeInto(d->cbxName, typed);
    QTest::keyClick(d->cbxName->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->range().name, name);
    QCOMPARE(d->range().noName, noName);
}

void TestReportForms::summaryAndDrillDown()
{
    auto dialog = rangeDialog(*f);
    app::FormContext c = f->context();
    // The summary takes its range from the dialog passed through the form context.
    c.rangeDialog = dialog.get();
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(QStringLiteral("TfrmBbKhXsHz"), c));
    auto *summary = qobject_cast<TfrmBbSummary *>(w.get());
    QVERIFY(summary);
    dialog.reset(); // the report keeps its range
    QVERIFY(test::showActive(summary));
    QCOMPARE(summary->labTj->text(), QStringLiteral("统计日期: 2026年12月1日 至 2026年12月31日"));
    data::DataSet &ds = *summary->MainDataSet;
    ds.fetchAll();
    // K001 sums its two sale lines and the return: 100 + 50 - 30 = 120.00.
    QCOMPARE(gridRows(ds, {"BH", "MC", "JEA"}), (QStringList{"K001|甲公司|120.00", "K002|乙's公司|20.00"}));
    // Drill-down to the detail is on. The document editing actions stay off on a report.
    QVERIFY(summary->action("aMx")->isEnabled());
    QVERIFY(!summary->action("aNew")->isEnabled());
    QVERIFY(!summary->action("aModify")->isEnabled());

    // Chart: one slice per row, labelled by name.
    summary->action("aFxt")->trigger();
    QVERIFY(summary->isChartShown());
    QCOMPARE(summary->DBChart1->pointCount(), 2);
    QCOMPARE(summary->DBChart1->labels().at(0), QStringLiteral("甲公司")); // percent marks: no doubled JEC beside it
    summary->action("aFxt")->trigger();
    QVERIFY(!summary->isChartShown());

    // Enter on the first row opens its detail with the same range.
    struct Seen {
        qint64 id = -1;
        QDate from;
        QString title, code, name, range, total;
        QStringList rows;
        bool djEnabled = false;
        QColor returnText, returnBackground, plainText;
        int currentAfterEnd = -1;
        QColor selectedText, selectedBackground;
        bool active = false;
    } seen;
    // The handler rejects the detail when done, which ends its modal loop and returns control to
    // the keyClick below.
    test::whenModal<TfrmComMx>([&](TfrmComMx *detail) {
        detail->activateWindow();
        seen.active = QTest::qWaitForWindowActive(detail);
        if (auto *d = qobject_cast<TfrmBbDetail *>(detail)) {
            seen.id = d->Range.id;
            seen.from = d->Range.from;
            seen.title = d->Label1->text();
            seen.code = d->parameterBoxes.value(0)->text();
            seen.name = d->parameterBoxes.value(1)->text();
            seen.range = d->labTj->text();
            if (d->MainDataSet && d->MainDataSet->isActive())
                seen.rows = gridRows(*d->MainDataSet, {"LX", "DJBH", "BH", "SL", "NSL", "JEA"});
            seen.total = totalText(d, "JEA");
            seen.djEnabled = d->action("aDj")->isEnabled();
            // The return is red, white on red when selected.
            const QModelIndex ret = d->DBGrid1->model()->index(2, 0);
            seen.returnText = ret.data(Qt::ForegroundRole).value<QColor>();
            seen.returnBackground = ret.data(Qt::BackgroundRole).value<QColor>();
            seen.plainText = d->DBGrid1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>();
            // Ctrl+End makes the last row, the return, current, so the second read of its colours
            // is the selected pair.
            QTest::keyClick(d->DBGrid1, Qt::Key_End, Qt::ControlModifier);
            seen.currentAfterEnd = d->MainDataSet ? d->MainDataSet->currentRow() : -1;
            seen.selectedText = ret.data(Qt::ForegroundRole).value<QColor>();
            seen.selectedBackground = ret.data(Qt::BackgroundRole).value<QColor>();
        }
        detail->reject();
    });
    summary->DBGrid1->setFocus();
    QTest::keyClick(summary->DBGrid1, Qt::Key_Return);
    QVERIFY(seen.active);
    QCOMPARE(seen.id, qint64(1));
    QCOMPARE(seen.from, kFirst);
    QCOMPARE(seen.title, QStringLiteral("客  户  销  售  明  细  表"));
    QCOMPARE(seen.code, QStringLiteral("K001"));
    QCOMPARE(seen.name, QStringLiteral("甲公司"));
    QCOMPARE(seen.range, QStringLiteral("2026年12月1日 至 2026年12月31日"));
    QCOMPARE(seen.rows, (QStringList{"挂帐销售|XK2612010001|6901|10|100%|100.00", "挂帐销售|XK2612010001|6902|5|100%|50.00",
                                     "销售退货|XT2612050001|6901|-3|100%|-30.00"}));
    QCOMPARE(seen.total, QStringLiteral("120.00"));
    QVERIFY(seen.djEnabled);
    QCOMPARE(seen.returnText, QColor(Qt::red));
    QCOMPARE(seen.returnBackground, QColor(Qt::white));
    // Ordinary rows set no foreground colour, so the role yields an invalid QColor.
    QVERIFY(!seen.plainText.isValid());
    QCOMPARE(seen.currentAfterEnd, 2);
    QCOMPARE(seen.selectedBackground, QColor(Qt::red));
    QCOMPARE(seen.selectedText, QColor(Qt::white));
    // No message boxes may have been shown during the drill-down.
    QCOMPARE(f->texts().join("\n"), QString());
    // The summary's dataset is back as it was.
    QCOMPARE(summary->MainDataSet->recordCount(), 2);
}

// Uses a month with no documents. The summary is then empty and its drill-down action is disabled.
void TestReportForms::emptyReport()
{
    auto dialog = rangeDialog(*f, QDate(2020, 1, 1), QDate(2020, 1, 31));
    app::FormContext c = f->context();
    c.rangeDialog = dialog.get();
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(QStringLiteral("TfrmBbKhXsHz"), c));
    auto *summary = qobject_cast<TfrmBbSummary *>(w.get());
    QVERIFY(test::showActive(summary));
    QVERIFY(summary->MainDataSet->isEmpty());
    QVERIFY(!summary->action("aMx")->isEnabled());

    std::unique_ptr<QWidget> dw(app::FormRegistry::instance().create(QStringLiteral("TfrmBbKhXsMx"), c));
    auto *detail = qobject_cast<TfrmBbDetail *>(dw.get());
    QVERIFY(detail);
    // Customer 3 has no sales in this range. Its detail still opens, with a 0.00 total, 单据
    // disabled and the name filled in from the id.
    detail->Range.id = 3;
    QVERIFY(test::showActive(detail));
    QVERIFY(detail->MainDataSet->isEmpty());
    QCOMPARE(totalText(detail, "JEA"), QStringLiteral("0.00"));
    QVERIFY(!detail->action("aDj")->isEnabled());
    QCOMPARE(detail->parameterBoxes[1]->text(), QStringLiteral("丙公司"));
    detail->reject();
}

// spacedTitle puts two spaces between every pair of characters, and one-byte characters such as
// the parentheses count too.
void TestReportForms::titles_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << "客户销售明细表" << "客  户  销  售  明  细  表";
    QTest::newRow("with one-byte characters") << "销售毛利明细表(不含税价)"
                                              << "销  售  毛  利  明  细  表  (  不  含  税  价  )";
}

void TestReportForms::titles()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QCOMPARE(TfrmComMx::spacedTitle(caption), title);
}

void TestReportForms::centre()
{
    // The menu has a report centre entry, a sales group with a disabled item, an empty purchase
    // group and a hidden ageing group.
    QMenu reports(QStringLiteral("报表(&R)"));
    reports.addAction(QStringLiteral("报表中心"));
    reports.addSeparator();
    QMenu *sales = reports.addMenu(QStringLiteral("销售报表"));
    QAction *hz = sales->addAction(QStringLiteral("客户销售汇总表"));
    hz->setObjectName(QStringLiteral("mnuBbKhXsHz"));
    sales->addSeparator();
    QAction *mx = sales->addAction(QStringLiteral("客户销售明细表"));
    mx->setObjectName(QStringLiteral("mnuBbKhXsMx"));
    QAction *denied = sales->addAction(QStringLiteral("货品销售汇总表"));
    denied->setEnabled(false);
    reports.addMenu(QStringLiteral("采购报表")); // no entries
    QMenu *hidden = reports.addMenu(QStringLiteral("帐龄分析"));
    hidden->menuAction()->setVisible(false);

    TfrmBbzx centre(f->context());
    centre.setReportMenu(&reports);
    QVERIFY(test::showActive(&centre));
    // The hidden group is left out, while the empty purchase group is kept as a type.
    QCOMPARE(centre.cbxType->count(), 2);
    QCOMPARE(centre.cbxType->itemText(0), QStringLiteral("销售报表"));
    // The disabled action and the separator are not listed.
    QCOMPARE(centre.lstReport->count(), 2);
    // The first listed report becomes current on show.
    QCOMPARE(centre.currentReport(), hz);
    // 客户销售汇总表 carries its sample picture.
    QVERIFY(centre.shownSample() && !centre.shownSample()->pixmap().isNull());
    QVERIFY(!centre.pnlNoSample->isVisible());
    // Enter opens the selected report as its menu item would.
    int opened = 0;
    // Counts triggers of the 客户销售明细表 action, to show that Enter fires the menu action itself.
    connect(mx, &QAction::triggered, this, [&] { ++opened; });
    centre.lstReport->setCurrentRow(1);
    centre.lstReport->setFocus();
    QTest::keyClick(centre.lstReport, Qt::Key_Return);
    QCOMPARE(opened, 1);
    // The detail report has no sample picture, so selecting it brings up the no-sample panel.
    QVERIFY(centre.pnlNoSample->isVisible());
    // A group without reports: an empty list and the no-sample panel.
    centre.cbxType->setCurrentIndex(1);
    QCOMPARE(centre.lstReport->count(), 0);
    QVERIFY(centre.pnlNoSample->isVisible());
    QVERIFY(!centre.shownSample());
}


// Rows pick a warehouse by its name. TfrmCkHpRqd also takes a goods code, whose id comes back in
// range().id.
void TestReportForms::warehouseDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("warehouseId");
    QTest::addColumn<qint64>("goodsId");
    QTest::newRow("all warehouses") << "TfrmCkRqd" << "全部仓库" << "" << qint64(0) << qint64(0);
    QTest::newRow("second warehouse") << "TfrmCkRqd" << "二号仓" << "" << qint64(2) << qint64(0);
    QTest::newRow("name with a quote") << "TfrmCkRqd" << "O'Brien仓" << "" << qint64(3) << qint64(0);
    QTest::newRow("warehouse and goods") << "TfrmCkHpRqd" << "主仓库" << "6901" << qint64(1) << qint64(1);
}

void TestReportForms::warehouseDialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, warehouse);
    QFETCH(QString, code);
    QFETCH(qint64, warehouseId);
    QFETCH(qint64, goodsId);
    // A third warehouse whose name carries a quote, doubled here for the SQL literal.
    f->exec("insert into CK (ID, XH, MC) values (3, 3, 'O''Brien仓')");
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(dialog, f->context()));
    auto *d = qobject_cast<TfrmRangeDialog *>(w.get());
    QVERIFY(d && d->cbxCk);
    QVERIFY(test::showActive(d));
    // 全部仓库 is listed first, before the fixture's two warehouses and the one inserted above.
    QCOMPARE(d->cbxCk->count(), 4);
    QCOMPARE(d->cbxCk->itemText(0), QStringLiteral("全部仓库"));
    // Choose from the list by keys, as a user would.
    d->cbxCk->setFocus();
    // Steps down until the name matches or the last item is reached. A name not in the list
    // therefore stops at the end and fails the next check.
    while (d->cbxCk->currentText() != warehouse && d->cbxCk->currentIndex() < d->cbxCk->count() - 1)
        QTest::keyClick(d->cbxCk, Qt::Key_Down);
    QCOMPARE(d->cbxCk->currentText(), warehouse);
    if (auto *e = qobject_cast<TfrmEntityRqd *>(d)) {
        test::typeInto(e->edtBh, code);
        QTest::keyClick(e->edtBh, Qt::Key_Return);
        // Entering goods code 6901 fills in that goods' unit.
        QCOMPARE(e->edtDw->text(), QStringLiteral("个"));
    }
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(f->shown.isEmpty());
    const ReportRange r = d->range();
    QCOMPARE(r.warehouseId, warehouseId);
    QCOMPARE(r.warehouseName, warehouse);
    // For the warehouse-only dialog, id is 0. For the goods dialog, it is the goods id.
    QCOMPARE(r.id, goodsId);
}

void TestReportForms::ageingDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("stored"); // TS1 … TS7 in the bucket file, "" for no file
    QTest::addColumn<int>("box");        // the day box typed into (1-based), 0 for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("initialise");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("titles"); // BT1, BT2 and BT8 when the dialog is left
    QTest::addColumn<QString>("limits"); // E1 … E7 handed on and written
    const QString defaults = QStringLiteral("30,60,90,180,270,365,730");
    // Bucket titles run from one limit plus one to the next, and the last title is "above the last
    // limit". A typed "1x5" keeps only its digits, 15, giving 1至15天 and 16至60天. Typing 60 into box
    // 3, equal to box 2, is refused. So is an empty box 1.
    QTest::newRow("defaults without a file")
        << "TfrmZlfxSz" << "" << 0 << "" << false << "" << "" << "1至30天|31至60天|730天以上" << defaults;
    QTest::newRow("limits from the file") << "TfrmZlfxSz" << "10,20,40,80,160,320,640" << 0 << "" << false << ""
                                          << "" << "1至10天|11至20天|640天以上" << "10,20,40,80,160,320,640";
    QTest::newRow("typed limit, letters dropped") << "TfrmZlfxSz" << "" << 1 << "1x5" << false << "" << ""
                                                  << "1至15天|16至60天|730天以上" << "15,60,90,180,270,365,730";
    QTest::newRow("limit not above the one before")
        << "TfrmZlfxSz" << "" << 3 << "60" << false << "" << "此次输入的天数不能小于或等于上条记录输入的天数!"
        << "1至30天|31至60天|730天以上" << "";
    QTest::newRow("empty first limit") << "TfrmZlfxSz" << "" << 1 << "" << false << ""
                                       << "此次输入的天数不能小于或等于上条记录输入的天数!"
                                       << "1至30天|31至60天|730天以上" << "";
    QTest::newRow("初始化 brings the defaults back") << "TfrmZlfxSz" << "10,20,40,80,160,320,640" << 0 << ""
                                                  << true << "" << "" << "1至30天|31至60天|730天以上" << defaults;
    QTest::newRow("customer by code") << "TfrmZlfxKhSz" << "" << 0 << "" << false << "K003" << ""
                                      << "1至30天|31至60天|730天以上" << defaults;
    QTest::newRow("customer, empty code") << "TfrmZlfxKhSz" << "" << 0 << "" << false << "" << "无效的客户，请重新输入！"
                                          << "1至30天|31至60天|730天以上" << "";
}

void TestReportForms::ageingDialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, stored);
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(bool, initialise);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, titles);
    QFETCH(QString, limits);
    // The dialog reads and writes its limits in this file, in section TS with keys TS1 to TS7. The
    // key property set below chooses the file name.
    const QString file = f->folder.filePath(QStringLiteral("System/ZLFXSZ_YSK.ini"));
    if (!stored.isEmpty()) {
        QDir().mkpath(f->folder.filePath(QStringLiteral("System")));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QStringList values = stored.split(QLatin1Char(','));
        out.write("[TS]\r\n");
        for (int k = 0; k < values.size(); ++k)
            out.write(QStringLiteral("TS%1=%2\r\n").arg(k + 1).arg(values[k]).toUtf8());
    }
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(dialog, f->context()));
    auto *d = qobject_cast<TfrmZlfxSz *>(w.get());
    QVERIFY(d);
    d->setProperty("key", QStringLiteral("ZLFXSZ_YSK")); // as the command does
    QVERIFY(test::showActive(d));
    // The as-of date starts at today and is handed on as range().to.
    QCOMPARE(d->dtpJzrq->date(), QDate::currentDate());
    if (d->entity) {
        QCOMPARE(QApplication::focusWidget(), d->entity->edtBh);
        test::typeInto(d->entity->edtBh, code);
    }
    if (box > 0) {
        test::typeInto(d->TS[box - 1], typed);
        // For the empty case, Backspace is also sent so that the box ends up empty before focus
        // leaves it.
        if (typed.isEmpty())
            QTest::keyClick(d->TS[box - 1], Qt::Key_Backspace);
        // Tab moves focus out of the box, which runs the check against the limit before it.
        QTest::keyClick(d->TS[box - 1], Qt::Key_Tab);
    }
    if (initialise)
        QTest::mouseClick(d->btnIni, Qt::LeftButton);
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    // The bucket titles are compared even when OK is refused, because they follow the typed limits
    // as focus leaves each box.
    QCOMPARE(d->BT[0]->text() + "|" + d->BT[1]->text() + "|" + d->BT[7]->text(), titles);
    QCOMPARE(d->result() == QDialog::Accepted, message.isEmpty());
    QCOMPARE(f->texts().value(0), message);
    if (!message.isEmpty()) {
        // After a refusal, focus is on the offending day box, box 1 when none was typed, unless
        // the dialog has a customer box.
        QVERIFY(QApplication::focusWidget() == d->TS[qMax(box, 1) - 1] || d->entity);
        // A refused dialog writes no file. The file exists only when the test wrote one
        // beforehand.
        QCOMPARE(QFileInfo::exists(file), !stored.isEmpty());
        return;
    }
    const ReportRange r = d->range();
    QStringList handed, written;
    const IniFile ini(file);
    // Indexes 1 to 7 of limits hold the handed-on day limits. Index 0 is the zero lower bound of
    // the first bucket.
    for (int k = 1; k <= 7; ++k) {
        handed << QString::number(r.limits[k]);
        written << ini.readString(QStringLiteral("TS"), QStringLiteral("TS%1").arg(k));
    }
    QCOMPARE(r.limits[0], 0);
    QCOMPARE(handed.join(','), limits);
    QCOMPARE(written.join(','), limits);
    QCOMPARE(r.to, QDate::currentDate());
    // The customer dialog resolves code K003 to id 3. The plain dialog hands on id 0.
    QCOMPARE(r.id, d->entity ? qint64(3) : qint64(0));
}

void TestReportForms::dueDateDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("days");
    // With nothing typed, the dialog hands on 30 days.
    QTest::newRow("default") << "" << 30;
    QTest::newRow("typed") << "7" << 7;
}

void TestReportForms::dueDateDialog()
{
    QFETCH(QString, typed);
    QFETCH(int, days);
    std::unique_ptr<QWidget> w(app::FormRegistry::instance().create(QStringLiteral("TfrmJdqSz"), f->context()));
    auto *d = qobject_cast<TfrmJdqSz *>(w.get());
    QVERIFY(d);
    QVERIFY(test::showActive(d));
    if (!typed.isEmpty()) {
        d->TS1->setFocus();
        // The typed digits replace the selected default rather than being appended to it.
        d->TS1->selectAll();
        QTest::keyClicks(d->TS1, typed);
    }
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->range().days, days);
}

QTEST_MAIN(TestReportForms)
#include "tst_report_forms.moc"
