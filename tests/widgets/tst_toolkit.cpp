// The small shared pieces: colour numbers, pop-up placement, components by
// name and denial, action lists, the opening panel, Enter as Tab.
#include "widgets/ActionList.h"
#include "widgets/Application.h"
#include "widgets/Components.h"
#include "widgets/DBEdit.h"
#include "widgets/EnterNavigation.h"
#include "widgets/OpeningPanel.h"
#include "widgets/ScreenPlacement.h"
#include "widgets/TColor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Qt Test runs each private slot as one test, in the order declared; a slot ending in _data
// supplies the rows for the test of the same name. All tests share the jxc::Application built in
// main, so the locale, translations and palette it sets apply to every test.
class TestToolkit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The application object makes Qt Chinese whatever the machine's locale
    // (the tests run with LANG=C.UTF-8).
    void standardDialogsSpeakChinese()
    {
        // These three checks pass only when the application object has made Chinese the default
        // locale and loaded Qt's own Chinese translations before the tests start.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().monthName(3), QString("三月"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));

        // A folder with a Chinese name gives the dialog's file model one known row whose type text
        // can be read back.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("单据"));
        QFileDialog dialog(nullptr, "备份数据", dir.path());
        // The non-native dialog is required because only Qt's widget-based dialog has a child view
        // named "treeView" backed by a QFileSystemModel.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto *list = dialog.findChild<QAbstractItemView *>("treeView");
        QVERIFY(list);
        auto *model = qobject_cast<QFileSystemModel *>(list->model());
        QVERIFY(model);
        // QFileSystemModel loads directories in the background, so the index stays invalid until
        // the folder has been read; QTRY_VERIFY keeps processing events until it appears.
        QTRY_VERIFY(model->index(dir.filePath("单据")).isValid());
        const QModelIndex folder = model->index(dir.filePath("单据"));
        QCOMPARE(model->type(folder), QString("文件夹"));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("名称"));
    }

    // A colour number holds red in the low byte, green in the middle byte and blue in the high
    // byte. For example, 14145454 is 0xD7D7AE, which splits into red 0xAE = 174, green 0xD7 = 215
    // and blue 0xD7 = 215. Likewise, 15724527 is 0xEFEFEF, which gives 239 in each channel.
    void colourNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
        QTest::newRow("black") << 0 << QColor(0, 0, 0);
        QTest::newRow("read-only grey") << 15724527 << QColor(239, 239, 239);
        QTest::newRow("inactive selection") << 14145454 << QColor(174, 215, 215);
        QTest::newRow("red is the low byte") << 0x0000FF << QColor(255, 0, 0);
        QTest::newRow("blue is the high byte") << 0xFF0000 << QColor(0, 0, 255);
    }

    // Each row is checked in both directions, so toColor and fromColor must stay exact inverses
    // for plain RGB numbers.
    void colourNumbers()
    {
        QFETCH(int, number);
        QFETCH(QColor, colour);
        QCOMPARE(jxc::tcolor::toColor(number), colour);
        QCOMPARE(jxc::tcolor::fromColor(colour), number);
    }

    void systemColourNumbersFollowThePalette()
    {
        // The value 0xFF00000F is not split into bytes. It must resolve to the current palette's
        // button colour.
        const int buttonFace = int(0xFF00000Fu);
        QCOMPARE(jxc::tcolor::toColor(buttonFace), QGuiApplication::palette().color(QPalette::Button));
    }

    // Every row uses a 200 by 200 popup on a 1024 by 768 screen. In the first row the x is 100 - 2
    // = 98 and the y is the anchor's bottom, 100 + 20 = 120. In the second row, placing the popup
    // below would end at 720 + 200 = 920, past 768, so it goes above at 700 - 200 - 2 = 498. In
    // the third row, 898 + 200 passes 1024, so x becomes 1024 - 2 - 200 = 822. In the last row, 0
    // - 2 is clamped to 0.
    void popupPlacement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1024, 768);
        Q_UNUSED(screen);
        QTest::newRow("below, 2 px to the left") << QRect(100, 100, 120, 20) << QPoint(98, 120);
        QTest::newRow("above when the bottom is passed") << QRect(100, 700, 120, 20) << QPoint(98, 498);
        QTest::newRow("moved left to stay 2 px inside") << QRect(900, 100, 120, 20) << QPoint(1024 - 2 - 200, 120);
        QTest::newRow("never past the left edge") << QRect(0, 100, 120, 20) << QPoint(0, 120);
    }

    void popupPlacement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(jxc::placement::besideAnchor(anchor, QSize(200, 200), QRect(0, 0, 1024, 768)), expected);
    }

    // Components are found by name regardless of letter case, so "adel" reaches the action "aDel".
    // The name "noSuchThing" must pass through find and deny without failing. A denied component
    // gets tag 1.
    void deniedComponentsStayDisabled()
    {
        QWidget form;
        form.setObjectName("frmKh");
        jxc::ActionList actions(&form);
        actions.add({{"aNew", "增加(&A)", QKeySequence(Qt::Key_Insert)},
                     {"aDel", "删除(&D)", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                     {"aPrint", "打印(&P)", QKeySequence(Qt::CTRL | Qt::Key_P)}});
        auto *button = new QPushButton(" 删除 ", &form);
        button->setObjectName("btnDel");

        // As a group's AppGroupAction rows name them (letter case as typed there).
        for (const QString name : {"adel", "aPrint", "btnDel", "noSuchThing"})
            jxc::components::deny(jxc::components::find(&form, name));

        QAction *del = actions.action("aDel");
        QVERIFY(!del->isEnabled());
        QCOMPARE(jxc::components::tag(del), 1);
        // What SetButton does after a save: enable everything it thinks fit.
        for (QAction *a : actions.actions())
            a->setEnabled(true);
        button->setEnabled(true);
        actions.setEnabled("aPrint", true);
        QVERIFY(actions.action("aNew")->isEnabled());
        QVERIFY(!del->isEnabled());
        QVERIFY(!actions.action("aPrint")->isEnabled());
        QVERIFY(!button->isEnabled());

        // A denied action's shortcut does nothing.
        int deleted = 0;
        connect(del, &QAction::triggered, [&] { ++deleted; });
        form.show();
        // A window shortcut is matched only in the active window, so the test waits for activation
        // before sending Ctrl+Delete.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        button->setFocus();
        QTest::keyClick(&form, Qt::Key_Delete, Qt::ControlModifier);
        // A count of zero shows that the disabled action also ignored its shortcut; an enabled
        // action would have counted one.
        QCOMPARE(deleted, 0);
    }

    void actionsCarryNameCaptionShortcut()
    {
        QWidget form;
        jxc::ActionList actions(&form);
        QAction *exit = actions.add({"aExit", "返回(&X)", QKeySequence(Qt::Key_Escape)});
        // The typed form of find also matches action names case-insensitively.
        QCOMPARE(jxc::components::find<QAction>(&form, "aexit"), exit);
        QCOMPARE(exit->text(), QString("返回(&X)"));
        QCOMPARE(exit->shortcut(), QKeySequence(Qt::Key_Escape));
        {
            // ShortcutSuspension clears the named action's shortcut for as long as it lives. The
            // check after the block shows the shortcut is restored when the suspension is
            // destroyed.
            jxc::ShortcutSuspension printing(actions, "aExit");
            QVERIFY(exit->shortcut().isEmpty());
        }
        QCOMPARE(exit->shortcut(), QKeySequence(Qt::Key_Escape));
    }

    // textFor drops the accelerator "(&K)" from a menu caption and quotes the rest. An empty
    // caption gives the text without a name.
    void openingPanelPaintsAtOnce_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("menu item") << "客户资料(&K)" << "正在打开\"客户资料\", 请稍候 ...";
        QTest::newRow("no accelerator") << "销售开单" << "正在打开\"销售开单\", 请稍候 ...";
        QTest::newRow("not a menu item") << "" << "正在打开, 请稍候 ...";
    }

    void openingPanelPaintsAtOnce()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QWidget main;
        main.resize(640, 480);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        jxc::OpeningPanel panel(&main);
        QCOMPARE(jxc::OpeningPanel::textFor(caption), text);
        panel.begin(jxc::OpeningPanel::textFor(caption));
        // No event loop has run: what follows would block it.
        QVERIFY(panel.isVisible());
        // A count above zero shows that begin painted the panel itself, synchronously, without
        // waiting for a paint event.
        QVERIFY(panel.framesPainted() > 0);
        QCOMPARE(panel.findChild<QLabel *>("labMain")->text(), text);
        QCOMPARE(panel.findChild<QLabel *>("labBack")->text(), text);
        // The panel covers the whole of the main window's client area.
        QCOMPARE(panel.geometry(), main.rect());
        panel.end();
        QVERIFY(!panel.isVisible());
    }

    void maskedEditTakesOneDigitEachSide()
    {
        // The edit mask is translated into a Qt input mask. Each '9' becomes Qt's '0', an optional
        // digit, and the point stays as a literal.
        QCOMPARE(jxc::DBEdit::qtInputMask("9.9"), QString("0.0"));
        jxc::DBEdit spacing; // unbound: a plain masked edit
        spacing.setEditMask("9.9");
        spacing.show();
        spacing.setFocus();
        spacing.setCursorPosition(0);
        // Typing from position 0 fills the first digit, skips the literal point and fills the
        // second digit. After that, the mask has no place left for further input.
        QTest::keyClicks(&spacing, "15");
        QCOMPARE(spacing.text(), QString("1.5"));
        QTest::keyClicks(&spacing, "7");
        QCOMPARE(spacing.text(), QString("1.5")); // no room for a third digit
    }

    // Return and keypad Enter move focus forward like Tab, and Shift+Return moves it backward. The
    // read-only edit has only ClickFocus, so it is passed over in both directions: from name,
    // Enter lands on phone, and from phone, Shift+Return lands on name.
    void enterMovesToTheNextControl()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *code = new QLineEdit(&form);
        auto *name = new QLineEdit(&form);
        auto *readOnly = new QLineEdit(&form);
        readOnly->setReadOnly(true);
        readOnly->setFocusPolicy(Qt::ClickFocus); // as read-only editors are: skipped by Tab
        auto *phone = new QLineEdit(&form);
        for (QWidget *w : {code, name, readOnly, phone})
            layout->addWidget(w);
        jxc::EnterNavigation::install(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), name);
        // Keypad Enter arrives with KeypadModifier set, as a real keypad key would, and it must
        // move focus too.
        QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), phone);
        QTest::keyClick(phone, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), name);
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before qExec, so that every test sees the locale,
    // translations and palette it installs.
    jxc::Application app(argc, argv); // the client's own application object
    TestToolkit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_toolkit.moc"
