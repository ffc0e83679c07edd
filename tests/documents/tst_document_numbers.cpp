// Document numbers, the small shared lookups and the cross-document viewer on
// the in-process server.

#include "DocumentFixture.h"

#include "app/ErrorTranslation.h"
#include "data/DataError.h"
#include "documents/Numbering.h"
#include "documents/ViewDocument.h"
#include "widgets/DBEdit.h"
#include "widgets/Application.h"

#include <QAction>
#include <QDialog>

using namespace jxc;
using namespace jxc::test;
using namespace jxc::documents;

namespace {

// A stand-in for a document form of a later issue: the base form on the
// opener's dataset, recording how it was opened.
struct Opened {
    // Filled in by ProbeForm::FormShow; rows starts at -1 so a form that never showed can be told
    // apart from one that showed zero header rows.
    QString formClass, mode;
    bool noNavigate = false;
    int rows = -1;
    QString commandText;
};

// Takes the place of a document form in the registry: it lets the base FormShow set the form up
// first, then copies what that produced (form class from the settings, edit mode, NoNavigate,
// header row count and header query) into the shared Opened record.
class ProbeForm : public TfrmComDj {
public:
    ProbeForm(const app::FormContext &c, const DjSettings &s, Opened *out) : TfrmComDj(c, s), m_out(out) {}
    void FormShow() override
    {
        TfrmComDj::FormShow();
        *m_out = {settings().formClass, EditMode, NoNavigate, ZbSet->recordCount(), ZbSet->commandText()};
        // Queued rather than called directly, so the form closes only after FormShow has returned
        // and the event loop runs again, not while it is still being shown.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }

private:
    Opened *m_out;
};

// Takes the place of the form of an opener with no data set: it stores the identifier it is handed
// and returns Accepted from exec without running a dialog loop.
class BankProbe : public QDialog, public ShowsOneDocument {
public:
    explicit BankProbe(qint64 *out) : m_out(out) {}
    void setDocumentID(qint64 id) override { *m_out = id; }
    int exec() override { return Accepted; }

private:
    qint64 *m_out;
};

} // namespace

// Each test gets a fresh DocumentFixture; probe forms are registered only by the tests that call
// registerProbes, and cleanup always removes them again.
class DocumentNumbersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DocumentFixture> fx;
    Opened opened;
    qint64 bankId = 0;

    // Replaces every opener's form class in the registry: openers without a data set get a
    // BankProbe writing to bankId, the rest get a ProbeForm writing to opened.
    void registerProbes()
    {
        for (const DocumentOpener &o : documentOpeners()) {
            if (o.dataSet.isEmpty()) {
                app::FormRegistry::instance().add(o.formClass, QStringLiteral("TfrmComDj"),
                                                  [this](const app::FormContext &) { return new BankProbe(&bankId); });
                continue;
            }
            // The settings are built from the opener itself, with the detail set always "Ll", and
            // captured by value so each factory keeps its own copy after the loop moves on.
            DjSettings s;
            s.formClass = o.formClass;
            s.caption = o.name;
            s.zbDataSet = o.dataSet;
            s.mxDataSet = QStringLiteral("Ll");
            app::FormRegistry::instance().add(o.formClass, QStringLiteral("TfrmComDj"), [this, s](const app::FormContext &c) {
                return new ProbeForm(c, s, &opened);
            });
        }
    }
    // Removes every opener's class whether or not it was registered, so it is also called after
    // tests that never registered probes.
    void unregisterProbes()
    {
        for (const DocumentOpener &o : documentOpeners())
            app::FormRegistry::instance().remove(o.formClass);
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<DocumentFixture>();
        // Both results are cleared so nothing one test recorded can satisfy the checks of the
        // next.
        opened = {};
        bankId = 0;
    }
    void cleanup()
    {
        // Probes are removed before the fixture is destroyed.
        unregisterProbes();
        fx.reset();
    }

    // Numbers are prefix + yyMMdd + a four-digit sequence. Every row is saved dated 2024-03-15, so
    // in "next day not counted" only the number text tells the days apart, and the 16th's 0005 is
    // not counted. Rows with an ID of 0 or below are skipped, so the 0009 and 0008 in "opening
    // items ignored" do not count. The highest sequence wins over the highest ID: 0004 gives 0005.
    // A lower-case "ll...0003" still gives 0004.
    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("saved"); // "ID:DJBH" rows of LLZB
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the day") << QStringList{"1:LL2403140007"} << "LL2403150001";
        QTest::newRow("after the last") << QStringList{"1:LL2403150001", "2:LL2403150002"} << "LL2403150003";
        QTest::newRow("by the number, not the ID") << QStringList{"5:LL2403150004", "6:LL2403150002"} << "LL2403150005";
        QTest::newRow("opening items ignored") << QStringList{"1:LL2403150001", "-2:LL2403150009", "0:LL2403150008"}
                                               << "LL2403150002";
        QTest::newRow("next day not counted") << QStringList{"1:LL2403160005"} << "LL2403150001";
        QTest::newRow("lower case typed") << QStringList{"1:ll2403150003"} << "LL2403150004";
    }
    void nextNumber()
    {
        QFETCH(QStringList, saved);
        QFETCH(QString, expected);
        for (const QString &row : saved) {
            // Each row is "ID:DJBH"; the two parts go straight into the insert.
            const auto parts = row.split(u':');
            fx->sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (%1, '%2', #2024-03-15#, 1, 0)")
                        .arg(parts[0], parts[1]));
        }
        QCOMPARE(NewDjbh(*fx->data, QStringLiteral("LL"), QStringLiteral("LLZB"), QDate(2024, 3, 15)), expected);
    }

    // The last number of the day either has a non-digit in its sequence or already uses 9999,
    // which has no four-digit successor.
    void numberThatCannotFollow_data()
    {
        QTest::addColumn<QString>("last");
        QTest::newRow("not a number") << "LL24031500A1";
        QTest::newRow("sequence used up") << "LL2403159999";
    }
    void numberThatCannotFollow()
    {
        QFETCH(QString, last);
        fx->sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (1, '%1', #2024-03-15#, 1, 0)").arg(last));
        bool refused = false;
        // Counts as refused only when a DataError is thrown and its message names the offending
        // number.
        try {
            NewDjbh(*fx->data, QStringLiteral("LL"), QStringLiteral("LLZB"), QDate(2024, 3, 15));
        } catch (const jxc::data::DataError &e) {
            refused = e.message().contains(last);
        }
        QVERIFY(refused);

        // In the form the error is said and the document keeps its number.
        MessageRecorder messages;
        // The form is opened in "A" mode; typing the same date into DBEdit1 and pressing Return
        // asks for a new number, which must fail exactly as NewDjbh does.
        auto f = fx->open(QStringLiteral("A"));
        const QString before = f->ZbSet->value(QStringLiteral("DJBH")).toString();
        f->DBEdit1->setFocus();
        f->DBEdit1->selectAll();
        typeText(f->DBEdit1, QStringLiteral("2024-03-15"));
        QTest::keyClick(f->DBEdit1, Qt::Key_Return);
        // The date is still taken; only the number stays as it was, and the one message shown
        // names the bad number.
        QCOMPARE(f->ZbSet->value(QStringLiteral("RQ")).toDateTime().date(), QDate(2024, 3, 15));
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), before);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.texts().first().contains(last));
    }

    void salesOrdersAndInvoicesCountApart()
    {
        // The invoice table XSKDZB shares the XD prefix with the order table XSDDZB, but each is
        // counted on its own: the order table goes on to 0002 while the invoice table starts at
        // 0001.
        fx->sql(QStringLiteral("insert into XSDDZB (ID, DJBH, RQ, KHID, JE) values (1, 'XD2403150001', #2024-03-15#, 1, 0)"));
        QCOMPARE(NewDjbh(*fx->data, QStringLiteral("XD"), QStringLiteral("XSDDZB"), QDate(2024, 3, 15)),
                 QStringLiteral("XD2403150002"));
        QCOMPARE(NewDjbh(*fx->data, numberPrefix(QStringLiteral("XSKDZB")), QStringLiteral("XSKDZB"), QDate(2024, 3, 15)),
                 QStringLiteral("XD2403150001"));
        // numberPrefix takes a lower-case table name, and gives an empty string for a table
        // without a prefix.
        QCOMPARE(numberPrefix(QStringLiteral("chtjzb")), QStringLiteral("TJ"));
        QCOMPARE(numberPrefix(QStringLiteral("YHCKQK")), QString());
    }

    // In the form: a new document is numbered at once, the next one after a save
    // follows it, and a changed date gives a number of the new date.
    void formNumbersFollow()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("A"));
        // A new document is dated today, so its number uses today's stem.
        const QString stem = QStringLiteral("LL") + QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), stem + QStringLiteral("0001"));
        // One line with goods and quantity, so that the save goes through and CanSave turns false.
        f->MxSet->append();
        f->MxSet->fieldByName(QStringLiteral("aBH")).setValue(QStringLiteral("6901"));
        f->MxSet->fieldByName(QStringLiteral("SL")).setValue(1);
        f->action(QStringLiteral("aSave"))->trigger();
        QVERIFY(!f->CanSave);
        f->action(QStringLiteral("aNew"))->trigger();
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), stem + QStringLiteral("0002"));
        // No document is saved on 2023-12-31, so the sequence starts again at 0001 for that date.
        f->ZbSet->fieldByName(QStringLiteral("RQ")).setValue(day(QDate(2023, 12, 31)));
        QCOMPARE(f->ZbSet->value(QStringLiteral("DJBH")).toString(), QStringLiteral("LL2312310001"));
        QVERIFY(messages.shown.isEmpty());
    }

    void priceOfAGoods()
    {
        // Two price kinds are set up but only one price row is inserted, so every other pairing
        // must give 0.0 rather than an error.
        fx->sql(QStringLiteral("insert into SJZL (ID, XH, MC) values (1, 1, '零售价')"));
        fx->sql(QStringLiteral("insert into SJZL (ID, XH, MC) values (2, 2, '批发价')"));
        fx->sql(QStringLiteral("insert into HPSJ (SJZLID, HPID, SJ) values (1, 1, 12.5)"));
        QCOMPARE(GetHpSj(*fx->data, 1, 1), 12.5);
        QCOMPARE(GetHpSj(*fx->data, 1, 2), 0.0);
        QCOMPARE(GetHpSj(*fx->data, 2, 1), 0.0);
    }

    void pickListInQueryOrder()
    {
        // The first column is returned in the query's own order; a query that returns no rows
        // gives an empty list.
        QCOMPARE(FillStrings(*fx->data, QStringLiteral("select XM from YG order by BH")),
                 (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
        QCOMPARE(FillStrings(*fx->data, QStringLiteral("select XM from YG where BH = 'x'")), QStringList());
    }

    void stripHotKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        // Everything from the first "(&" onwards is cut, as "first one" shows by losing both
        // groups; a lone "&" without a bracket is kept.
        QTest::newRow("accelerator") << "销售开单(&K)" << "销售开单";
        QTest::newRow("none") << "客户销售汇总表" << "客户销售汇总表";
        QTest::newRow("first one") << "A(&B)(&C)" << "A";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("ampersand alone") << "收&付" << "收&付";
    }
    void stripHotKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(StripHotKey(caption), expected);
    }

    // Every type name opens its form read-only on one document, through the registry.
    void viewerOpensEachType()
    {
        // For every type name an opener must exist; its form is then opened on identifier 7, which
        // no fixture document has, so the probe sees zero rows.
        registerProbes();
        MessageRecorder messages;
        for (const QString &typeName : documentTypeNames()) {
            const DocumentOpener *opener = openerForType(typeName);
            QVERIFY2(opener, qPrintable(typeName));
            opened = {};
            // The identifier is given as the text "7" and still ends up as the number 7 in the
            // header query or the BankProbe.
            ViewDocument(*fx->data, nullptr, typeName, QStringLiteral("7"));
            QCOMPARE(messages.texts(), QStringList());
            if (opener->dataSet.isEmpty()) {
                QCOMPARE(bankId, 7);
                continue;
            }
            QCOMPARE(opened.formClass, opener->formClass);
            QCOMPARE(opened.mode, QStringLiteral("V"));
            QVERIFY(opened.noNavigate);
            // Openers marked ordered add an order by the document number; the others end right at
            // the identifier.
            QVERIFY2(opened.commandText.endsWith(opener->ordered ? QStringLiteral("= 7 order by Z.DJBH")
                                                                 : QStringLiteral("= 7")),
                     qPrintable(opened.commandText));
            QCOMPARE(opened.rows, 0);
        }
    }

    void viewerShowsTheDocument()
    {
        // Two requisitions, so the viewer must pick document 4 and not just the first one.
        fx->addRequisition(3, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}});
        fx->addRequisition(4, QStringLiteral("LL2403150002"), QDate(2024, 3, 15), {{2, 1, 1}});
        registerProbes();
        MessageRecorder messages;
        ViewDocument(*fx->data, nullptr, QStringLiteral("领料"), 4);
        QCOMPARE(opened.formClass, QStringLiteral("TfrmLl"));
        QCOMPARE(opened.rows, 1);
        // The form works on the data module's own "Llzb" set, which is left on document 4's
        // header.
        QCOMPARE(fx->data->dataSet(QStringLiteral("Llzb")).value(QStringLiteral("DJBH")).toString(),
                 QStringLiteral("LL2403150002"));
        // 现金销售 opens the sales invoice form.
        ViewDocument(*fx->data, nullptr, QStringLiteral("现金销售"), 1);
        QCOMPARE(opened.formClass, QStringLiteral("TfrmXskd"));
        QVERIFY(messages.shown.isEmpty());
    }

    // Every case must end in the same single message; "registered" false means the type name is
    // known but its form class is not in the registry.
    void viewerRefuses_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("registered");
        QTest::newRow("empty type name") << "" << QVariant(5) << true;
        QTest::newRow("no identifier") << "领料" << QVariant() << true;
        QTest::newRow("identifier 0") << "领料" << QVariant(0) << true;
        QTest::newRow("negative identifier") << "领料" << QVariant(-4) << true;
        QTest::newRow("unknown type name") << "调价" << QVariant(5) << true;
        QTest::newRow("form not registered yet") << "领料" << QVariant(5) << false;
    }
    void viewerRefuses()
    {
        QFETCH(QString, typeName);
        QFETCH(QVariant, id);
        QFETCH(bool, registered);
        if (registered)
            registerProbes();
        MessageRecorder messages;
        // A known query is set on the header set before the call, so the last check can show that
        // a refused view does not touch it.
        data::DataSet &headers = fx->data->dataSet(QStringLiteral("Llzb"));
        headers.setCommandText(QStringLiteral("select * from LLZB"));
        ViewDocument(*fx->data, nullptr, typeName, id);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("不能打开此单据。")});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("操作失败"));
        QCOMPARE(opened.formClass, QString());
        QCOMPARE(headers.commandText(), QStringLiteral("select * from LLZB")); // left alone
    }

    void historyOpenersCalledDirectly()
    {
        registerProbes();
        MessageRecorder messages;
        // Each history opener filters on the detail column DDID; only the invoice receipts are
        // also ordered by document number.
        ViewInvoiceReceipts(*fx->data, nullptr, 9);
        QCOMPARE(opened.formClass, QStringLiteral("TfrmXsSkgc"));
        QVERIFY(opened.commandText.endsWith(QStringLiteral("M.DDID = 9 order by Z.DJBH")));
        ViewOrderDeliveries(*fx->data, nullptr, 8);
        QCOMPARE(opened.formClass, QStringLiteral("TfrmXsThgc"));
        QVERIFY(opened.commandText.endsWith(QStringLiteral("M.DDID = 8")));
        ViewReceiptPayments(*fx->data, nullptr, 6);
        QCOMPARE(opened.formClass, QStringLiteral("TfrmCgFkgc"));
        QVERIFY(messages.shown.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The application object and error translation are in place before qExec, so every test runs
    // with both.
    jxc::Application app(argc, argv);
    jxc::app::installErrorTranslation();
    DocumentNumbersTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_document_numbers.moc"
