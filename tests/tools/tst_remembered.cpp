// Remembered choices and default dates: the choices dialog's numbering, keys,
// buttons and the write on every close; default choice and learning behind
// the two switches; the date dialog's modes per user and field; default and
// remembered dates; the DefD file and its dialog; the input box.

#include "ToolFixture.h"

#include "tools/DefDateFile.h"
#include "tools/MoveList.h"
#include "tools/RememberedValues.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmDefDate.h"
#include "tools/TfrmInputString.h"
#include "tools/TfrmSelect.h"
#include "tools/TfrmSetDate.h"
#include "tools/UserFiles.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/IniFile.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

namespace {

// Matches the caption exactly and returns null when no button has that text.
QPushButton *buttonOf(QWidget *dialog, const QString &caption)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Collects the texts as shown, number prefix included, so comparisons see "  1. 王五" rather than
// the bare value.
QStringList textsOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class RememberedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void numberedEntries_data();
    void numberedEntries();
    void editingAddingDeletingAndChoosing();
    void numberFieldAndDefaultRowDigits();
    void writtenOnEveryClose_data();
    void writtenOnEveryClose();
    void defaultChoiceForANewRecord();
    void learningKeepsTwenty();
    void switchesGateTheChoices();
    void dateModesPerUserAndField();
    void dateDialogKeysAndConfirm();
    void defaultDatesForANewRecord_data();
    void defaultDatesForANewRecord();
    void defDateFileDefaultsAndDialog();
    void inputBoxRefusesEmptyAndCancels();

private:
    // These are the fixture's shared data sets, so their state carries over from one test to the
    // next unless init resets it.
    data::DataSet &customers() { return m_f->data->dataSet(QStringLiteral("Kh")); }
    data::DataSet &staff() { return m_f->data->dataSet(QStringLiteral("Yg")); }

    std::unique_ptr<ToolFixture> m_f;
    std::unique_ptr<test::MessageRecorder> m_messages;
};

void RememberedTest::initTestCase()
{
    m_f = test::customerFixture();
    // The one staff row holds 2003-05-17 in RZRQ; the date dialog and the default-date rows rely
    // on that value.
    m_f->sql(QStringLiteral("insert into BM (ID, MC) values (1, '销售部')"));
    m_f->sql(QStringLiteral("insert into YGLB (ID, MC) values (1, '正式')"));
    m_f->sql(QStringLiteral("insert into YG (ID, BH, XM, BMID, YGLBID, RZRQ) values (1, '001', '张三', 1, 1, #2003-05-17#)"));
}

void RememberedTest::init()
{
    // Each test starts with no stored choices or date modes, as user 7, and with both switches on.
    m_f->sql(QStringLiteral("delete from AppSelect"));
    m_f->sql(QStringLiteral("delete from AppDate"));
    ToolFixture::setUser(7, QStringLiteral("clerk"));
    app::sharedDefaults().FillRememberedDefaults = true;
    app::sharedDefaults().SaveRememberedDefaults = true;
    m_messages = std::make_unique<test::MessageRecorder>();
    for (data::DataSet *ds : {&customers(), &staff()}) {
        // A data set left in edit or insert is cancelled first, then closed and reopened, so every
        // test starts browsing freshly read rows.
        if (ds->isActive() && ds->state() != data::DataSetState::Browse)
            ds->cancel();
        ds->close();
        ds->open();
    }
}

void RememberedTest::cleanup()
{
    m_messages.reset();
}

void RememberedTest::numberedEntries_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    // The number is right-aligned in three characters and followed by ". ", so 100 fills the width
    // exactly.
    QTest::newRow("first") << 1 << "  1. 张三";
    QTest::newRow("tenth") << 10 << " 10. 张三";
    QTest::newRow("hundredth") << 100 << "100. 张三";
}

void RememberedTest::numberedEntries()
{
    QFETCH(int, number);
    QFETCH(QString, shown);
    QCOMPARE(TfrmSelect::numbered(number, QStringLiteral("张三")), shown);
}

void RememberedTest::editingAddingDeletingAndChoosing()
{
    // The stored fields are, in order: stored, choices, autoUpdate and defaultRow, judging by how
    // readChoices reports them in writtenOnEveryClose.
    storeChoices(QStringLiteral("Kh"), QStringLiteral("LXR"), {true, {"王五", "赵六", "钱七"}, true, 0});
    QStringList afterMoves, afterDelete;
    bool disabledWhenEmpty = false;
    test::whenModal<TfrmSelect>([&](TfrmSelect *d) {
        MoveList *list = d->list();
        list->setCurrentRow(2);
        // Trace: from 王五, 赵六, 钱七 with row 2 current, 钱七 moves to row 1; Insert then adds an entry
        // after it, at row 2.
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier); // 钱七 up one
        // "增加" after the selected entry, edited in place; Esc keeps the text.
        QTest::keyClick(list, Qt::Key_Insert);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QTest::keyClicks(editor, "Li");
        QTest::keyClick(editor, Qt::Key_Escape);
        afterMoves = textsOf(list);
        // "删除": the selection stays at its place.
        list->setCurrentRow(0);
        // Ctrl+Delete removes the current entry; row 0 stays current, now holding 钱七.
        QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
        afterDelete = textsOf(list);
        QCOMPARE(list->currentRow(), 0);
        list->setCurrentRow(1); // "Li"
        // Return chooses the current entry: "Li" is written into LXR, leaving the data set in
        // edit, and execFor returns true.
        QTest::keyClick(list, Qt::Key_Return);
    });
    data::DataSet &kh = customers();
    // The callback registered with whenModal runs on the dialog while execFor holds it open.
    QVERIFY(sharedDialog<TfrmSelect>().execFor(kh, QStringLiteral("LXR")));
    QCOMPARE(afterMoves, (QStringList{"  1. 王五", "  2. 钱七", "  3. Li", "  4. 赵六"}));
    QCOMPARE(afterDelete, (QStringList{"  1. 钱七", "  2. Li", "  3. 赵六"}));
    QCOMPARE(kh.state(), data::DataSetState::Edit);
    QCOMPARE(kh.fieldByName(QStringLiteral("LXR")).asString(), QStringLiteral("Li"));
    kh.cancel();
    // The list is stored when the dialog closes, independently of the cancelled edit.
    QCOMPARE(readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).choices, (QStringList{"钱七", "Li", "赵六"}));
    // Emptied: the buttons that need an entry go grey.
    test::whenModal<TfrmSelect>([&](TfrmSelect *d) {
        while (d->list()->count() > 0)
            d->deleteEntry();
        // With no entries, "选中" and the number field are disabled, but "增加" stays enabled.
        disabledWhenEmpty = !buttonOf(d, QStringLiteral("选中"))->isEnabled() && !d->numberEdit()->isEnabled()
                            && buttonOf(d, QStringLiteral("增加"))->isEnabled();
        d->reject();
    });
    QVERIFY(!sharedDialog<TfrmSelect>().execFor(kh, QStringLiteral("LXR")));
    QVERIFY(disabledWhenEmpty);
    // Deleting every entry of a stored field keeps its row, with an empty list.
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppSelect")).toInt(), 1);
    QVERIFY(readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).choices.isEmpty());
}

void RememberedTest::numberFieldAndDefaultRowDigits()
{
    storeChoices(QStringLiteral("Kh"), QStringLiteral("LXR"), {true, {"a", "b", "c"}, true, 0});
    QString defaultRow, zero, clamped;
    int selected = -1;
    test::whenModal<TfrmSelect>([&](TfrmSelect *d) {
        // The default-row field keeps digits only, so "12a3" becomes "123".
        QTest::keyClicks(d->defaultRowEdit(), "12a3");
        defaultRow = d->defaultRowEdit()->text();
        d->list()->setCurrentRow(1);
        d->numberEdit()->setFocus();
        // The number field shows the current row counted from 1: row 1 shows "2".
        QCOMPARE(d->numberEdit()->text(), QStringLiteral("2"));
        d->numberEdit()->clear();
        QTest::keyClicks(d->numberEdit(), "0");
        zero = d->numberEdit()->text();
        // With three entries, 9 is clamped to 3, which selects row 2.
        QTest::keyClicks(d->numberEdit(), "9");
        clamped = d->numberEdit()->text();
        selected = d->list()->currentRow();
        d->reject();
    });
    sharedDialog<TfrmSelect>().execFor(customers(), QStringLiteral("LXR"));
    QCOMPARE(defaultRow, QStringLiteral("123"));
    QVERIFY(zero.isEmpty());
    QCOMPARE(clamped, QStringLiteral("3"));
    QCOMPARE(selected, 2);
    // Closing with reject still stores the default row, unchecked against the three entries.
    QCOMPARE(readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).defaultRow, 123);
}

void RememberedTest::writtenOnEveryClose_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("rows");
    QTest::newRow("no row, nothing added: nothing stored") << false << QStringList{} << 0;
    QTest::newRow("no row, entries added: inserted") << false << QStringList{"甲"} << 1;
    QTest::newRow("a row: updated") << true << QStringList{"乙", "丙"} << 1;
}

void RememberedTest::writtenOnEveryClose()
{
    QFETCH(bool, stored);
    QFETCH(QStringList, entries);
    QFETCH(int, rows);
    if (stored)
        storeChoices(QStringLiteral("Kh"), QStringLiteral("LXR"), {true, {"旧"}, false, 1});
    bool autoTicked = false;
    test::whenModal<TfrmSelect>([&](TfrmSelect *d) {
        autoTicked = d->autoUpdateCheck()->isChecked();
        d->list()->clear();
        for (const QString &e : entries) {
            d->addEntry();
            QWidget *editor = QApplication::focusWidget();
            test::typeText(editor, e);
            // Return ends editing; processEvents lets the list take in the edited text before the
            // next entry.
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor hands its text in
        }
        d->defaultRowEdit()->setText(QStringLiteral("2"));
        QTest::keyClick(d->list(), Qt::Key_Escape); // "返回"
    });
    sharedDialog<TfrmSelect>().execFor(customers(), QStringLiteral("LXR"));
    QCOMPARE(autoTicked, !stored); // ticked when there is no row
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppSelect")).toInt(), rows);
    if (rows) {
        const ChoiceList list = readChoices(QStringLiteral("Kh"), QStringLiteral("LXR"));
        QCOMPARE(list.choices.size(), entries.size());
        // Only the set of entries is checked, not their order.
        QVERIFY(QSet<QString>(list.choices.cbegin(), list.choices.cend())
                == QSet<QString>(entries.cbegin(), entries.cend()));
        QCOMPARE(list.defaultRow, 2);
        QCOMPARE(list.autoUpdate, !stored);
        QCOMPARE(m_f->value(QStringLiteral("select DataSelect from AppSelect")).toString(),
                 choicesText(list.choices)); // one per line
    }
}

void RememberedTest::defaultChoiceForANewRecord()
{
    // Default row 2 counts from 1, so the new record gets the second entry, 赵六.
    storeChoices(QStringLiteral("Kh"), QStringLiteral("LXR"), {true, {"王五", "赵六"}, true, 2});
    // Row 5 is past the single entry, so DH is left null.
    storeChoices(QStringLiteral("Kh"), QStringLiteral("DH"), {true, {"1"}, true, 5}); // beyond the list
    data::DataSet &kh = customers();
    kh.append();
    const QList<EntryField> fields{{&kh, QStringLiteral("LXR")}, {&kh, QStringLiteral("DH")}, {&kh, QStringLiteral("QCJE")}};
    DefaultChoiceForNewRecord(fields);
    QCOMPARE(kh.fieldByName(QStringLiteral("LXR")).asString(), QStringLiteral("赵六"));
    QVERIFY(kh.fieldByName(QStringLiteral("DH")).isNull());
    kh.cancel();
}

void RememberedTest::learningKeepsTwenty()
{
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("v%1").arg(i);
    // Twenty entries, v1 to v20, with learning on.
    storeChoices(QStringLiteral("Kh"), QStringLiteral("LXR"), {true, twenty, true, 0});
    // Learning is off for DH, so saving 123 leaves its list as {"x"}.
    storeChoices(QStringLiteral("Kh"), QStringLiteral("DH"), {true, {"x"}, false, 0}); // not learning
    data::DataSet &kh = customers();
    kh.edit();
    kh.fieldByName(QStringLiteral("LXR")).setValue(QStringLiteral("v5"));
    kh.fieldByName(QStringLiteral("DH")).setValue(QStringLiteral("123"));
    // CZ has no stored row; learning creates one with autoUpdate on and the saved value as its
    // only entry.
    kh.fieldByName(QStringLiteral("CZ")).setValue(QStringLiteral("传真一"));
    kh.fieldByName(QStringLiteral("BZ")).setValue(QStringLiteral("看不见"));
    kh.post();
    QWidget form;
    form.setObjectName(QStringLiteral("frmKhEdit"));
    data::DataSource &source = m_f->data->dataSource(QStringLiteral("sKh"));
    for (const char *name : {"LXR", "DH", "CZ", "BZ"}) {
        auto *edit = new DBEdit(&form);
        edit->setDataSource(&source);
        edit->setFieldName(QString::fromLatin1(name));
        // Only the BZ edit is hidden, and it is skipped by learning.
        edit->setVisible(QLatin1String(name) != QLatin1String("BZ"));
    }
    LearningAfterSave(editFields(&form));
    const QStringList learned = readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).choices;
    QCOMPARE(learned.size(), 20);
    // Trace: v5 moves to the front without a duplicate, giving v5, v1–v4, v6–v20, still 20
    // entries.
    QCOMPARE(learned.first(), QStringLiteral("v5"));
    QCOMPARE(learned.count(QStringLiteral("v5")), 1);
    QCOMPARE(learned.last(), QStringLiteral("v20"));
    kh.edit();
    kh.fieldByName(QStringLiteral("LXR")).setValue(QStringLiteral("new"));
    kh.post();
    LearningAfterSave(editFields(&form));
    QCOMPARE(readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).choices.size(), 20);
    // Adding "new" at the front pushes the last entry out: new, v5, v1–v4, v6–v19.
    QCOMPARE(readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).choices.last(), QStringLiteral("v19"));
    QCOMPARE(readChoices(QStringLiteral("Kh"), QStringLiteral("DH")).choices, QStringList{"x"});
    const ChoiceList fax = readChoices(QStringLiteral("Kh"), QStringLiteral("CZ"));
    QVERIFY(fax.stored && fax.autoUpdate);
    QCOMPARE(fax.choices, QStringList{"传真一"});
    QVERIFY(!readChoices(QStringLiteral("Kh"), QStringLiteral("BZ")).stored); // hidden edit
    kh.cancelUpdates();
}

void RememberedTest::switchesGateTheChoices()
{
    storeChoices(QStringLiteral("Kh"), QStringLiteral("LXR"), {true, {"王五"}, true, 1});
    // With both switches off, a new record gets no default, and a save adds nothing to the list.
    app::sharedDefaults().FillRememberedDefaults = false;
    app::sharedDefaults().SaveRememberedDefaults = false;
    data::DataSet &kh = customers();
    kh.append();
    const QList<EntryField> fields{{&kh, QStringLiteral("LXR")}};
    DefaultChoiceForNewRecord(fields);
    QVERIFY(kh.fieldByName(QStringLiteral("LXR")).isNull());
    kh.fieldByName(QStringLiteral("LXR")).setValue(QStringLiteral("新人"));
    LearningAfterSave(fields);
    QCOMPARE(readChoices(QStringLiteral("Kh"), QStringLiteral("LXR")).choices, QStringList{"王五"});
    kh.cancel();
}

void RememberedTest::dateModesPerUserAndField()
{
    // Modes are kept per user, table and field: user 7 RQ, user 7 YXQ and user 8 RQ make three
    // rows.
    storeDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ"), DateMode::LastEntered);
    storeDateMode(QStringLiteral("Xskdzb"), QStringLiteral("YXQ"), DateMode::LastEntered);
    ToolFixture::setUser(8, QStringLiteral("other"));
    storeDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ"), DateMode::LastEntered);
    ToolFixture::setUser(7, QStringLiteral("clerk"));
    // A second store for the same user and field updates the row instead of adding one.
    storeDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ"), DateMode::Today); // update
    QCOMPARE(readDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ")), DateMode::Today);
    QCOMPARE(readDateMode(QStringLiteral("Xskdzb"), QStringLiteral("YXQ")), DateMode::LastEntered);
    ToolFixture::setUser(8, QStringLiteral("other"));
    QCOMPARE(readDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ")), DateMode::LastEntered);
    ToolFixture::setUser(7, QStringLiteral("clerk"));
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppDate")).toInt(), 3);
    QCOMPARE(m_f->value(QStringLiteral("select SETDATE from AppDate where uId = 7 and FIELDNAME = 'RQ'")).toDateTime().date(),
             QDate(1899, 12, 30)); // 0 until a date is entered
    // Storing None deletes the row, leaving two.
    storeDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ"), DateMode::None);
    QCOMPARE(readDateMode(QStringLiteral("Xskdzb"), QStringLiteral("RQ")), DateMode::None);
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppDate")).toInt(), 2);
}

void RememberedTest::dateDialogKeysAndConfirm()
{
    data::DataSet &yg = staff();
    storeDateMode(QStringLiteral("Yg"), QStringLiteral("RZRQ"), DateMode::LastEntered);
    QDate shown, moved;
    bool lastTicked = false;
    test::whenModal<TfrmSetDate>([&](TfrmSetDate *d) {
        // In LastEntered mode the calendar opens on the field's value, 2003-05-17.
        shown = d->calendar()->selectedDate();
        lastTicked = d->mode() == DateMode::LastEntered;
        // The keys go to whichever widget has focus when the dialog opens.
        QWidget *keys = QApplication::focusWidget();
        QTest::keyClick(keys, Qt::Key_PageDown); // +30
        QTest::keyClick(keys, Qt::Key_Right);    // +1
        QTest::keyClick(keys, Qt::Key_Up);       // -7
        // Trace: 2003-05-17 + 30 = 06-16, + 1 = 06-17, − 7 = 06-10.
        moved = d->calendar()->selectedDate();
        d->setMode(DateMode::Today);
        // Return writes the selected date into RZRQ and stores the mode chosen in the dialog, here
        // Today.
        QTest::keyClick(keys, Qt::Key_Return);
    });
    QVERIFY(sharedDialog<TfrmSetDate>().execFor(yg, QStringLiteral("RZRQ")));
    QCOMPARE(shown, QDate(2003, 5, 17));
    QVERIFY(lastTicked);
    QCOMPARE(moved, QDate(2003, 6, 10));
    QCOMPARE(yg.fieldByName(QStringLiteral("RZRQ")).asDateTime().date(), QDate(2003, 6, 10));
    QCOMPARE(readDateMode(QStringLiteral("Yg"), QStringLiteral("RZRQ")), DateMode::Today);
    yg.cancel();
    // Esc changes nothing.
    test::whenModal<TfrmSetDate>([](TfrmSetDate *d) {
        d->setMode(DateMode::None);
        // Esc stores no mode change and leaves the data set browsing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(!sharedDialog<TfrmSetDate>().execFor(yg, QStringLiteral("RZRQ")));
    QCOMPARE(readDateMode(QStringLiteral("Yg"), QStringLiteral("RZRQ")), DateMode::Today);
    QCOMPARE(yg.state(), data::DataSetState::Browse);
}

void RememberedTest::defaultDatesForANewRecord_data()
{
    // The mode is given as an int and cast to DateMode; 0 stores nothing, so no row exists.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("saveFirst");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("no row: left empty") << 0 << true << QDate();
    QTest::newRow("today, whatever was saved") << 1 << true << QDate::currentDate();
    QTest::newRow("last entered after a save") << 2 << true << QDate(2003, 5, 17);
    QTest::newRow("last entered, none yet: empty, not 1899") << 2 << false << QDate();
}

void RememberedTest::defaultDatesForANewRecord()
{
    QFETCH(int, mode);
    QFETCH(bool, saveFirst);
    QFETCH(QDate, expected);
    data::DataSet &yg = staff();
    QWidget form;
    auto *date = new DBDateEdit(&form);
    date->setDataSource(&m_f->data->dataSource(QStringLiteral("sYg")));
    date->setFieldName(QStringLiteral("RZRQ"));
    if (mode)
        storeDateMode(QStringLiteral("Yg"), QStringLiteral("RZRQ"), DateMode(mode));
    if (saveFirst)
        RememberEnteredDatesAfterSave(editFields(&form)); // the current row holds 2003-05-17
    yg.append();
    DefaultDatesForNewRecord(editFields(&form));
    const data::Field &f = yg.fieldByName(QStringLiteral("RZRQ"));
    // A null field stands for the empty QDate in the expected column.
    QCOMPARE(f.isNull() ? QDate() : f.asDateTime().date(), expected);
    yg.cancel();
}

void RememberedTest::defDateFileDefaultsAndDialog()
{
    QFile::remove(defDatePath(m_f->folder.path(), 7));
    DefDateRange fresh = readDefDate(QStringLiteral("frmXskdzb"));
    // With no DefD file, reading gives item 0, day 1 and today for both dates.
    QCOMPARE(fresh.ItemIndex, 0);
    QCOMPARE(fresh.Day, 1);
    QCOMPARE(fresh.DateA, QDate::currentDate());
    QCOMPARE(fresh.DateB, QDate::currentDate());
    const QDate today(2024, 2, 10);
    QCOMPARE(listDateRange({1, 1, {}, {}}, today).from, QDate(2024, 2, 1));
    // Item 1 covers the whole month of the given day; 2024 is a leap year, so it ends on February
    // 29.
    QCOMPARE(listDateRange({1, 1, {}, {}}, today).to, QDate(2024, 2, 29));
    // Item 2 counts back Day days: 2024-02-10 − 30 = 2024-01-11.
    QCOMPARE(listDateRange({2, 30, {}, {}}, today).from, QDate(2024, 1, 11));
    QVERIFY(!listDateRange({4, 1, {}, {}}, today).useDates);

    QWidget list;
    list.setObjectName(QStringLiteral("frmXskdzb"));
    {
        TfrmDefDate dialog(list.objectName());
        // At item 0, neither the day field nor the date fields are enabled.
        QVERIFY(!dialog.dayEdit()->isEnabled());
        QVERIFY(!dialog.fromEdit()->isEnabled());
        dialog.choices()->button(2)->click();
        // Item 2 enables only the day field; item 3 enables only the from and to dates.
        QVERIFY(dialog.dayEdit()->isEnabled() && !dialog.fromEdit()->isEnabled());
        dialog.choices()->button(3)->click();
        QVERIFY(!dialog.dayEdit()->isEnabled() && dialog.fromEdit()->isEnabled() && dialog.toEdit()->isEnabled());
        dialog.fromEdit()->setDate(QDate(2024, 1, 1));
        dialog.toEdit()->setDate(QDate(2024, 1, 31));
        dialog.dayEdit()->setValue(15);
        dialog.reject(); // "取消" writes nothing
    }
    QVERIFY(!QFile::exists(defDatePath(m_f->folder.path(), 7)));
    test::whenModal<TfrmDefDate>([](TfrmDefDate *d) {
        d->choices()->button(2)->click();
        d->dayEdit()->setValue(15);
        buttonOf(d, QStringLiteral("确认"))->click();
    });
    // The dialog is keyed by the widget's object name; confirming writes item 2 and day 15.
    QVERIFY(SetDefaultDateRange(&list));
    const DefDateRange saved = readDefDate(QStringLiteral("frmXskdzb"));
    QCOMPARE(saved.ItemIndex, 2);
    QCOMPARE(saved.Day, 15);
    jxc::IniFile ini(defDatePath(m_f->folder.path(), 7));
    // All four keys are written, dates included, even though item 2 uses only the day.
    QCOMPARE(ini.keys(QStringLiteral("frmXskdzb")), (QStringList{"ItemIndex", "Day", "DateA", "DateB"}));
    QCOMPARE(ini.readString(QStringLiteral("frmXskdzb"), QStringLiteral("DateA")),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void RememberedTest::inputBoxRefusesEmptyAndCancels()
{
    test::whenModal<TfrmInputString>([](TfrmInputString *d) {
        auto *edit = d->findChild<QLineEdit *>();
        edit->clear();
        // Return on an empty field shows the message, with the dialog title as its caption, and
        // keeps the dialog open.
        QTest::keyClick(edit, Qt::Key_Return); // refused: stays open
        QTest::keyClicks(edit, "typed");
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    // Esc cancels, so ask returns an empty string even though "typed" was entered.
    QVERIFY(TfrmInputString::ask(nullptr, QStringLiteral("报表名称"), QStringLiteral("名称"), QStringLiteral("旧")).isEmpty());
    QCOMPARE(m_messages->texts(), QStringList{"名称不能为空, 请重输入!"});
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("报表名称"));
    QCOMPARE(m_messages->shown.first().icon, MessageBox::Information);
}

QTEST_MAIN(RememberedTest)
#include "tst_remembered.moc"
