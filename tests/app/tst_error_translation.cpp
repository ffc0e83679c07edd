// The error table: the first rule whose English text occurs decides, letter case counts.

#include "app/ErrorTranslation.h"

#include <QTest>

using namespace jxc::app;

class ErrorTranslationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows are ordered to pin down rule priority. "Field value required. Key violation" gets the
    // key-violation text even though the other phrase comes first in the message, so the order of
    // the rules decides, not the position in the text.
    void translates_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "'2024-13-01' is not a valid date"
                              << "日期输入错误，请重新输入！";
        QTest::newRow("empty dataset") << "Cannot perform this operation on an empty dataset"
                                       << "已经没有数据，不能删除！";
        QTest::newRow("float") << "'1x' is not a valid floating point value"
                               << "数据输入错误，请重输！";
        QTest::newRow("invalid input, two blanks")
            << "Invalid input value.  Use escape key to abandon changes"
            << "数据输入错误，请按Esc键后重输！";
        // With one blank instead of two, no rule matches and the message passes through unchanged.
        QTest::newRow("invalid input, one blank is not the rule")
            << "Invalid input value. Use escape key to abandon changes"
            << "Invalid input value. Use escape key to abandon changes";
        QTest::newRow("key violation") << "Key violation."
                                       << "已有相同的编号，不能修改！";
        QTest::newRow("key violation before field required") << "Field value required. Key violation"
                                                             << "已有相同的编号，不能修改！";
        QTest::newRow("field required") << "Field value required"
                                        << "编号不能为空！";
        QTest::newRow("drive") << "I/O error 21"
                               << "驱动器未准备好，无法访问！";
        QTest::newRow("read-only") << "Cannot modify a read-only dataset"
                                   << "此项资料不能修改！";
        // Lower-case "key violation" is not translated.
        QTest::newRow("letter case counts") << "key violation"
                                            << "key violation";
        // The field name and both bounds are copied into the text, which starts with a blank. The
        // next row shows "TO" in capitals is still accepted.
        QTest::newRow("range") << "150 is not a valid value for field '数量'. The allowed range is 0 to 100"
                               << " '数量'输入无效，输入范围是 0 至 100.";
        QTest::newRow("range, TO in capitals")
            << "-1 is not a valid value for field '单价'. The allowed range is 0 TO 9"
            << " '单价'输入无效，输入范围是 0 至 9.";
        // Text that matches no rule, Chinese included, is returned as given.
        QTest::newRow("unknown") << "Connection refused"
                                 << "Connection refused";
        QTest::newRow("chinese stays") << "网络中断"
                                       << "网络中断";
    }
    void translates()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(translateErrorMessage(message), shown);
    }

    void captionIsSystemPrompt() { QCOMPARE(errorCaption(), QStringLiteral("系统提示")); }
};

QTEST_GUILESS_MAIN(ErrorTranslationTest)
#include "tst_error_translation.moc"
