// The tools' remembered values written by an ordinary user, whose group holds no
// command at all: the choices of entry fields (shared), the default dates, the
// sorts and the filter's comparisons (each user's own rows). The server checks
// every write; nothing may be refused, and another user's rows stay as they were.

#include "ToolFixture.h"

#include "tools/RememberedValues.h"
#include "tools/SavedSort.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmFilter.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

using ToolWrite = std::function<void(ToolFixture &)>;
// Lets a std::function over the fixture be a QTest data column, so each data row carries the write
// it performs.
Q_DECLARE_METATYPE(ToolWrite)

namespace {

// Ids of the logged-in user and of the second user, whose rows initTestCase inserts.
constexpr int kClerk = 7;
constexpr int kOther = 8;

// The other user's rows, which no step may touch.
const char *const kOthersRows =
    "select (select count(*) from AppSort where uID = 8 and iFields = 'BH') + "
    "(select count(*) from AppDate where uId = 8 and DEFAULDATE = 2) + "
    "(select count(*) from AppFilter where uID = 8 and UseCount = 3)";

// A form with data-aware edits on the customers' contact and the staff's joining date.
struct EntryForm {
    QWidget form;
    // The edits take the form as parent, so they are destroyed with it. One edit is bound to sKh's
    // LXR and the other to sYg's RZRQ.
    explicit EntryForm(ToolFixture &f)
    {
        form.setObjectName(QStringLiteral("frmEntry"));
        auto *contact = new DBEdit(&form);
        contact->setDataSource(&f.data->dataSource(QStringLiteral("sKh")));
        contact->setFieldName(QStringLiteral("LXR"));
        contact->setVisible(true);
        auto *joined = new DBDateEdit(&form);
        joined->setDataSource(&f.data->dataSource(QStringLiteral("sYg")));
        joined->setFieldName(QStringLiteral("RZRQ"));
        joined->setVisible(true);
    }
};

// Posts a new LXR value on the current Kh record, then passes the form's edits to
// LearningAfterSave. The expected stored text puts 王经理 ahead of the choices already stored.
void learnContact(ToolFixture &f)
{
    data::DataSet &kh = f.data->dataSet(QStringLiteral("Kh"));
    kh.edit();
    kh.fieldByName(QStringLiteral("LXR")).setValue(QStringLiteral("王经理"));
    kh.post();
    EntryForm entry(f);
    LearningAfterSave(editFields(&entry.form));
}

// Passes the same edits to RememberEnteredDatesAfterSave. The check expects user 7's AppDate row
// to get the date held by the current Yg record as SETDATE.
void rememberJoiningDate(ToolFixture &f)
{
    EntryForm entry(f);
    RememberEnteredDatesAfterSave(editFields(&entry.form)); // the current row holds 2003-05-17
}

} // namespace

class UserRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savedByAnOrdinaryUser_data();
    void savedByAnOrdinaryUser();
    void filterComparisonsOfAnOrdinaryUser();

private:
    std::unique_ptr<ToolFixture> m_f;
    std::unique_ptr<test::MessageRecorder> m_messages;
};

// Runs as SYS. It inserts one AppSort, one AppDate and one AppFilter row for user 8, each matching
// one term of kOthersRows. It then logs in as clerk, makes user 7 current, and turns on
// SaveRememberedDefaults so the tools write their remembered values.
void UserRowsTest::initTestCase()
{
    m_f = test::customerFixture(); // set up as SYS
    m_f->sql(QStringLiteral("insert into BM (ID, MC) values (1, '销售部')"));
    m_f->sql(QStringLiteral("insert into YGLB (ID, MC) values (1, '正式')"));
    m_f->sql(QStringLiteral("insert into YG (ID, BH, XM, BMID, YGLBID, RZRQ) values (1, '001', '张三', 1, 1, #2003-05-17#)"));
    m_f->sql(QStringLiteral("insert into AppUserGroup (gName) values ('录入组')"));
    m_f->sql(QStringLiteral("insert into AppUser (ID, uCode, uName, gName) values (%1, 'clerk', '张三', '录入组')").arg(kClerk));
    m_f->sql(QStringLiteral("insert into AppUser (ID, uCode, uName, gName) values (%1, 'other', '李四', '录入组')").arg(kOther));
    m_f->sql(QStringLiteral("insert into AppSort (uID, FormCaption, iFields, iDescFields, iCaption) "
                            "values (8, 'frmKhDBGrid1', 'BH', '', '编号')"));
    m_f->sql(QStringLiteral("insert into AppDate (uId, DATASET, FIELDNAME, SETDATE, DEFAULDATE) "
                            "values (8, 'Yg', 'RZRQ', #2001-01-01#, 2)"));
    m_f->sql(QStringLiteral("insert into AppFilter (uID, FormCaption, FieldCaption, FieldIndex, Bjfs, UseCount) "
                            "values (8, 'frmKh', '简称', 1, '包含', 3)"));
    QCOMPARE(m_f->service->login(QStringLiteral("clerk"), QString(), QStringLiteral("test")).status, LoginResult::Ok);
    ToolFixture::setUser(kClerk, QStringLiteral("clerk"));
    app::sharedDefaults().SaveRememberedDefaults = true;
}

void UserRowsTest::init()
{
    m_messages = std::make_unique<test::MessageRecorder>();
    // Closing and reopening Kh and Yg reloads them before each test, so the writes see freshly
    // loaded data.
    for (const char *name : {"Kh", "Yg"}) {
        data::DataSet &ds = m_f->data->dataSet(QString::fromLatin1(name));
        ds.close();
        ds.open();
    }
}

void UserRowsTest::cleanup()
{
    // Runs after every data row as well. A recorded message fails the row, and so does any change
    // to user 8's three rows (the count must still be 3).
    QCOMPARE(m_messages->texts(), QStringList()); // nothing refused, nothing reported
    QCOMPARE(m_f->value(QString::fromLatin1(kOthersRows)).toInt(), 3);
    m_messages.reset();
}

// The rows share the database and run in the listed order, so each check holds only after the
// earlier rows. Stored choices are newline-terminated lines, and emptying them leaves an empty
// text.
void UserRowsTest::savedByAnOrdinaryUser_data()
{
    QTest::addColumn<ToolWrite>("write");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QVariant>("expected");
    const auto row = [](const char *name, ToolWrite write, const char *check, const QVariant &expected) {
        QTest::newRow(name) << write << QString::fromUtf8(check) << expected;
    };
    // Each step builds on the one before: the rows run in order.
    row("choices stored", [](ToolFixture &) { storeChoices("Kh", "LXR", {false, {"张经理", "李经理"}, true, 1}); },
        "select DATASELECT from AppSelect where DATASET = 'Kh' and FIELDNAME = 'LXR'", "张经理\n李经理\n");
    // Learning the saved value puts 王经理 in front of the two choices stored by the previous row.
    row("a saved value learned", learnContact,
        "select DATASELECT from AppSelect where DATASET = 'Kh' and FIELDNAME = 'LXR'", "王经理\n张经理\n李经理\n");
    row("choices emptied", [](ToolFixture &) { storeChoices("Kh", "LXR", {true, {}, true, 0}); },
        "select DATASELECT from AppSelect where DATASET = 'Kh' and FIELDNAME = 'LXR'", "");
    // LastEntered is stored as DEFAULDATE 2 in a row owned by user 7.
    row("date mode chosen", [](ToolFixture &) { storeDateMode("Yg", "RZRQ", DateMode::LastEntered); },
        "select count(*) from AppDate where uId = 7 and DATASET = 'Yg' and DEFAULDATE = 2", 1);
    row("entered date remembered", rememberJoiningDate,
        "select count(*) from AppDate where uId = 7 and SETDATE = #2003-05-17#", 1);
    // Today is stored as DEFAULDATE 1 in the same row.
    row("date mode changed", [](ToolFixture &) { storeDateMode("Yg", "RZRQ", DateMode::Today); },
        "select DEFAULDATE from AppDate where uId = 7 and DATASET = 'Yg'", 1);
    // None removes the user's date row entirely, so the count drops to 0.
    row("date mode cleared", [](ToolFixture &) { storeDateMode("Yg", "RZRQ", DateMode::None); },
        "select count(*) from AppDate where uId = 7", 0);
    row("sort stored", [](ToolFixture &) { storeSortRecord("frmKhDBGrid1", {"MC", "MC", "简称<降>"}); },
        "select iCaption from AppSort where uID = 7 and FormCaption = 'frmKhDBGrid1'", "简称<降>");
    row("sort changed", [](ToolFixture &) { storeSortRecord("frmKhDBGrid1", {"BH;MC", "", "编号;简称"}); },
        "select iFields from AppSort where uID = 7 and FormCaption = 'frmKhDBGrid1'", "BH;MC");
    // Deleting removes only user 7's sort; the cleanup check confirms that user 8's BH row stays.
    row("sort deleted", [](ToolFixture &) { deleteSortRecord("frmKhDBGrid1"); },
        "select count(*) from AppSort where uID = 7", 0);
}

// Integer expectations are compared as ints. Text expectations are compared after turning CRLF
// into LF, so multi-line stored text matches the '\n'-separated strings in the data rows.
void UserRowsTest::savedByAnOrdinaryUser()
{
    QFETCH(ToolWrite, write);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    write(*m_f);
    const QVariant stored = m_f->value(check);
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(stored.toInt(), expected.toInt());
    else
        QCOMPARE(stored.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), expected.toString());
}

// A search remembers each searched item's comparison for the user; "初始化 " forgets them.
void UserRowsTest::filterComparisonsOfAnOrdinaryUser()
{
    test::TestHost host;
    test::showCustomers(*m_f, host, test::customerColumns(*m_f, {"BH", "MC", "DH"}));
    sharedDialog<TfrmFilter>().keepCheck()->setChecked(false);
    // Registers the driver for the modal TfrmFilter, then runs AskFilterCondition on the host's
    // grid and returns the condition text it builds.
    const auto search = [&](std::function<void(TfrmFilter *)> drive) {
        test::whenModal<TfrmFilter>(std::move(drive));
        return AskFilterCondition(host, *host.grid, nullptr);
    };
    const QString condition = search([](TfrmFilter *d) {
        QTableWidget *grid = d->grid();
        // Finds the 简称 row by column 0, stopping at the last row if none matches. Its column 2
        // takes the typed value, and Return commits the edit through the focused editor.
        int name = 0;
        while (name < grid->rowCount() - 1 && grid->item(name, 0)->text() != QStringLiteral("简称"))
            ++name;
        grid->setFocus();
        grid->setCurrentCell(name, 2);
        test::typeText(grid, QStringLiteral("阿里"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        d->okButton()->click();
    });
    QVERIFY2(condition.contains(QStringLiteral("阿里")), qPrintable(condition));
    // One search leaves exactly one AppFilter row for user 7 on frmKh.
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppFilter where uID = 7 and FormCaption = 'frmKh'")).toInt(), 1);
    // The condition this second search returns is not used. Clicking 初始化 (trailing space included)
    // removes all of user 7's AppFilter rows, while the cleanup check shows that user 8's row
    // remains.
    search([](TfrmFilter *d) {
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("初始化 "))
                b->click();
    });
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppFilter where uID = 7")).toInt(), 0);
}

QTEST_MAIN(UserRowsTest)
#include "tst_user_rows.moc"
