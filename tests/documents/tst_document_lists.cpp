// The document lists: the seventeen rows as the user opens them, and the main
// paths on the requisition list (the test requisition form registered as its
// document form): default ranges, the date controls, the lines of the current
// document, opening documents, deletes with and without the guard.

#include "DocumentFixture.h"

#include "app/ErrorTranslation.h"
#include "app/FormRegistry.h"
#include "data/DataSet.h"
#include "documents/DocumentLists.h"
#include "documents/ListToday.h"
#include "documents/TfrmComDczb.h"
#include "schema/Datasets.h"
#include "tools/DefDateFile.h"
#include "tools/ToolEnvironment.h"
#include "widgets/Application.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>

using namespace jxc;
using documents::TfrmComDczb;

namespace {

const QDate kToday(2024, 2, 10); // a leap year's February

// The requisition form as the list's document form, counting what it was opened for.
QStringList &openedModes()
{
    static QStringList modes;
    return modes;
}

} // namespace

class DocumentListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DocumentFixture> fx;
    std::unique_ptr<test::MessageRecorder> messages;
    QTemporaryDir files;

    TfrmComDczb *open(const QString &formClass)
    {
        app::FormContext context;
        context.data = fx->data.get();
        context.dataFolder = files.path();
        auto *form = qobject_cast<TfrmComDczb *>(app::FormRegistry::instance().create(formClass, context));
        if (!form)
            return nullptr;
        form->resize(900, 600);
        form->show();
        QApplication::setActiveWindow(form);
        if (!QTest::qWaitForWindowActive(form))
            qWarning("the list did not become active");
        return form;
    }
    // Back to the list after a document form closed (offscreen, no window
    // manager gives the activation back).
    static void reactivate(QWidget *form)
    {
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    static void closeList(TfrmComDczb *form)
    {
        form->close();
        delete form;
    }
    static void press(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    // The column titles a user sees, left to right.
    static QStringList visibleTitles(jxc::DBGrid *grid)
    {
        QStringList titles;
        const QHeaderView *header = grid->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int section = header->logicalIndex(v);
            if (!header->isSectionHidden(section))
                titles << grid->model()->headerData(section, Qt::Horizontal).toString();
        }
        return titles;
    }
    static int rows(jxc::DBGrid *grid)
    {
        data::DataSet *ds = grid->dataSet();
        if (!ds || !ds->isActive())
            return -1;
        ds->fetchAll();
        return ds->recordCount();
    }
    void setRange(const QString &form, int itemIndex, int day = 0, QDate a = {}, QDate b = {})
    {
        tools::DefDateRange r;
        r.ItemIndex = itemIndex;
        r.Day = day;
        r.DateA = a.isValid() ? a : kToday;
        r.DateB = b.isValid() ? b : kToday;
        tools::writeDefDate(form, r);
    }
    // Three requisitions: two this month (2 and 3 lines), one in January.
    void addRequisitions()
    {
        fx->addRequisition(1, QStringLiteral("LL2402100001"), kToday, {{1, 2, 10}, {2, 3, 1.5}});
        fx->addRequisition(2, QStringLiteral("LL2402030001"), QDate(2024, 2, 3), {{1, 1, 10}, {2, 1, 2}, {3, 4, 0.25}});
        fx->addRequisition(3, QStringLiteral("LL2401150001"), QDate(2024, 1, 15), {{3, 1, 1}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        app::FormRegistry::instance().add(QStringLiteral("TfrmLl"), QStringLiteral("TfrmComDj"),
                                          [](const app::FormContext &c) {
                                              auto *form = new test::TfrmLlTest(c);
                                              // Closed as soon as it shows; the mode it was given is kept.
                                              QTimer::singleShot(0, form, [form] {
                                                  openedModes() << form->EditMode;
                                                  form->reject();
                                              });
                                              return form;
                                          });
        documents::setListToday(kToday);
    }
    void cleanupTestCase() { app::FormRegistry::instance().remove(QStringLiteral("TfrmLl")); }
    void init()
    {
        fx = std::make_unique<test::DocumentFixture>();
        messages = std::make_unique<test::MessageRecorder>();
        tools::toolEnvironment() = {fx->data.get(), files.path()};
        openedModes().clear();
    }
    void cleanup()
    {
        messages.reset();
        tools::toolEnvironment() = {};
        fx.reset();
        QDir(files.path()).removeRecursively();
        QDir().mkpath(files.path());
    }

    // Every list opens from its command on an empty database: its caption, its
    // datasets, columns with their labels, the record card where it has one.
    void lists_data()
    {
        QTest::addColumn<const documents::DocumentListConfig *>("config");
        for (const documents::DocumentListConfig *config : documents::documentLists())
            QTest::newRow(config->formClass) << config;
    }
    void lists()
    {
        QFETCH(const documents::DocumentListConfig *, config);
        setRange(QString::fromLatin1(config->formClass).mid(1), 1);
        TfrmComDczb *form = open(QString::fromLatin1(config->formClass));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString::fromUtf8(config->caption));
        QCOMPARE(form->Label1->text(), QString::fromUtf8(config->caption));
        QCOMPARE(app::FormRegistry::instance().baseClass(QString::fromLatin1(config->formClass)),
                 QStringLiteral("TfrmComDczl"));
        QCOMPARE(form->DBGrid1->dataSet()->name(), QString::fromLatin1(config->headerDataSet));
        QCOMPARE(form->DBGrid2->dataSet()->name(), QString::fromLatin1(config->linesDataSet));
        QVERIFY(form->DBGrid1->dataSet()->isActive()); // the query runs on the server
        QCOMPARE(rows(form->DBGrid1), 0);
        const QString alias = QString::fromLatin1(config->alias);
        QCOMPARE(form->DBGrid1->dataSet()->commandText(),
                 schema::datasetByName(QString::fromLatin1(config->headerDataSet))->query + QStringLiteral("where ")
                     + alias + QStringLiteral("RQ between #2024-02-01# and #2024-02-29# order by ") + alias
                     + QStringLiteral("DJBH"));
        for (jxc::DBGrid *grid : {form->DBGrid1, form->DBGrid2})
            for (const GridColumn &c : grid->columns())
                QVERIFY2(c.title != c.fieldName, qPrintable(c.fieldName));
        QCOMPARE(form->pnlList->isVisible(), config->recordCard);
        QCOMPARE(form->action(QStringLiteral("aList"))->isVisible(), config->recordCard);
        QVERIFY(form->pnlDetail->isVisible());
        QCOMPARE(form->toolButton(QStringLiteral("aDel"))->isVisible(), !config->hideDelButton);
        QCOMPARE(form->toolButton(QStringLiteral("aNew"))->text(),
                 QString::fromUtf8(config->newCaption ? config->newCaption : " 增加 "));
        // New is offered exactly when the list's document form is registered.
        const bool registered = app::FormRegistry::instance().contains(QString::fromLatin1(config->entryForm));
        QCOMPARE(form->action(QStringLiteral("aNew"))->isEnabled(), registered);
        QVERIFY(!form->action(QStringLiteral("aView"))->isEnabled()); // no header
        closeList(form);
        QVERIFY(!fx->data->dataSet(QString::fromLatin1(config->headerDataSet)).isActive());
    }

    // The lines grid shows every column of its list, in order, whether a
    // document is current or none is in the range (an empty database).
    void lineColumns_data()
    {
        QTest::addColumn<const documents::DocumentListConfig *>("config");
        QTest::addColumn<QString>("titles"); // "" for the list's configured columns
        for (const documents::DocumentListConfig *config : documents::documentLists())
            QTest::newRow(config->formClass) << config << QString();
        QTest::newRow("sales invoices as seen") << documents::documentLists()[1]
                                                << QStringLiteral("编号 品名规格 单位 数量 单价 折扣 金额 订单号");
        QTest::newRow("requisitions with lines") << documents::documentLists()[8]
                                                 << QStringLiteral("编号 品名规格 单位 数量 成本价 金额");
    }
    void lineColumns()
    {
        QFETCH(const documents::DocumentListConfig *, config);
        QFETCH(QString, titles);
        if (QLatin1String(config->formClass) == QLatin1String("TfrmLlzb") && !titles.isEmpty())
            addRequisitions();
        setRange(QString::fromLatin1(config->formClass).mid(1), 4);
        TfrmComDczb *form = open(QString::fromLatin1(config->formClass));
        QVERIFY(form);
        QStringList expected = titles.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (expected.isEmpty())
            for (const GridColumn &c : form->DBGrid2->columns())
                expected << c.title;
        QCOMPARE(int(expected.size()), int(config->lineColumns.size()));
        QCOMPARE(visibleTitles(form->DBGrid2), expected);
        if (rows(form->DBGrid1) > 1) { // and after the next document's lines came
            form->DBGrid1->setFocus();
            press(form->DBGrid1, Qt::Key_Down);
            QVERIFY(rows(form->DBGrid2) > 0);
            QCOMPARE(visibleTitles(form->DBGrid2), expected);
        }
        closeList(form);
    }

    // The default range of the user's DefD file decides the pickers and the query.
    void defaultRange_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<int>("headers");
        QTest::newRow("当日") << 0 << 0 << kToday << kToday << true << 1;
        QTest::newRow("当月, leap February") << 1 << 0 << QDate(2024, 2, 1) << QDate(2024, 2, 29) << true << 2;
        QTest::newRow("前 30 天") << 2 << 30 << QDate(2024, 1, 11) << kToday << true << 3;
        QTest::newRow("由 ... 至 ...") << 3 << 0 << QDate(2024, 1, 1) << QDate(2024, 2, 5) << true << 2;
        QTest::newRow("所有") << 4 << 0 << kToday << kToday << false << 3;
    }
    void defaultRange()
    {
        QFETCH(int, item);
        QFETCH(int, day);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, dated);
        QFETCH(int, headers);
        addRequisitions();
        setRange(QStringLiteral("frmLlzb"), item, day, from, to);
        TfrmComDczb *form = open(QStringLiteral("TfrmLlzb"));
        QCOMPARE(form->dtpRqa->date(), from);
        QCOMPARE(form->dtpRqb->date(), to);
        QCOMPARE(form->CheckBox1->isChecked(), dated);
        QCOMPARE(form->dtpRqa->isEnabled(), dated);
        QCOMPARE(form->action(QStringLiteral("aViewMode"))->isChecked(), dated);
        QCOMPARE(form->action(QStringLiteral("aSetViewMode"))->isEnabled(), dated);
        QCOMPARE(form->DBGrid1->dataSet()->commandText().contains(QStringLiteral(" between ")), dated);
        QCOMPARE(rows(form->DBGrid1), headers);
        closeList(form);
    }

    // Unticking "日期:" lists everything, ticking it again (F2) the range again.
    void dateTick()
    {
        addRequisitions();
        setRange(QStringLiteral("frmLlzb"), 0);
        TfrmComDczb *form = open(QStringLiteral("TfrmLlzb"));
        QCOMPARE(rows(form->DBGrid1), 1);
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
        // A new document given up leaves the list's rows as they were.
        QCOMPARE(rows(form->DBGrid1), 3);
        QVERIFY(!form->dtpRqa->isEnabled());
        QVERIFY(!form->labRqa->isEnabled());
        QVERIFY(form->DBGrid1->hasFocus());
        press(form->DBGrid1, Qt::Key_F2);
        QVERIFY(form->CheckBox1->isChecked());
        QCOMPARE(rows(form->DBGrid1), 1);
        // F4 goes to the first picker, then the second.
        press(form->DBGrid1, Qt::Key_F4);
        QVERIFY(form->dtpRqa->hasFocus());
        press(form->dtpRqa, Qt::Key_F4);
        QVERIFY(form->dtpRqb->hasFocus());
        closeList(form);
    }

    // Enter in a picker reopens the list on the new date; it opens no document.
    void enterInPicker()
    {
        addRequisitions();
        setRange(QStringLiteral("frmLlzb"), 0);
        TfrmComDczb *form = open(QStringLiteral("TfrmLlzb"));
        form->dtpRqa->setFocus();
        QVERIFY(form->dtpRqa->hasFocus());
        form->dtpRqa->setDate(QDate(2024, 2, 1));
        press(form->dtpRqa, Qt::Key_Return);
        QCOMPARE(rows(form->DBGrid1), 2);
        QVERIFY(form->DBGrid1->hasFocus());
        QTest::qWait(20);
        QVERIFY(openedModes().isEmpty());
        // Back in the grid Enter modifies again, keypad Enter too.
        press(form->DBGrid1, Qt::Key_Return);
        QTRY_COMPARE(openedModes().size(), 1);
        reactivate(form);
        press(form->DBGrid1, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(openedModes(), QStringList({QStringLiteral("M"), QStringLiteral("M")}));
        closeList(form);
    }

    // New, modify and view open the document form in their modes; view only
    // from the header grid.
    void openDocuments()
    {
        addRequisitions();
        setRange(QStringLiteral("frmLlzb"), 4);
        TfrmComDczb *form = open(QStringLiteral("TfrmLlzb"));
        messages->answers << MessageBox::No; // the new document is not kept
        form->action(QStringLiteral("aNew"))->trigger();
        reactivate(form);
        // A new document given up leaves the list's rows as they were.
        QCOMPARE(rows(form->DBGrid1), 3);
        form->action(QStringLiteral("aView"))->trigger();
        reactivate(form);
        QTest::mouseClick(form->DBGrid2->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseDClick(form->DBGrid2->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // "I" opens a new document, which the form then shows as "A".
        QTRY_COMPARE(openedModes(), QStringList({QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("M")}));
        form->DBGrid2->setFocus();
        QVERIFY(!form->action(QStringLiteral("aView"))->isEnabled());
        closeList(form);
    }

    // The lines follow the current header; a hidden detail panel stays hidden
    // for that user at the next opening.
    void linesAndDetail()
    {
        addRequisitions();
        setRange(QStringLiteral("frmLlzb"), 4);
        TfrmComDczb *form = open(QStringLiteral("TfrmLlzb"));
        // Ordered by number: LL2401150001, LL2402030001, LL2402100001.
        QCOMPARE(rows(form->DBGrid2), 1);
        press(form->DBGrid1, Qt::Key_Down);
        QCOMPARE(form->DBGrid1->dataSet()->value(QStringLiteral("ID")).toInt(), 2);
        QCOMPARE(rows(form->DBGrid2), 3);
        QCOMPARE(form->DBGrid2->dataSet()->value(QStringLiteral("aPM")).toString(), QStringLiteral("螺丝"));
        press(form->DBGrid1, Qt::Key_Down);
        QCOMPARE(rows(form->DBGrid2), 2);
        press(form->DBGrid1, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(!form->pnlDetail->isVisible());
        closeList(form);

        form = open(QStringLiteral("TfrmLlzb"));
        QVERIFY(!form->action(QStringLiteral("aDetail"))->isChecked());
        QVERIFY(!form->pnlDetail->isVisible());
        closeList(form);
    }

    // A purchase receipt with a payment line of a non-zero amount stays; one
    // whose payment line is 0 goes.
    void receiptGuard_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("left");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("paid 0") << 0.0 << 0 << QStringList({QStringLiteral("确定要删除此项资料吗?")});
        QTest::newRow("paid 40") << 40.0 << 1 << QStringList({QStringLiteral("已有明细资料,不能删除!")});
    }
    void receiptGuard()
    {
        QFETCH(double, paid);
        QFETCH(int, left);
        QFETCH(QStringList, shown);
        for (const QString &sql : {
                 QStringLiteral("insert into GYS (ID, BH, MC) values (1, '01', '供应商甲')"),
                 QStringLiteral("insert into ZH (ID, MC) values (1, '现金')"),
                 QStringLiteral("insert into SFKFS (ID, MC, ZHID) values (1, '现金', 1)"),
                 QStringLiteral("insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, CGLX, FPLX, JE, YFJE) values "
                                "(1, 'JH2402100001', #2024-02-10#, 1, 1, 2, 1, 100, 0)"),
                 QStringLiteral("insert into CGFKZB (ID, DJBH, RQ, GYSID, SFKFSID, ZHID, JE) values "
                                "(1, 'FK2402100001', #2024-02-10#, 1, 1, 1, %1)")
                     .arg(paid),
                 QStringLiteral("insert into CGFK (ZBID, HH, DDID, JE) values (1, 1, 1, %1)").arg(paid),
             })
            fx->sql(sql);
        setRange(QStringLiteral("frmCgshzb"), 0);
        TfrmComDczb *form = open(QStringLiteral("TfrmCgshzb"));
        QCOMPARE(rows(form->DBGrid1), 1);
        press(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts(), shown);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CGSHZB")), left);
        QCOMPARE(rows(form->DBGrid1), left);
        closeList(form);
    }

    // The list base's keys work here too: F3 searches, Ctrl+S sorts.
    void baseKeys_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F3") << QStringLiteral("aSearch") << int(Qt::Key_F3) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+S") << QStringLiteral("aSetSort") << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+J") << QStringLiteral("aList") << int(Qt::Key_J) << int(Qt::ControlModifier);
        QTest::newRow("F5") << QStringLiteral("aRefresh") << int(Qt::Key_F5) << int(Qt::NoModifier);
    }
    void baseKeys()
    {
        QFETCH(QString, actionName);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        addRequisitions();
        setRange(QStringLiteral("frmXskdzb"), 4);
        TfrmComDczb *form = open(QStringLiteral("TfrmXskdzb"));
        QSignalSpy spy(form->action(actionName), &QAction::triggered);
        // Whatever dialog the action opens is closed again.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        closer.start(10);
        press(form->DBGrid1, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.count(), 1);
        closeList(form);
    }

    // Ctrl+Delete deletes in the focused grid: the document, or one line whose
    // header total then equals its remaining lines.
    void deletes_data()
    {
        QTest::addColumn<bool>("inLines");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("total");
        QTest::newRow("document") << false << int(MessageBox::Yes) << 2 << 0 << 0.0;
        QTest::newRow("document, No") << false << int(MessageBox::No) << 3 << 3 << 13.0;
        QTest::newRow("line") << true << int(MessageBox::Yes) << 3 << 2 << 12.0;
        QTest::newRow("line, No") << true << int(MessageBox::No) << 3 << 3 << 13.0;
    }
    void deletes()
    {
        QFETCH(bool, inLines);
        QFETCH(int, answer);
        QFETCH(int, documents);
        QFETCH(int, lines);
        QFETCH(double, total);
        addRequisitions();
        setRange(QStringLiteral("frmLlzb"), 4);
        TfrmComDczb *form = open(QStringLiteral("TfrmLlzb"));
        press(form->DBGrid1, Qt::Key_Down); // ID 2: lines of 10, 2 and 1
        QWidget *grid = inLines ? static_cast<QWidget *>(form->DBGrid2) : form->DBGrid1;
        grid->setFocus();
        if (inLines)
            form->DBGrid2->dataSet()->last(); // the 0.25 x 4 line goes
        messages->answers << MessageBox::Button(answer);
        press(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts(), QStringList({QStringLiteral("确定要删除此项资料吗?")}));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LLZB")), documents);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from LL where ZBID = 2")), lines);
        QCOMPARE(fx->value(QStringLiteral("select iif(isnull(sum(JE)), 0, sum(JE)) from LLZB where ID = 2")).toDouble(),
                 total);
        QVERIFY(!form->DBGrid1->dataSet()->hasChanges());
        QVERIFY(!form->DBGrid2->dataSet()->isActive() || !form->DBGrid2->dataSet()->hasChanges());
        closeList(form);
    }
};

int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    jxc::app::installErrorTranslation();
    DocumentListsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_document_lists.moc"
