// Message boxes speak Chinese and preselect the button the form asks for;
// errors reaching the event loop end in one handler.
#include "data/Abort.h"
#include "widgets/Application.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using jxc::MessageBox;

// Lets the enum types be used as QTest data columns.
Q_DECLARE_METATYPE(MessageBox::Button)
Q_DECLARE_METATYPE(MessageBox::Icon)

namespace {
// The texts are sorted so the comparison ignores the order in which the platform's style lays out
// the buttons.
QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *b : box->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}
} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function: the responder, translator and silent-test hooks are set back
    // to empty so a hook installed by one test never answers another test's boxes;
    // enterPressesTheDefaultButton needs no responder in order to show a real box.
    void cleanup() { MessageBox::setResponder({}); jxc::ErrorHandler::setTranslator({}); jxc::ErrorHandler::setSilentTest({}); }

    // Buttons are passed as an int of OR-ed flags. The rows show the fallback rules: with no valid
    // preset the default is Yes, and the escape button is Cancel when present, otherwise No.
    void buttonsAndDefault_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<MessageBox::Button>("preset");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("escapeText");
        QTest::newRow("delete question: No preselected")
            << int(MessageBox::Yes | MessageBox::No) << MessageBox::No << QStringList{"否(&N)", "是(&Y)"} << "否(&N)"
            << "否(&N)";
        QTest::newRow("save question: Yes/No/Cancel")
            << int(MessageBox::Yes | MessageBox::No | MessageBox::Cancel) << MessageBox::NoButton
            << QStringList{"取消", "否(&N)", "是(&Y)"} << "是(&Y)" << "取消";
        QTest::newRow("information: OK") << int(MessageBox::Ok) << MessageBox::NoButton << QStringList{"确定"} << "确定"
                                          << "确定";
        // Cancel is requested as default but is not on the box, so the default falls back to Yes
        // exactly as when no preset is given.
        QTest::newRow("default not among the buttons falls back")
            << int(MessageBox::Yes | MessageBox::No) << MessageBox::Cancel << QStringList{"否(&N)", "是(&Y)"} << "是(&Y)"
            << "否(&N)";
    }

    void buttonsAndDefault()
    {
        QFETCH(int, buttons);
        QFETCH(MessageBox::Button, preset);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultText);
        QFETCH(QString, escapeText);
        // create returns a box that has not been shown and is owned by the caller; the request
        // fields are caption, text, icon, buttons and default, in that order.
        std::unique_ptr<QMessageBox> box(
            MessageBox::create(nullptr, {"资料删除", "确定要删除此项资料吗?", MessageBox::Question, buttons, preset}));
        QCOMPARE(box->windowTitle(), QString("资料删除"));
        QCOMPARE(box->text(), QString("确定要删除此项资料吗?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QStringList sorted = texts;
        sorted.sort();
        QCOMPARE(buttonTexts(box.get()), sorted);
        // Checked first so that a missing default button fails the test instead of dereferencing
        // null.
        QVERIFY(box->defaultButton());
        QCOMPARE(box->defaultButton()->text(), defaultText);
        QVERIFY(box->escapeButton());
        QCOMPARE(box->escapeButton()->text(), escapeText);
    }

    void enterPressesTheDefaultButton()
    {
        // Shown for real: Enter must answer No on the delete question.
        QTimer::singleShot(0, [] {
            // The timer fires from inside the modal loop that question starts, so the active modal
            // widget is that box.
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // question takes the text before the caption, the reverse of the Request field order used
        // by create.
        const auto answer = MessageBox::question(nullptr, "确定要删除此项资料吗?", "资料删除",
                                                 MessageBox::Yes | MessageBox::No, MessageBox::No);
        QCOMPARE(answer, MessageBox::No);
    }

    void icons_data()
    {
        QTest::addColumn<MessageBox::Icon>("icon");
        QTest::addColumn<int>("qtIcon");
        QTest::newRow("information") << MessageBox::Information << int(QMessageBox::Information);
        QTest::newRow("warning") << MessageBox::Warning << int(QMessageBox::Warning);
        // Error is the one icon whose Qt name differs: it maps to QMessageBox::Critical.
        QTest::newRow("error") << MessageBox::Error << int(QMessageBox::Critical);
        QTest::newRow("question") << MessageBox::Question << int(QMessageBox::Question);
    }

    void icons()
    {
        QFETCH(MessageBox::Icon, icon);
        QFETCH(int, qtIcon);
        std::unique_ptr<QMessageBox> box(MessageBox::create(nullptr, {"c", "t", icon, MessageBox::Ok}));
        QCOMPARE(int(box->icon()), qtIcon);
    }

    // With a responder set, question shows nothing and returns the responder's answer; the
    // responder receives the Request built from question's arguments, with the caption taken from
    // the second argument.
    void responderAnswersInTests()
    {
        MessageBox::Request seen;
        MessageBox::setResponder([&](const MessageBox::Request &r) {
            seen = r;
            return MessageBox::Cancel;
        });
        QCOMPARE(MessageBox::question(nullptr, "是否保存对当前资料的修改?", "资料保存",
                                      MessageBox::Yes | MessageBox::No | MessageBox::Cancel),
                 MessageBox::Cancel);
        QCOMPARE(seen.caption, QString("资料保存"));
        QCOMPARE(seen.icon, MessageBox::Question);
    }

    void errorsReachingTheEventLoop_data()
    {
        QTest::addColumn<bool>("abort");        // the data layer's silent abort is thrown
        QTest::addColumn<bool>("shellSilences"); // the shell's test calls every error silent
        QTest::addColumn<QString>("shown");
        QTest::newRow("translated error") << false << false << "已有相同的编号，不能修改！";
        QTest::newRow("silent abort") << true << false << "";
        QTest::newRow("an error the shell declares silent") << false << true << "";
    }

    void errorsReachingTheEventLoop()
    {
        QFETCH(bool, abort);
        QFETCH(bool, shellSilences);
        QFETCH(QString, shown);
        if (shellSilences)
            jxc::ErrorHandler::setSilentTest([](std::exception_ptr) { return true; });
        QList<MessageBox::Request> boxes;
        MessageBox::setResponder([&](const MessageBox::Request &r) {
            boxes << r;
            return MessageBox::Ok;
        });
        // The translator gets the exception's message; "Key violation." becomes the Chinese text
        // expected in the first row, and other messages pass unchanged.
        jxc::ErrorHandler::setTranslator([](const QString &m) {
            return m.contains("Key violation") ? QStringLiteral("已有相同的编号，不能修改！") : m;
        });

        // A real button, so the click travels through event dispatch and the slot's throw reaches
        // the application object.
        QPushButton button("保存");
        QObject::connect(&button, &QPushButton::clicked, [abort] {
            if (abort)
                throw jxc::data::Abort();
            throw std::runtime_error("Key violation.");
        });
        QTest::mouseClick(&button, Qt::LeftButton); // the throw passes through Application::notify

        // A shown error produces exactly one Warning box captioned "系统提示"; a silent abort or a
        // silenced error produces none.
        QCOMPARE(boxes.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            QCOMPARE(boxes[0].caption, QString("系统提示"));
            QCOMPARE(boxes[0].icon, MessageBox::Warning);
            QCOMPARE(boxes[0].text, shown);
        }
    }
};

// A custom main builds jxc::Application instead of a plain QApplication, because the error test
// depends on the throw passing through its notify.
int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    TestMessageBox test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messagebox.moc"
