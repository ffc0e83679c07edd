// The F4 entry aid: which aid each kind of control and field gets, nothing on
// read-only ones, the placement at the screen's edges, and F4 opening the
// dialogs from an edit and a grid cell.

#include "ToolFixture.h"

#include "tools/EntryAid.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmSelect.h"
#include "tools/TfrmSetCal.h"
#include "tools/TfrmSetDate.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/ScreenPlacement.h"

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

// Checks how entryAidFor and gridEntryAidFor choose an aid for a control or grid column, how
// placement::besideAnchor and besidePanel keep a dialog on screen, and that InstallEntryAids makes
// F4 and Alt+Down open the matching modal dialog. The table rows pair a control, dataset and field
// with an EntryAidKind, and they can make one layer read-only. Any read-only layer yields None.
// Because rows switch read-only on, init makes Kh, Yg and Dq writable and opens them before every
// test. The metatype declaration lets EntryAidKind sit in data columns.
Q_DECLARE_METATYPE(jxc::tools::EntryAidKind)

class EntryAidTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void dispatch_data();
    void dispatch();
    void gridColumns_data();
    void gridColumns();
    void placement_data();
    void placement();
    void f4OpensTheDialogs();

private:
    std::unique_ptr<ToolFixture> m_f;
};

void EntryAidTest::initTestCase()
{
    m_f = test::customerFixture();
    // Gives Yg a record with an RZRQ date for the date rows and the F4 test.
    m_f->sql(QStringLiteral("insert into YG (ID, BH, XM, RZRQ) values (1, '001', '张三', #2003-05-17#)"));
}

void EntryAidTest::init()
{
    // dispatch rows make a dataset read-only; this undoes that before every test and opens any
    // dataset that is not yet active.
    for (const char *name : {"Kh", "Yg", "Dq"}) {
        data::DataSet &ds = m_f->data->dataSet(QString::fromLatin1(name));
        ds.setReadOnly(false);
        if (!ds.isActive())
            ds.open();
    }
}

void EntryAidTest::dispatch_data()
{
    QTest::addColumn<QString>("control"); // edit, date, lookup, combo
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    // Names the layer made read-only: the control itself, the whole dataset, or the field object.
    // Empty leaves all three writable.
    QTest::addColumn<QString>("readOnly"); // "", control, dataset, field
    QTest::addColumn<EntryAidKind>("kind");
    QTest::newRow("text field: choices") << "edit" << "Kh" << "LXR" << "" << EntryAidKind::Choices;
    QTest::newRow("number field: calculator") << "edit" << "Kh" << "QCJE" << "" << EntryAidKind::Calculator;
    QTest::newRow("date field in an edit") << "edit" << "Yg" << "RZRQ" << "" << EntryAidKind::Date;
    QTest::newRow("date edit") << "date" << "Yg" << "RZRQ" << "" << EntryAidKind::Date;
    QTest::newRow("yes/no field: nothing") << "edit" << "Kh" << "ZT" << "" << EntryAidKind::None;
    QTest::newRow("edit with a lookup") << "lookup" << "Kh" << "MC" << "" << EntryAidKind::Lookup;
    QTest::newRow("lookup combo box drops down") << "combo" << "Kh" << "DQID" << "" << EntryAidKind::DropDown;
    QTest::newRow("read-only edit") << "edit" << "Kh" << "LXR" << "control" << EntryAidKind::None;
    QTest::newRow("read-only dataset (view mode)") << "date" << "Yg" << "RZRQ" << "dataset" << EntryAidKind::None;
    QTest::newRow("read-only field") << "edit" << "Kh" << "QCJE" << "field" << EntryAidKind::None;
    QTest::newRow("lookup in view mode") << "lookup" << "Kh" << "MC" << "dataset" << EntryAidKind::None;
    // aSJJE is a computed column, yet it is expected to get the calculator like a stored number
    // field.
    QTest::newRow("computed column") << "edit" << "Kh" << "aSJJE" << "" << EntryAidKind::Calculator;
}

void EntryAidTest::dispatch()
{
    QFETCH(QString, control);
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(QString, readOnly);
    QFETCH(EntryAidKind, kind);
    data::DataSource &source = m_f->data->dataSource(dataSet);
    data::DataSet &ds = m_f->data->dataSet(dataSet);
    QWidget form;
    QWidget *w = nullptr;
    if (control == QLatin1String("date")) {
        auto *d = new DBDateEdit(&form);
        d->setDataSource(&source);
        d->setFieldName(field);
        d->setDataReadOnly(readOnly == QLatin1String("control"));
        w = d;
    } else if (control == QLatin1String("combo")) {
        auto *c = new DBLookupComboBox(&form);
        c->setDataSource(&source);
        c->setFieldName(field);
        // The combo lists Dq records, storing ID and showing MC.
        c->setListSource(&m_f->data->dataSet(QStringLiteral("Dq")), QStringLiteral("ID"), QStringLiteral("MC"));
        w = c;
    } else {
        auto *e = new DBEdit(&form);
        e->setDataSource(&source);
        e->setFieldName(field);
        e->setDataReadOnly(readOnly == QLatin1String("control"));
        // An empty handler is enough: the edit counts as a Lookup once a handler is set.
        if (control == QLatin1String("lookup"))
            e->setLookupHandler([] {});
        w = e;
    }
    // The dataset and field are made read-only after the control is built. The field's own flag is
    // saved first and restored, together with the dataset's flag, after the compare, because the
    // same Field object serves later rows.
    ds.setReadOnly(readOnly == QLatin1String("dataset"));
    data::Field &f = ds.fieldByName(field);
    const bool wasReadOnly = f.isReadOnly();
    f.setReadOnly(readOnly == QLatin1String("field"));
    QCOMPARE(entryAidFor(w), kind);
    f.setReadOnly(wasReadOnly);
    ds.setReadOnly(false);
}

void EntryAidTest::gridColumns_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ellipsis");
    QTest::addColumn<bool>("readOnlyColumn");
    QTest::addColumn<EntryAidKind>("kind");
    QTest::newRow("text") << "MC" << false << false << EntryAidKind::Choices;
    QTest::newRow("number") << "QCJE" << false << false << EntryAidKind::Calculator;
    QTest::newRow("ellipsis button") << "BH" << true << false << EntryAidKind::Lookup;
    QTest::newRow("read-only column") << "MC" << false << true << EntryAidKind::None;
}

void EntryAidTest::gridColumns()
{
    QFETCH(QString, field);
    QFETCH(bool, ellipsis);
    QFETCH(bool, readOnlyColumn);
    QFETCH(EntryAidKind, kind);
    DBGrid grid;
    grid.setDataSource(&m_f->data->dataSource(QStringLiteral("Kh")));
    GridColumn c;
    c.fieldName = field;
    // Ellipsis forces a Lookup aid; Auto leaves the choice to the field's type.
    c.button = ellipsis ? ColumnButton::Ellipsis : ColumnButton::Auto;
    c.readOnly = readOnlyColumn;
    grid.setColumns({c});
    QCOMPARE(gridEntryAidFor(grid, 0), kind);
    // A read-only grid gives None for its column whatever the column itself says.
    grid.setReadOnly(true);
    QCOMPARE(gridEntryAidFor(grid, 0), EntryAidKind::None);
}

void EntryAidTest::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1024, 768);
    // A 200 by 150 dialog.
    QTest::newRow("below, 2 px left") << QRect(100, 100, 80, 20) << QPoint(98, 120);
    // Worked: anchor x 100 minus 2 gives 98, and its bottom, 100+20, gives y 120. At y 700 the
    // 150-pixel dialog would pass 768, so it goes above the anchor, at 548. At x 950 it would
    // reach 1148, so x becomes 1024-200-2 = 822.
    QTest::newRow("above at the bottom") << QRect(100, 700, 80, 20) << QPoint(98, 548);
    QTest::newRow("inside the right edge") << QRect(950, 100, 60, 20) << QPoint(822, 120);
    QTest::newRow("bottom right corner") << QRect(950, 700, 60, 20) << QPoint(822, 548);
}

void EntryAidTest::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(QPoint, expected);
    QCOMPARE(placement::besideAnchor(anchor, QSize(200, 150), QRect(0, 0, 1024, 768)), expected);
    // A grid's dialogs line up with the lines panel's top and right edge.
    QCOMPARE(besidePanel(QRect(10, 300, 800, 200), QSize(200, 150), QRect(0, 0, 1024, 768)), QPoint(610, 300));
    // The panel's right edge, 10+800 = 810, less the width 200 gives x 610 in both checks. Here
    // the dialog at y 700 would end at 850, past 768, so it moves up to 768-150 = 618.
    QCOMPARE(besidePanel(QRect(10, 700, 800, 200), QSize(200, 150), QRect(0, 0, 1024, 768)), QPoint(610, 618));
}

void EntryAidTest::f4OpensTheDialogs()
{
    test::MessageRecorder messages;
    QWidget form;
    form.setObjectName(QStringLiteral("frmKhEdit"));
    auto *layout = new QVBoxLayout(&form);
    auto *contact = new DBEdit(&form);
    contact->setDataSource(&m_f->data->dataSource(QStringLiteral("Kh")));
    contact->setFieldName(QStringLiteral("LXR"));
    auto *amount = new DBEdit(&form);
    amount->setDataSource(&m_f->data->dataSource(QStringLiteral("Kh")));
    amount->setFieldName(QStringLiteral("QCJE"));
    auto *date = new DBDateEdit(&form);
    date->setDataSource(&m_f->data->dataSource(QStringLiteral("Yg")));
    date->setFieldName(QStringLiteral("RZRQ"));
    auto *grid = new DBGrid(&form);
    grid->setDataSource(&m_f->data->dataSource(QStringLiteral("Kh")));
    GridColumn c;
    c.fieldName = QStringLiteral("QCJE");
    grid->setColumns({c});
    for (QWidget *w : std::initializer_list<QWidget *>{contact, amount, date, grid})
        layout->addWidget(w);
    // Installing twice must not double the handlers; a second dialog per key would add titles to
    // opened and break the compare below.
    InstallEntryAids(&form);
    InstallEntryAids(&form); // once only
    form.show();
    // Key clicks and focus changes need the form exposed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QStringList opened;
    QPoint calculatorAt;
    // Each handler is registered before the key that opens its dialog. The dialog runs modally
    // inside keyClick, so the handler must already be waiting.
    test::whenModal<TfrmSelect>([&](TfrmSelect *d) {
        opened << d->windowTitle();
        d->reject();
    });
    contact->setFocus();
    QTest::keyClick(contact, Qt::Key_F4);
    test::whenModal<TfrmSetCal>([&](TfrmSetCal *d) {
        opened << d->windowTitle();
        calculatorAt = d->pos();
        // 7+8 then Enter shows 15, and the second Enter confirms and writes 15 into QCJE, which is
        // checked below. The position is kept to check placement.
        QTest::keyClicks(d, "7+8");
        QTest::keyClick(d, Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Return);
    });
    amount->setFocus();
    // Alt+Down on the number edit opens the same calculator F4 would.
    QTest::keyClick(amount, Qt::Key_Down, Qt::AltModifier);
    test::whenModal<TfrmSetDate>([&](TfrmSetDate *d) {
        opened << d->windowTitle();
        d->reject();
    });
    date->setFocus();
    QTest::keyClick(date, Qt::Key_F4);
    test::whenModal<TfrmSetCal>([&](TfrmSetCal *d) {
        opened << d->windowTitle();
        d->reject();
    });
    grid->setFocus();
    // Column 0 shows QCJE, so F4 in the grid opens the calculator that the last handler rejects.
    grid->setSelectedColumn(0);
    QTest::keyClick(grid, Qt::Key_F4);
    QCOMPARE(opened, (QStringList{"资料选择", "计算器", "日期选择", "计算器"}));
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    QCOMPARE(kh.fieldByName(QStringLiteral("QCJE")).asFloat(), 15.0);
    // Under the edit, its left edge 2 pixels further left.
    QCOMPARE(calculatorAt.x(), amount->mapToGlobal(QPoint(0, 0)).x() - 2);
    // Drops the edit the calculator started on Kh, so later tests read the stored value.
    kh.cancel();
}

QTEST_MAIN(EntryAidTest)
#include "tst_entryaid.moc"
