/*
 * Holds the translator, the silent and ending tests and the program-end action in function-local
 * statics set by the static setters. messageFor sorts an exception_ptr by rethrowing it. An Abort
 * or a silent-test match gives an empty text; otherwise the text comes from what(), from a thrown
 * QString or is a fixed unknown-error text, and passes through the translator. handle shows a
 * non-empty message in a warning box and ends the program when the ending test matches it.
 */
#include "widgets/ErrorHandler.h"

#include "data/Abort.h"
#include "widgets/MessageBox.h"

#include <QApplication>

#include <stdexcept>

namespace jxc {

namespace {
// Function-local statics are built on first use, so a setter works whenever it is called, even
// during static initialisation elsewhere.
ErrorHandler::Translator &translator()
{
    static ErrorHandler::Translator t;
    return t;
}
ErrorHandler::SilentTest &silentTest()
{
    static ErrorHandler::SilentTest t;
    return t;
}

ErrorHandler::EndingTest &endingTest()
{
    static ErrorHandler::EndingTest t;
    return t;
}
std::function<void()> &programEnd()
{
    static std::function<void()> end;
    return end;
}

bool isAbort(std::exception_ptr error)
{
    try {
        // Rethrowing is the only way to find out the stored exception's type.
        std::rethrow_exception(error);
    } catch (const data::Abort &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString ownText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // what() is read as UTF-8.
        return QString::fromUtf8(e.what());
    } catch (const QString &s) {
        return s;
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}
} // namespace

void ErrorHandler::setTranslator(Translator t)
{
    translator() = std::move(t);
}

void ErrorHandler::setSilentTest(SilentTest t)
{
    silentTest() = std::move(t);
}

void ErrorHandler::setEndingTest(EndingTest t)
{
    endingTest() = std::move(t);
}

void ErrorHandler::setProgramEnd(std::function<void()> end)
{
    programEnd() = std::move(end);
}

void ErrorHandler::endProgram()
{
    // An installed end action replaces the default exit of the event loop.
    if (programEnd())
        programEnd()();
    else
        QCoreApplication::exit(0);
}

QString ErrorHandler::messageFor(std::exception_ptr error)
{
    if (!error)
        return {};
    // Abort is checked before the silent test, so the test never sees an Abort.
    if (isAbort(error) || (silentTest() && silentTest()(error)))
        return {};
    const QString text = ownText(error);
    return translator() ? translator()(text) : text;
}

void ErrorHandler::handle(std::exception_ptr error) noexcept
{
    try {
        const QString message = messageFor(error);
        if (message.isEmpty())
            return;
        MessageBox::show(QApplication::activeWindow(), {caption(), message, MessageBox::Warning, MessageBox::Ok});
        // The ending test sees the translated message, the text the user was shown.
        if (endingTest() && endingTest()(message))
            endProgram();
    } catch (...) {
        // Nothing sensible is left to do when reporting itself fails.
    }
}

} // namespace jxc
