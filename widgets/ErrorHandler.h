#pragma once
// The one place every error that reaches the event loop goes through: its
// message is translated (the shell installs the table) and shown under
// "系统提示" with the warning icon; a silent abort ends the operation quietly.

#include <QString>

#include <exception>
#include <functional>

namespace jxc {

class ErrorHandler {
public:
    using Translator = std::function<QString(const QString &message)>;
    using SilentTest = std::function<bool(std::exception_ptr error)>;

    // Turns an error's own text into what the user reads; identity when unset.
    static void setTranslator(Translator translator);
    // Recognises further errors that stop an operation without a message
    // (the data layer's Abort always does).
    static void setSilentTest(SilentTest test);

    // Recognises the errors after which the program cannot go on (the database was
    // restored under it): handle() shows them and then ends the program.
    using EndingTest = std::function<bool(const QString &message)>;
    static void setEndingTest(EndingTest test);
    // Ends the program without the exit question, log-out row or backup: by default
    // every event loop is left; tests put a recorder in its place.
    static void setProgramEnd(std::function<void()> end);
    static void endProgram();

    // Reports the error (never throws).
    static void handle(std::exception_ptr error) noexcept;

    // The message the user would read, or an empty text for a silent error.
    static QString messageFor(std::exception_ptr error);
    static QString caption() { return QStringLiteral("系统提示"); }
};

} // namespace jxc
