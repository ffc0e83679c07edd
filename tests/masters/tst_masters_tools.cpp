// The tools and printing as a user reaches them from the master forms: F3 narrows
// a list and names the fields searched, 全部 brings every row back; Ctrl+S sorts
// and the sort comes back on reopening; Ctrl+O hides a column and the layout is
// offered at close and kept; F4 in an edit dialog opens the remembered choices,
// the date dialog or the calculator; the preview lays the list out in pages and
// a PDF is written from it.

#include "MastersFixture.h"

#include "masters/TfrmComEdit.h"
#include "masters/TfrmComJbzl.h"
#include "printing/ReportPages.h"
#include "printing/TfrmSetPrint.h"
#include "tools/TfrmFilter.h"
#include "tools/TfrmInputString.h"
#include "tools/TfrmSetColumn.h"
#include "tools/TfrmSetSort.h"
#include "tools/TransferList.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// Three customers whose BH order (bjdx, gzsh, shgs) differs from their DH order (020-3, 021-2,
// 030-1), which the sort test relies on. Only shgs has an MC containing 上海, which the search test
// relies on.
QStringList customerRows()
{
    QStringList rows = test::basicRows();
    rows << "insert into KH (ID, BH, MC, DQID, DH, QCJE, ZT) values (1, 'bjdx', '北京大学', 1, '030-1', 0, false)"
         << "insert into KH (ID, BH, MC, DQID, DH, QCJE, ZT) values (2, 'shgs', '上海公司', 2, '021-2', 0, false)"
         << "insert into KH (ID, BH, MC, DQID, DH, QCJE, ZT) values (3, 'gzsh', '广州商行', 2, '020-3', 0, false)"
         << "insert into BM (ID, MC) values (1, '销售部')"
         << "insert into YGLB (ID, MC) values (1, '正式')";
    return rows;
}

std::unique_ptr<TfrmComJbzl> openCustomers(MastersFixture &f)
{
    // Each call creates a new list form; the run aborts if it cannot be shown active. Focus goes
    // to the grid so that F3, Ctrl+S and Ctrl+O reach it.
    std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmKh"));
    if (!test::showActive(list.get()))
        qFatal("list not shown");
    list->DBGrid1->setFocus();
    return list;
}

// Lists BH for every record in the data set's present order, the order the search and sort checks
// compare.
QStringList codes(const data::DataSet &ds)
{
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, ds.fieldByName("BH")).toString();
    return out;
}

// The display label is the text the tool dialogs list, so entries are found by what the user sees
// rather than by the field name.
QString labelOf(const TfrmComJbzl &list, const char *field)
{
    return list.MainDataSet->fieldByName(QLatin1String(field)).displayLabel();
}

// Layouts are the user's own; the administrator always sees the design.
void actAsClerk()
{
    // Makes the current user ID 7, code clerk.
    app::currentUser().ID = 7;
    app::currentUser().uCode = QStringLiteral("clerk");
}

} // namespace

class ToolsFromMastersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchNarrowsAndAllBringsBack()
    {
        MastersFixture f(customerRows());
        auto list = openCustomers(f);
        QCOMPARE(list->MainDataSet->recordCount(), 3);
        // The label is captured by value because the handler runs later, while the F3 dialog is
        // open.
        const QString name = labelOf(*list, "MC");
        test::whenModal<tools::TfrmFilter>([name](tools::TfrmFilter *d) {
            // Keys go to the window the user sees, once it is the active one.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTableWidget *grid = d->grid();
            // Finds the filter row whose first column shows the MC label and types the value into
            // column 2 of that row; Return ends the cell edit before OK.
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->item(row, 0)->text() == name) {
                    grid->setFocus();
                    grid->setCurrentCell(row, 2);
                    // The first key opens the cell's editor, which takes the rest.
                    for (const QChar c : QStringLiteral("上海"))
                        test::typeText(QApplication::focusWidget(), QString(c));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    QCoreApplication::processEvents();
                }
            d->okButton()->click();
        });
        QTest::keyClick(list->DBGrid1, Qt::Key_F3);
        // Only shgs contains 上海 in MC, and the search label names the field that was searched.
        QCOMPARE(codes(*list->MainDataSet), QStringList{"shgs"});
        QCOMPARE(list->labSearch->text(), QStringLiteral("查询项目: ") + name);
        // 全部 restores all three records and resets the label.
        QTest::mouseClick(list->toolButton("aAll"), Qt::LeftButton);
        QCOMPARE(list->MainDataSet->recordCount(), 3);
        QCOMPARE(list->labSearch->text(), QStringLiteral("查询项目: 全部"));
    }

    void sortIsKeptOnReopen()
    {
        MastersFixture f(customerRows());
        // With no saved sort, the list opens in BH order.
        QCOMPARE(codes(*openCustomers(f)->MainDataSet), (QStringList{"bjdx", "gzsh", "shgs"}));
        {
            // The inner scope ends this form's life before reopening, so the reopened form reads
            // only what the first one left behind.
            auto list = openCustomers(f);
            const QString code = labelOf(*list, "DH");
            test::whenModal<tools::TfrmSetSort>([code](tools::TfrmSetSort *d) {
                tools::TransferList *left = d->sortable();
                // Selects the DH entry on the sortable side, moves it over with addSelected and
                // confirms.
                for (int i = 0; i < left->count(); ++i)
                    if (left->item(i)->text() == code)
                        left->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
                d->addSelected();
                d->confirm();
            });
            QTest::keyClick(list->DBGrid1, Qt::Key_S, Qt::ControlModifier);
            // Ascending by DH: gzsh 020-3, shgs 021-2, bjdx 030-1.
            QCOMPARE(codes(*list->MainDataSet), (QStringList{"gzsh", "shgs", "bjdx"})); // 020, 021, 030
            QCOMPARE(list->labSort->text(), QStringLiteral("排序方式: ") + code);
        }
        // The reopened form shows the same sort label and order without any dialog.
        auto reopened = openCustomers(f);
        QCOMPARE(reopened->labSort->text(), QStringLiteral("排序方式: ") + labelOf(*reopened, "DH"));
        QCOMPARE(codes(*reopened->MainDataSet), (QStringList{"gzsh", "shgs", "bjdx"}));
    }

    void hiddenColumnLayoutIsOfferedAndKept_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }
    void hiddenColumnLayoutIsOfferedAndKept()
    {
        QFETCH(bool, keep);
        MastersFixture f(customerRows());
        // The test acts as the clerk because layouts are kept per user, while the administrator
        // always sees the design.
        actAsClerk();
        // Returns false when no column carries the field.
        auto shown = [](const TfrmComJbzl &list, const QString &field) {
            for (const GridColumn &c : list.DBGrid1->columns())
                if (c.fieldName == field)
                    return c.isShown();
            return false;
        };
        {
            auto list = openCustomers(f);
            QVERIFY(shown(*list, "DH"));
            const QString phone = labelOf(*list, "DH");
            test::whenModal<tools::TfrmSetColumn>([phone](tools::TfrmSetColumn *d) {
                for (int i = 0; i < d->list()->count(); ++i)
                    if (d->list()->item(i)->text() == phone)
                        d->list()->item(i)->setCheckState(Qt::Unchecked);
                d->findChild<QCheckBox *>()->setChecked(false); // not saved at once: offered at close
                d->confirm();
            });
            QTest::keyClick(list->DBGrid1, Qt::Key_O, Qt::ControlModifier);
            QVERIFY(!shown(*list, "DH"));
            // The answer is queued for the question asked at close: Yes keeps the layout, No
            // discards it.
            f.answers = {keep ? MessageBox::Yes : MessageBox::No};
            list->close();
            // Closing asks exactly this one question.
            QCOMPARE(f.texts(), QStringList{"是否保存对栏目布局的更改?"});
        }
        auto reopened = openCustomers(f);
        // DH stays hidden after reopening only when the layout was kept.
        QCOMPARE(shown(*reopened, "DH"), !keep);
    }

    void f4OpensTheFieldsEntryAid_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("dialog");
        // Each row names a field of the employee edit dialog and the class of the dialog F4 must
        // open on it.
        QTest::newRow("text: remembered choices") << "ZW" << "jxc::tools::TfrmSelect";
        QTest::newRow("date: date dialog") << "CSRQ" << "jxc::tools::TfrmSetDate";
        QTest::newRow("number: calculator") << "JBGZ" << "jxc::tools::TfrmSetCal";
    }
    void f4OpensTheFieldsEntryAid()
    {
        QFETCH(QString, field);
        QFETCH(QString, dialog);
        MastersFixture f(customerRows());
        f.data->dataSet("Yg").open();
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmYgEdit"));
        d->EditMode = QStringLiteral("A");
        QVERIFY(test::showActive(d.get()));
        QString opened;
        // Records the class name of the first modal dialog that appears, then rejects it.
        // QTRY_VERIFY polls until the name is set or the timeout expires.
        test::whenModal<QDialog>([&opened](QDialog *aid) {
            opened = QString::fromLatin1(aid->metaObject()->className());
            aid->reject();
        });
        QWidget *edit = d->control(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F4);
        QTRY_VERIFY(!opened.isEmpty());
        QCOMPARE(opened, dialog);
        // Rejecting the aid must not close the edit dialog.
        QVERIFY(d->isVisible());
    }

    void previewLaysTheListOutAndPdfIsWritten()
    {
        MastersFixture f(customerRows());
        auto list = openCustomers(f);
        // Moves to the last record, shgs in BH order, so the final check can show that the cursor
        // survived printing.
        list->MainDataSet->last();
        QList<int> pageCounts;
        QStringList rows;
        // Instead of showing each preview, the responder records its page count and its rows
        // joined into one text.
        printing::TfrmSetPrint::setPreviewResponder([&](printing::TfrmSetPrint &, const printing::ReportPages &p) {
            pageCounts << p.pageCount();
            rows << QStringList(p.rows.begin(), p.rows.end()).join(u'\n');
        });
        const QString pdf = f.folder.filePath("customers.pdf");
        // The PDF file is answered with a path in the fixture's folder instead of being asked for.
        printing::TfrmSetPrint::setPdfFileResponder([pdf](const QString &) { return pdf; });
        // btnNew asks for a layout name through TfrmInputString, answered below. Then come a
        // preview, the last printer entry, a print, and Esc to close.
        test::whenModal<printing::TfrmSetPrint>([](printing::TfrmSetPrint *d) {
            test::whenModal<tools::TfrmInputString>([](tools::TfrmInputString *box) {
                box->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("客户清单"));
                box->findChild<QPushButton *>("btnOk")->click();
            });
            d->findChild<QPushButton *>("btnNew")->click();
            d->findChild<QPushButton *>("btnPreview")->click();
            auto *printers = d->findChild<QComboBox *>("cbDyj");
            printers->setCurrentIndex(printers->count() - 1); // "PDF 文件"
            d->findChild<QPushButton *>("btnPrint")->click();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(list->toolButton("aPreview"), Qt::LeftButton);
        // Both responders are reset so that later code gets the dialogs' default behavior.
        printing::TfrmSetPrint::setPreviewResponder({});
        printing::TfrmSetPrint::setPdfFileResponder({});
        // Exactly one preview with at least one page, containing all three names and one phone
        // number.
        QCOMPARE(pageCounts.size(), 1);
        QVERIFY(pageCounts.first() >= 1);
        for (const char *text : {"北京大学", "上海公司", "广州商行", "021-2"})
            QVERIFY2(rows.first().contains(QString::fromUtf8(text)), text);
        // A size above 1000 bytes is taken as evidence that a real PDF was written to the file.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // Esc closed the print dialog only; the list keeps its window and its row.
        QVERIFY(list->isVisible());
        QCOMPARE(list->MainDataSet->fieldByName("BH").asString(), QStringLiteral("shgs"));
    }
};

QTEST_MAIN(ToolsFromMastersTest)
#include "tst_masters_tools.moc"
