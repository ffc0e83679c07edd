/*
 * Maps the English error texts of the data layer and the server to Chinese messages through an
 * ordered rule list. translateErrorMessage takes the first rule whose text occurs in the message,
 * and a rule with an empty Chinese text passes the message to composeRangeMessage instead.
 * installErrorTranslation hands the translator to ErrorHandler and makes the restore's ending
 * message end the program.
 */
#include "app/ErrorTranslation.h"

#include "server/api/AdminCalls.h"
#include "widgets/ErrorHandler.h"

#include <QRegularExpression>

namespace jxc::app {

const std::vector<ErrorRule> &errorRules()
{
    static const std::vector<ErrorRule> rules = {
        {QStringLiteral("not a valid date"), QStringLiteral("日期输入错误，请重新输入！")},
        {QStringLiteral("Cannot perform this operation on an empty dataset"),
         QStringLiteral("已经没有数据，不能删除！")},
        {QStringLiteral("not a valid floating point value"), QStringLiteral("数据输入错误，请重输！")},
        {QStringLiteral("Invalid input value.  Use escape key to abandon changes"),
         QStringLiteral("数据输入错误，请按Esc键后重输！")},
        {QStringLiteral("Key violation"), QStringLiteral("已有相同的编号，不能修改！")},
        {QStringLiteral("Field value required"), QStringLiteral("编号不能为空！")},
        {QStringLiteral("I/O error 21"), QStringLiteral("驱动器未准备好，无法访问！")},
        {QStringLiteral("read-only dataset"), QStringLiteral("此项资料不能修改！")},
        {QStringLiteral("is not a valid value for"), QString()},
    };
    return rules;
}

QString translateErrorMessage(const QString &message)
{
    for (const ErrorRule &rule : errorRules()) {
        // Rule order matters: a message holding two rule texts gets the earlier rule's message.
        if (!message.contains(rule.contains, Qt::CaseSensitive)) continue;
        return rule.shown.isEmpty() ? composeRangeMessage(message) : rule.shown;
    }
    return message;
}

QString composeRangeMessage(const QString &message)
{
    // The field label: from the blank before the first " '" through its closing quote.
    QString label;
    // Example: for "Value 'Qty' is not a valid value for field X. The allowed range is 0 to 100",
    // the label is " 'Qty'" and the range is "0 to 100", giving " 'Qty'输入无效，输入范围是 0 至 100.".
    const int open = message.indexOf(QLatin1String(" '"));
    if (open >= 0) {
        const int close = message.indexOf(QLatin1Char('\''), open + 2);
        // Without a closing quote the label runs to the end of the message.
        label = close < 0 ? message.mid(open) : message.mid(open, close - open + 1);
    }
    QString range;
    const int at = message.indexOf(QLatin1String("range is "));
    // The 9 skips the characters of "range is "; without that text the range stays empty.
    if (at >= 0) range = message.mid(at + 9);
    QString shown = label + QStringLiteral("输入无效，输入范围是 ") + range + QLatin1Char('.');
    // The replacement runs over the whole composed text, so a " to " inside the label is changed
    // as well.
    static const QRegularExpression to(QStringLiteral(" to "), QRegularExpression::CaseInsensitiveOption);
    shown.replace(to, QStringLiteral(" 至 "));
    return shown;
}

QString errorCaption()
{
    return QStringLiteral("系统提示");
}

void installErrorTranslation()
{
    // The handler itself keeps the data layer's silent abort silent.
    ErrorHandler::setTranslator(&translateErrorMessage);
    // Every call of a session the restore has ended fails alike: the first one ends the program.
    ErrorHandler::setEndingTest([](const QString &message) { return message == endedByRestoreMessage(); });
}

} // namespace jxc::app
