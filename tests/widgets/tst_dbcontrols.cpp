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
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using jxc::DBNavigator;

class TestDBControls : public QObject {
    Q_OBJECT

    std::unique_ptr<GridFixture> fx;
    std::unique_ptr<QWidget> form;
    QList<jxc::MessageBox::Request> messages;
    jxc::MessageBox::Button answer = jxc::MessageBox::Yes;

    template <typename T>
    T *add()
    {
        auto *w = new T(form.get());
        form->layout()->addWidget(w);
        return w;
    }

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
        jxc::MessageBox::setResponder([this](const jxc::MessageBox::Request &r) {
            messages << r;
            return answer;
        });
        fx = std::make_unique<GridFixture>();
        form = std::make_unique<QWidget>();
        new QVBoxLayout(form.get());
    }

    void cleanup()
    {
        form.reset();
        fx.reset();
        jxc::MessageBox::setResponder({});
    }

    void editShowsAndWritesTheField()
    {
        auto *price = add<jxc::DBEdit>();
        auto *name = add<jxc::DBEdit>();
        price->setDataSource(fx->source.get());
        price->setFieldName("JJ");
        name->setDataSource(fx->source.get());
        name->setFieldName("PM");
        showForm();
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
        QTest::keyClick(price, Qt::Key_Escape);
        QCOMPARE(price->text(), QString("18.00"));
        fx->goods->cancel();
        QCOMPARE(name->text(), QString("订书机"));
    }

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
        typeText(unit, "大箱子");
        QCOMPARE(unit->text(), QString("大箱"));
        price->setFocus(); // leaving writes
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("大箱"));

        price->selectAll();
        typeText(price, "1.2.3");
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QString("系统提示"));
        QCOMPARE(fx->goods->fieldByName("JJ").asFloat(), 1.5);
        QCOMPARE(QApplication::focusWidget(), price); // the user corrects it there
    }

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
        name->link()->fieldSettingsChanged();
        jxc::EnterNavigation::install(form.get());
        showForm();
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
        QTest::keyClick(warehouse, Qt::Key_F4);
        QAbstractItemView *list = warehouse->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(warehouse->currentText(), QString("北京分仓"));
        QCOMPARE(fx->goods->fieldByName("CKID").asInteger(), 3);

        QTest::keyClick(warehouse, Qt::Key_Delete);
        QCOMPARE(fx->goods->fieldByName("CKID").asInteger(), 0);
        QCOMPARE(warehouse->currentText(), QString());
        fx->goods->post();
        QCOMPARE(fx->goods->applyUpdates(0), 0);
        QCOMPARE(fx->stored(2, "CKID").toInt(), 0);
    }

    void checkBoxRadioGroupAndCombo()
    {
        auto *stopped = add<jxc::DBCheckBox>();
        stopped->setDataSource(fx->source.get());
        stopped->setFieldName("ZT");
        auto *unit = add<jxc::DBRadioGroup>();
        unit->setItems({"支", "本", "箱", "个"});
        unit->setDataSource(fx->source.get());
        unit->setFieldName("DW");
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
        QCOMPARE(unit->itemIndex(), 2);

        stopped->setFocus();
        QTest::keyClick(stopped, Qt::Key_Space);
        QVERIFY(!stopped->isChecked());
        QCOMPARE(fx->goods->fieldByName("ZT").asBoolean(), false);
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
        QCOMPARE(unit->itemIndex(), -1);
        unit->applyDefault(); // the default item is the group's Tag
        QCOMPARE(unit->itemIndex(), 3);
        QCOMPARE(fx->goods->fieldByName("DW").asString(), QString("个"));
    }

    void dateEditShowsAndClears()
    {
        auto *date = add<jxc::DBDateEdit>();
        date->setDataSource(fx->source.get());
        date->setFieldName("JDRQ");
        auto *text = add<jxc::DBText>();
        text->setDataSource(fx->source.get());
        text->setFieldName("JDRQ");
        showForm();
        QCOMPARE(date->text(), QString("2024-01-05"));
        QCOMPARE(text->text(), QString("2024-01-05"));
        fx->goods->setRecNo(4);
        QVERIFY(date->isBlank());

        fx->goods->setRecNo(2);
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Up); // the day part moves on
        date->commit();
        QCOMPARE(fx->goods->fieldByName("JDRQ").asDateTime().date(), QDate(2025, 2, 10));
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        QVERIFY(fx->goods->fieldByName("JDRQ").isNull());
        QCOMPARE(text->text(), QString());
    }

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
        nav->setBeforeAction([&](DBNavigator::Button b) {
            seen << b;
            if (b == DBNavigator::First)
                throw jxc::data::Abort();
        });
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 3);
        QCOMPARE(seen, QList<DBNavigator::Button>{DBNavigator::First});
        QVERIFY(messages.isEmpty());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(fx->goods->recNo(), 4);
    }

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
    jxc::Application app(argc, argv);
    TestDBControls test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dbcontrols.moc"
