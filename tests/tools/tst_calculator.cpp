// The calculator "计算器": key sequences and what the display, the equals
// button and the field show; its window; the calendar window opened twice.

#include "ToolFixture.h"

#include "tools/TfrmSetCal.h"
#include "tools/TfrmWnl.h"

#include <QCalendarWidget>
#include <QPushButton>

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

// Drives the calculator dialog with keys and buttons and checks what it shows and what it writes.
// Each keySequences row is typed into a fresh, shown dialog through press. The test then compares
// the display text, the equals button's caption and CalcState. confirmWritesTheShownNumber runs
// the dialog modally through execFor against the Kh dataset and checks what reaches field QCJE.
// The other tests check the window's look, its reset on each show, the free mode that never
// confirms, and that ShowCalendar hands back one calendar window.
class CalculatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keySequences_data();
    void keySequences();
    void confirmWritesTheShownNumber_data();
    void confirmWritesTheShownNumber();
    void window();
    void freeCalculatorNeverConfirms();
    void calendarIsOneWindowShowingToday();

private:
    // Customer fixture built once in initTestCase and kept for every test; it supplies the Kh
    // dataset that confirmWritesTheShownNumber edits.
    std::unique_ptr<ToolFixture> m_f;
};

namespace {

// Keys as typed: "7+8=" is seven, plus, eight, equals; "E" Enter, "B"
// Backspace, "N" the "+/-" button, "C" clear.
void press(TfrmSetCal &calc, const QString &keys)
{
    // Each character is one key. E, B and N are intercepted first, so those letters can never be
    // sent as keys. Anything else, including '=', '_', 'c' and 'C', goes to the dialog as the key
    // of its Latin-1 code.
    for (QChar k : keys) {
        if (k == u'E')
            QTest::keyClick(&calc, Qt::Key_Return);
        else if (k == u'B')
            QTest::keyClick(&calc, Qt::Key_Backspace);
        else if (k == u'N')
            calc.buttonNamed(QStringLiteral("NegativeButton"))->click();
        else
            QTest::keyClick(&calc, k.toLatin1());
    }
}

} // namespace

void CalculatorTest::initTestCase()
{
    m_f = test::customerFixture();
}

void CalculatorTest::keySequences_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("equals");
    QTest::addColumn<int>("state");
    // state is CalcState after the keys: rows expect 0 after a result or a lower-case clear, 1
    // while a number is being typed and 2 in the error state. equals is the button's caption, 确认
    // once a result stands.
    QTest::newRow("7+8=") << "7+8=" << "15" << "确认" << 0;
    QTest::newRow("1/3=") << "1/3=" << "0.33" << "确认" << 0;
    // Worked: 1/3 keeps 0.333 while running, and times 3 gives 0.999, shown to two places as 1.
    // Pressing = after 1/3 leaves 0.33 instead, so the next row gives 0.99.
    QTest::newRow("1/3*3=: running value of three decimals") << "1/3*3=" << "1" << "确认" << 0;
    QTest::newRow("1/3=*3=: continues from two decimals") << "1/3=*3=" << "0.99" << "确认" << 0;
    QTest::newRow("5/0=") << "5/0=" << "Errore" << "=" << 2;
    QTest::newRow("error ignores keys but C") << "5/0=12+=" << "Errore" << "=" << 2;
    QTest::newRow("C leaves the error") << "5/0=C4" << "4" << "=" << 1;
    QTest::newRow("leading zero replaced") << "05" << "5" << "=" << 1;
    QTest::newRow("point first") << "." << "0." << "=" << 1;
    QTest::newRow("second point ignored") << "1.2.3" << "1.23" << "=" << 1;
    QTest::newRow("backspace to zero") << "7B" << "0" << "=" << 1;
    QTest::newRow("operator twice: the last counts") << "5+*2=" << "10" << "确认" << 0;
    QTest::newRow("sign before a number has no effect") << "5+N3=" << "8" << "确认" << 0;
    QTest::newRow("sign while typing shows and counts") << "5+3N=" << "2" << "确认" << 0;
    QTest::newRow("negative result") << "3-5=" << "-2" << "确认" << 0;
    QTest::newRow("sign by key") << "9_" << "-9" << "=" << 1;
    // Seventeen digits are typed and only the first fifteen stay. In the next row
    // 999999999999999*99 = 98999999999999901 has seventeen digits, so the result turns into
    // Errore.
    QTest::newRow("fifteen characters at most") << "12345678901234567" << "123456789012345" << "=" << 1;
    QTest::newRow("result too long") << "999999999999999*99=" << "Errore" << "=" << 2;
    QTest::newRow("operator after = turns it back") << "2+2=+" << "4" << "=" << 0;
    QTest::newRow("typing after the result keeps 确认") << "2+2=7" << "7" << "确认" << 1;
    QTest::newRow("lower-case c clears") << "12c" << "0" << "=" << 0;
}

void CalculatorTest::keySequences()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, equals);
    QFETCH(int, state);
    // A new dialog per row, so no state carries over from the previous sequence.
    TfrmSetCal calc;
    calc.show();
    press(calc, keys);
    QCOMPARE(calc.displayText(), display);
    QCOMPARE(calc.buttonNamed(QStringLiteral("EqualButton"))->text(), equals);
    QCOMPARE(calc.CalcState(), state);
}

void CalculatorTest::confirmWritesTheShownNumber_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("written"); // NaN: nothing written
    QTest::newRow("7+8= Enter") << "7+8=E" << 15.0;
    // Once a result is shown, a second = confirms just as Enter does.
    QTest::newRow("1/3= confirm") << "1/3==" << 0.33;
    QTest::newRow("new number after the result") << "2+2=7E" << 7.0;
    // Without a result on show, one Enter does not confirm, so the typed -12 needs two.
    QTest::newRow("negative typed") << "12NEE" << -12.0;
    QTest::newRow("Esc after a result") << "7+8=\x1b" << qQNaN();
    QTest::newRow("no confirmation in error") << "5/0=EE\x1b" << qQNaN();
}

void CalculatorTest::confirmWritesTheShownNumber()
{
    QFETCH(QString, keys);
    QFETCH(double, written);
    // Closing and reopening puts Kh back in Browse with its stored value, so every row starts from
    // the same record whatever the last one left.
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    kh.close();
    kh.open();
    const double before = kh.fieldByName(QStringLiteral("QCJE")).asFloat();
    TfrmSetCal calc;
    bool closedByKeys = false;
    // Runs once execFor shows the dialog modally. Esc is removed from the keys and sent as
    // Key_Escape. The dialog is rejected only if the keys left it open, so exec still returns and
    // the test fails on closedByKeys instead of hanging.
    test::whenModal<TfrmSetCal>([&](TfrmSetCal *d) {
        QString rest = keys;
        rest.replace(u'\x1b', QString());
        press(*d, rest);
        if (keys.contains(u'\x1b'))
            QTest::keyClick(d, Qt::Key_Escape);
        closedByKeys = !d->isVisible();
        if (d->isVisible())
            d->reject();
    });
    // Blocks until the handler above closes the dialog; true means a number was written.
    const bool confirmed = calc.execFor(kh, QStringLiteral("QCJE"));
    QVERIFY(closedByKeys);
    // NaN rows expect Kh untouched: never put into Edit and QCJE unchanged.
    if (qIsNaN(written)) {
        QVERIFY(!confirmed);
        QCOMPARE(kh.state(), data::DataSetState::Browse);
        QCOMPARE(kh.fieldByName(QStringLiteral("QCJE")).asFloat(), before);
    } else {
        QVERIFY(confirmed);
        QCOMPARE(kh.state(), data::DataSetState::Edit);
        QCOMPARE(kh.fieldByName(QStringLiteral("QCJE")).asFloat(), written);
        // Leaves Kh in Browse again, dropping the written value.
        kh.cancel();
    }
}

void CalculatorTest::window()
{
    TfrmSetCal calc;
    QCOMPARE(calc.size(), QSize(132, 200));
    QCOMPARE(calc.windowTitle(), QStringLiteral("计算器"));
    QVERIFY(calc.font().bold());
    QCOMPARE(calc.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    const QStringList names = {"Button0", "Button1", "Button2", "Button3", "Button4", "Button5", "Button6",
                               "Button7", "Button8", "Button9", "PointButton", "NegativeButton", "PlusButton",
                               "MinusButton", "MultiplyButton", "DivideButton", "EqualButton", "ClearButton", "BackButton"};
    for (const QString &name : names)
        QVERIFY2(calc.buttonNamed(name), qPrintable(name));
    QCOMPARE(calc.buttonNamed(QStringLiteral("Button7"))->palette().color(QPalette::ButtonText), QColor(0, 0, 0x80));
    QCOMPARE(calc.buttonNamed(QStringLiteral("PlusButton"))->palette().color(QPalette::ButtonText), QColor(0, 0, 0xFF));
    QCOMPARE(calc.buttonNamed(QStringLiteral("ClearButton"))->palette().color(QPalette::ButtonText), QColor(0xFF, 0, 0));
    QCOMPARE(calc.buttonNamed(QStringLiteral("NegativeButton"))->text(), QStringLiteral("+/-"));
    QVERIFY(calc.findChild<QLabel *>(QStringLiteral("DisplayPanel"))->alignment() & Qt::AlignRight);
    // Every show starts cleared.
    calc.show();
    // Leaves a number and a pending plus; hiding then showing must drop both, with PendingOp back
    // to '='.
    press(calc, QStringLiteral("42+"));
    calc.hide();
    calc.show();
    QCOMPARE(calc.displayText(), QStringLiteral("0"));
    QCOMPARE(calc.PendingOp(), QChar(u'='));
}

void CalculatorTest::freeCalculatorNeverConfirms()
{
    // The second argument selects the free calculator: '==' neither turns the equals button into
    // 确认 nor closes the dialog.
    TfrmSetCal calc(nullptr, true);
    calc.show();
    press(calc, QStringLiteral("6*7=="));
    QCOMPARE(calc.displayText(), QStringLiteral("42"));
    QCOMPARE(calc.buttonNamed(QStringLiteral("EqualButton"))->text(), QStringLiteral("="));
    QVERIFY(calc.isVisible());
}

void CalculatorTest::calendarIsOneWindowShowingToday()
{
    TfrmWnl *first = ShowCalendar();
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("万年历"));
    QCOMPARE(first->size(), QSize(338, 205));
    QCOMPARE(first->MonthCalendar1()->font().pixelSize(), 15);
    QCOMPARE(first->MonthCalendar1()->font().families().first(), QStringLiteral("宋体"));
    // Moves the selection away from today, so the second call has to reset it.
    first->MonthCalendar1()->setSelectedDate(QDate(2001, 1, 1));
    // A second call hands back the same window, reselecting today and showing today's month.
    TfrmWnl *second = ShowCalendar();
    QCOMPARE(second, first);
    QCOMPARE(second->MonthCalendar1()->selectedDate(), QDate::currentDate());
    QCOMPARE(second->MonthCalendar1()->monthShown(), QDate::currentDate().month());
    // Closes the single shared window so it does not stay open after the test.
    second->close();
}

QTEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
