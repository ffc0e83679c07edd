#pragma once
// Turns the English error texts of the data layer and the server into the
// Chinese messages users read. The first rule whose text occurs in the message
// (letter case counts) decides; unknown messages are shown unchanged.

#include <QString>
#include <vector>

namespace jxc::app {

struct ErrorRule {
    QString contains; // English text looked for
    QString shown;    // Chinese message; empty for the composed range message
};

const std::vector<ErrorRule> &errorRules();

// The message shown for an error whose text is MESSAGE.
QString translateErrorMessage(const QString &message);

// The range error of a number field, e.g. "' 数量' is not a valid value for field ...
// The allowed range is 0 to 100": the quoted field label, "输入无效，输入范围是 ",
// the bounds joined by " 至 ".
QString composeRangeMessage(const QString &message);

// Caption of every error message box.
QString errorCaption();

} // namespace jxc::app

namespace jxc::app {
// Makes the application's error handler show every error through the table
// above and keep silent aborts silent.
void installErrorTranslation();
} // namespace jxc::app
