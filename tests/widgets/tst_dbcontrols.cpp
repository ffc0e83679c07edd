// Data-aware editors and the navigator, driven with keys and clicks against
// the fixture: what the user sees and what the dataset holds.
#include "GridFixture.h"

#include "data/Abort.h"
#include "widgets/Application.h"
#include "widgets/DBChoices.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBText.h"
#include "widgets/EnterNavigation.h"
#include "widgets/MessageBox.h"
#include "widgets/TColor.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using jxc::DBNavigator;

// Each test slot gets a fresh fixture and an empty form with a vertical layout from init(), and
// cleanup() tears them down. Message boxes are never shown: each request is recorded in messages
// and answered with answer.
class TestDBControls : public QObject {
    Q_OBJECT

    std::unique_ptr<GridFixture> fx;
    // Parent of every control a test adds, so destroying it in cleanup destroys them too.
    std::unique_ptr<QWidget> form;
    // Every message box request raised during a test, in order. Tests count these to check that an
    // error was reported, or that none was.
    QList<jxc::MessageBox::Request> messages;
    // Reply given to every message box request. It is reset to Yes before each test, and a test
    // may set No to refuse a confirmation.
    jxc::MessageBox::Button answer = jxc::MessageBox::Yes;

    template <typename T>
    T *add()
    {
        // Parented to the form and placed in its layout, so the control is shown and takes part in
        // the tab order once the form is shown.
        auto *w = new T(form.get());
        form->layout()->addWidget(w);
        return w;
    }

    // A control added to the form and bound to a field of the goods.
    template <typename T>
    T *addBound(const char *field)
    {
        T *w = add<T>();
        w->setDataSource(fx->source.get());
        w->setFieldName(field);
        return w;
    }

    // Waits until the form is the active window, so that focus changes and key clicks reach its
    // controls.
    void showForm()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private Q_SLOTS:
    void init()
    {
        messages.clear();
        answer = jxc::MessageBox::Yes;
        // The responder captures this, so cleanup replaces it before the test object can go away.
        jxc::MessageBox::setResponder([this](const jxc::MessageBox::Request &r) {
            messages << r;
            return answer;
        });
        fx = std::make_unique<GridFixture>();
        form = std::make_unique<QWidget>();
        // The layout parents itself to the form, and add() relies on form->layout() being this
        // layout.
        new QVBoxLayout(form.get());
    }

    void cleanup()
    {
        // The widgets go first, while the data source they are bound to still exists. The fixture
        // owns that source and the datasets.
        form.reset();
        fx.reset();
        jxc::MessageBox::setResponder({});
    }

    // Checks three things. An unfocused edit shows the field's display format. Typed text reaches
    // the field only on Enter, which puts the dataset into Edit. Escape restores the shown value.
    void editShowsAndWritesTheField()
    {
        auto *price = add<jxc::DBEdit>();
        auto *name = add<jxc::DBEdit>();
        price->setDataSource(fx->source.get());
        price->setFieldName("JJ");
        name->setDataSource(fx->source.get());
        name->setFieldName("PM");
        showForm();
        // name holds the focus so that price stays unfocused. Record 4 has a price of 18, which
        // the "#,0.00" format set in the fixture shows as 18.00.
        name->setFocus();
        fx->goods->setRecNo(4);
        QCOMPARE(price->text(), QString("18.00")); // the display format while not focused
        QCOMPARE(name->text(), QString("订书机"));

        name->setFocus();
        name->selectAll();
        typeText(name, "钉书器");
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse); // nothing written while typing
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(fx->goods->fieldByName("PM").asString(), QString("钉书器"));
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Edit);

        // Esc puts back the field's value before anything is written.
        price->setFocus();
        price->selectAll();
        typeText(price, "99");
        // Escape restores the text from the field before anything typed into price has been
        // written.
        QTest::keyClick(price, Qt::Key_Escape);
        QCOMPARE(price->text(), QString("18.00"));
        // Cancelling the dataset's edit undoes the name written on Enter, and the bound edit shows
        // the old name again.
        fx->goods->cancel();
        QCOMPARE(name->text(), QString("订书机"));
    }

    // Checks that an edit cuts typed text to the field's width counted in GBK bytes and writes it
    // when focus leaves. It also checks that an unparsable number raises exactly one message,
    // leaves the price as it was and keeps focus on the edit.
    void editCutsToGbkWidthAndReportsBadInput()
    {
        auto *unit = add<jxc::DBEdit>();
        auto *price = add<jxc::DBEdit>();
        unit->setDataSource(fx->source.get());
        unit->setFieldName("DW");
        price->setDataSource(fx->source.get());
        price->setFieldName("JJ");
        showForm();
        unit->setFocus();
        unit->selectAll();
        // In GBK each of these characters takes two bytes, so the four-byte unit field keeps only
        // the first two of the three.
        typeText(unit, "大箱子");
        QCOMPARE(unit->text(), QString("大箱"));
        price->setFocus(); // leaving writes
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("大箱"));

        price->selectAll();
        // Two decimal points make the text unparsable, so the price stays at 1.5, the value of the
        // current record.
        typeText(price, "1.2.3");
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QString("系统提示"));
        QCOMPARE(fx->goods->fieldByName("JJ").asFloat(), 1.5);
        QCOMPARE(QApplication::focusWidget(), price); // the user corrects it there
    }

    // A field is made read-only after the editor is bound. The editor must then turn read-only and
    // grey, and both Tab and the Enter navigation must skip it, in both directions.
    void readOnlyEditorsAreGreyAndSkippedByTab()
    {
        auto *code = add<jxc::DBEdit>();
        auto *name = add<jxc::DBEdit>();
        auto *price = add<jxc::DBEdit>();
        for (auto [e, f] : {std::pair{code, "BH"}, {name, "PM"}, {price, "JJ"}}) {
            e->setDataSource(fx->source.get());
            e->setFieldName(f);
        }
        fx->goods->fieldByName("PM").setReadOnly(true);
        // The flag was changed on the field after binding, so the editor's link is told to reread
        // the field settings.
        name->link()->fieldSettingsChanged();
        // With this installed on the form, Enter moves focus forward and Shift+Enter moves it
        // backward, as the checks below show.
        jxc::EnterNavigation::install(form.get());
        showForm();
        // The expected colour is given as a TColor integer and converted with toColor.
        QCOMPARE(name->palette().color(QPalette::Base), jxc::tcolor::toColor(15724527));
        QVERIFY(name->isReadOnly());
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), price);
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), price);
        QTest::keyClick(price, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), code);
    }

    // Checks that the lookup combo shows the list text for the stored key and follows record
    // moves. Picking an entry stores the entry's key, and Delete clears the key to 0. That cleared
    // key posts and reaches the server table.
    void lookupComboStoresTheKey()
    {
        auto *warehouse = add<jxc::DBLookupComboBox>();
        warehouse->setDataSource(fx->source.get());
        warehouse->setFieldName("CKID");
        warehouse->setListSource(fx->warehouses.get(), "ID", "MC");
        showForm();
        QCOMPARE(warehouse->currentText(), QString("总仓"));
        fx->goods->setRecNo(3);
        QCOMPARE(warehouse->currentText(), QString("门市部"));

        warehouse->setFocus();
        // F4 opens the drop-down list. The visibility check is polled because the popup may not
        // show at once.
        QTest::keyClick(warehouse, Qt::Key_F4);
        QAbstractItemView *list = warehouse->view();
        QTRY_VERIFY(list->isVisible());
        // One step down, then Return, picks the next warehouse. Its key, not its text, lands in
        // CKID.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(warehouse->currentText(), QString("北京分仓"));
        QCOMPARE(fx->goods->fieldByName("CKID").asInteger(), 3);

        // Delete clears the lookup: the key becomes 0 and the combo shows no text.
        QTest::keyClick(warehouse, Qt::Key_Delete);
        QCOMPARE(fx->goods->fieldByName("CKID").asInteger(), 0);
        QCOMPARE(warehouse->currentText(), QString());
        fx->goods->post();
        QCOMPARE(fx->goods->applyUpdates(0), 0);
        // stored() counts rows from zero, so record 3 is stored row 2.
        QCOMPARE(fx->stored(2, "CKID").toInt(), 0);
    }

    // Checks a check box on ZT, a radio group on DW and an editable combo on BZ. Each shows the
    // current record, follows record moves and writes the user's change to its field. On a new
    // record the radio group can take its default from its Tag.
    void checkBoxRadioGroupAndCombo()
    {
        auto *stopped = add<jxc::DBCheckBox>();
        stopped->setDataSource(fx->source.get());
        stopped->setFieldName("ZT");
        auto *unit = add<jxc::DBRadioGroup>();
        unit->setItems({"支", "本", "箱", "个"});
        unit->setDataSource(fx->source.get());
        unit->setFieldName("DW");
        // Tag is the index of the default item used by applyDefault below; 3 is "个".
        unit->setProperty("Tag", 3);
        auto *note = add<jxc::DBComboBox>();
        note->addItems({"蓝色", "红色"});
        note->setDataSource(fx->source.get());
        note->setFieldName("BZ");
        showForm();

        QVERIFY(!stopped->isChecked());
        QCOMPARE(unit->itemIndex(), 0); // "支": the item whose text is the value
        fx->goods->setRecNo(3);
        QVERIFY(stopped->isChecked());
        // Record 3's unit is "箱", the third item.
        QCOMPARE(unit->itemIndex(), 2);

        stopped->setFocus();
        QTest::keyClick(stopped, Qt::Key_Space);
        QVERIFY(!stopped->isChecked());
        QCOMPARE(fx->goods->fieldByName("ZT").asBoolean(), false);
        // The test relies on findChildren listing the buttons in item order, so buttons[1] is "本".
        auto buttons = unit->findChildren<QRadioButton *>();
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("本"));

        note->setFocus();
        note->lineEdit()->selectAll();
        typeText(note, "红色");
        QTest::keyClick(note, Qt::Key_Return);
        QCOMPARE(fx->goods->fieldByName("BZ").asString(), QString("红色"));

        fx->goods->post();
        fx->goods->append();
        // The new record has no unit yet, so no item matches and the index is -1.
        QCOMPARE(unit->itemIndex(), -1);
        unit->applyDefault(); // the default item is the group's Tag
        QCOMPARE(unit->itemIndex(), 3);
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("个"));
    }

    // The date edit and the text control show the date field as yyyy-MM-dd, and record 4 has no
    // date, so the edit is blank. Up and Down step the part of the date under the cursor, and each
    // step is written to the field at once. Selecting all and deleting sets the field to null
    // without any message.
    void dateEditShowsStepsAndClears()
    {
        auto *date = addBound<jxc::DBDateEdit>("JDRQ");
        auto *text = addBound<jxc::DBText>("JDRQ");
        showForm();
        QCOMPARE(date->text(), QString("2024-01-05"));
        QCOMPARE(text->text(), QString("2024-01-05"));
        fx->goods->setRecNo(4);
        QVERIFY(date->isBlank());
        QCOMPARE(date->text(), QString());

        fx->goods->setRecNo(2);
        date->setFocus();
        // Record 2 holds 2024-02-10. Up at position 10 steps the day to 2024-02-11. Down at 6
        // steps the month back to 2024-01-11. Up at 2 steps the year to 2025-01-11.
        date->setCursorPosition(10);
        QTest::keyClick(date, Qt::Key_Up); // the day part moves on
        QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), QDate(2024, 2, 11));
        date->setCursorPosition(6);
        QTest::keyClick(date, Qt::Key_Down); // the month part moves back
        QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), QDate(2024, 1, 11));
        date->setCursorPosition(2);
        QTest::keyClick(date, Qt::Key_Up); // and the year on
        QCOMPARE(date->text(), QString("2025-01-11"));
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        // Clearing the text nulls the field, and the bound text control empties too.
        QVERIFY(fx->goods->fieldByName("JDRQ").isNull());
        QCOMPARE(text->text(), QString());
        QVERIFY(messages.isEmpty());
    }

    // Typing over the selected value replaces all of it, taken with Enter or
    // on leaving the field; anything but a date is refused and changes nothing.
    void dateEditTypedReplacesTheWholeValue_data()
    {
        // Each row holds the text typed over the selected date, whether the edit is left with Tab
        // rather than Enter, and the date expected afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveWithTab");
        QTest::addColumn<QDate>("stored"); // invalid: refused, the old value stays
        const QDate jan20(2023, 1, 20);
        QTest::newRow("iso, Enter") << "2023-01-20" << false << jan20;
        QTest::newRow("iso, Tab") << "2023-01-20" << true << jan20;
        QTest::newRow("short month") << "2023-1-20" << false << jan20;
        QTest::newRow("slashes") << "2023/1/20" << false << jan20;
        QTest::newRow("dots") << "2023.1.20" << true << jan20;
        QTest::newRow("eight digits") << "20230120" << false << jan20;
        // Well-formed, but February 2023 has 28 days, so it is refused.
        QTest::newRow("no such day") << "2023-02-30" << false << QDate();
        QTest::newRow("half a date, Tab") << "2023-1" << true << QDate();
        QTest::newRow("letters") << "abc" << false << QDate();
    }
    // After the key, focus stays on the date edit for Enter and moves to the next editor for Tab,
    // whether the text was accepted or refused. A refused text raises one message naming what was
    // typed. The date, the dataset state and the shown text all stay as before.
    void dateEditTypedReplacesTheWholeValue()
    {
        QFETCH(QString, typed);
        QFETCH(bool, leaveWithTab);
        QFETCH(QDate, stored);
        auto *date = addBound<jxc::DBDateEdit>("JDRQ");
        auto *next = addBound<jxc::DBEdit>("PM");
        showForm();
        fx->goods->setRecNo(2);
        const QDate before = fx->goods->fieldByName("JDRQ").asDateTime().date();
        date->setFocus();
        date->selectAll();
        typeText(date, typed);
        QCOMPARE(date->text(), typed);
        QTest::keyClick(date, leaveWithTab ? Qt::Key_Tab : Qt::Key_Return);
        QTest::qWait(0); // the refusal's message comes once the key is done
        // Tab moves on even when the text is refused, because the message comes only after the key
        // has been handled.
        QCOMPARE(QApplication::focusWidget(), leaveWithTab ? static_cast<QWidget *>(next) : date);
        if (stored.isValid()) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), stored);
            QCOMPARE(date->text(), stored.toString("yyyy-MM-dd"));
        } else {
            // Polled, because the refusal's message is raised after the key event returns.
            QTRY_COMPARE(messages.size(), 1);
            QCOMPARE(messages[0].caption, QString("录入错误"));
            QVERIFY(messages[0].text.contains(QString("“%1”不是有效的日期").arg(typed)));
            QVERIFY(messages[0].text.contains("20230120"));
            QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), before);
            QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse);
            QCOMPARE(date->text(), before.toString("yyyy-MM-dd"));
        }
    }

    // On a record without a date, F4 opens the calendar on today's date, with a Chinese locale.
    // Return takes the selected date, writes it to the field and shows it, and focus comes back to
    // the edit.
    void dateEditCalendarPicksAndSpeaksChinese()
    {
        auto *date = addBound<jxc::DBDateEdit>("JDRQ");
        showForm();
        fx->goods->setRecNo(4); // no date yet
        date->setFocus();
        QTest::keyClick(date, Qt::Key_F4);
        QCalendarWidget *calendar = date->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate::currentDate()); // not 1899
        // The month names follow the client's locale, not the machine's (C in the tests).
        QCOMPARE(calendar->locale().language(), QLocale::Chinese);
        QCOMPARE(calendar->locale().monthName(3), QString("三月"));
        calendar->setSelectedDate(QDate(2024, 3, 8));
        // Return goes to the calendar's inner focus widget when it has one, otherwise to the
        // calendar itself, to confirm the choice.
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), QDate(2024, 3, 8));
        QCOMPARE(date->text(), QString("2024-03-08"));
        QCOMPARE(QApplication::focusWidget(), date);
    }

    // Shows only five buttons, with custom hints. On the first record First and Prior are
    // disabled, and on the last Next and Last are. Clicks move the record number. A hook runs
    // before each button's action, and throwing Abort from it cancels that move without raising
    // any message.
    void navigatorMoves()
    {
        auto *nav = add<DBNavigator>();
        nav->setDataSource(fx->source.get());
        nav->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                                DBNavigator::Refresh});
        nav->setHints({"第一条记录", "上一条记录", "下一条记录", "最后一条记录"});
        showForm();
        auto *first = nav->button(DBNavigator::First);
        auto *prior = nav->button(DBNavigator::Prior);
        auto *next = nav->button(DBNavigator::Next);
        auto *last = nav->button(DBNavigator::Last);
        QCOMPARE(next->toolTip(), QString("下一条记录"));
        QVERIFY(!nav->button(DBNavigator::Insert)->isVisible());
        // The goods open on record 1, so only forward moves are enabled.
        QVERIFY(!first->isEnabled() && !prior->isEnabled() && next->isEnabled());

        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 2);
        QVERIFY(prior->isEnabled());
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 4);
        QVERIFY(!next->isEnabled() && !last->isEnabled());
        QTest::mouseClick(prior, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 3);

        // The hook can stop a move (a save question answered Cancel).
        QList<DBNavigator::Button> seen;
        // The hook receives the button about to act. Throwing jxc::data::Abort stops that action
        // only.
        nav->setBeforeAction([&](DBNavigator::Button b) {
            seen << b;
            if (b == DBNavigator::First)
                throw jxc::data::Abort();
        });
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 3);
        QCOMPARE(seen, QList<DBNavigator::Button>{DBNavigator::First});
        QVERIFY(messages.isEmpty());
        // Only First is refused, so Next still moves from record 3 to 4.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 4);
    }

    // Post is disabled while browsing and becomes enabled once Edit is clicked, and Cancel returns
    // to browsing. Delete asks first, with No as the default button. Answering No keeps all four
    // records, and Yes deletes one.
    void navigatorEditsAndAsksBeforeDelete()
    {
        auto *nav = add<DBNavigator>();
        nav->setDataSource(fx->source.get());
        showForm();
        QVERIFY(!nav->button(DBNavigator::Post)->isEnabled());
        QTest::mouseClick(nav->button(DBNavigator::Edit), Qt::LeftButton);
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Edit);
        QVERIFY(nav->button(DBNavigator::Post)->isEnabled());
        QTest::mouseClick(nav->button(DBNavigator::Cancel), Qt::LeftButton);
        QCOMPARE(fx->goods->state(), jxc::data::DataSetState::Browse);

        // The responder returns this to the delete confirmation.
        answer = jxc::MessageBox::No;
        QTest::mouseClick(nav->button(DBNavigator::Delete), Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].defaultButton, jxc::MessageBox::No);
        QCOMPARE(fx->goods->recordCount(), 4);
        answer = jxc::MessageBox::Yes;
        QTest::mouseClick(nav->button(DBNavigator::Delete), Qt::LeftButton);
        QCOMPARE(fx->goods->recordCount(), 3);
    }
};

int main(int argc, char **argv)
{
    // The project's application object is created before any widget. qExec then runs each slot
    // between init and cleanup.
    jxc::Application app(argc, argv);
    TestDBControls test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dbcontrols.moc"
