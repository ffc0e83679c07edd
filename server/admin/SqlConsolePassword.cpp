/*
 * Reads a login password either from the first line of a file or from the controlling terminal
 * with echo turned off. Both paths hand the raw bytes to withoutLineEnd, which strips the trailing
 * line break and zero-fills its copy. For the terminal path, the saved settings are put in
 * file-level globals so that a SIGINT or SIGTERM handler, installed only for the duration of the
 * read, can restore echo before the process ends. The previous handlers are put back afterwards.
 */
#include "server/admin/SqlConsolePassword.h"

#include "server/api/Service.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace jxc::admin {

namespace {

// The terminal's settings while echo is off, restored if the user interrupts.
int g_tty = -1;
// Meaningful only while g_tty is not -1, that is, during a terminal read.
termios g_saved;

// Restores the terminal, resets the signal to its default action and raises it again, so the
// process still ends as that signal dictates.
extern "C" void restoreTerminalAndDie(int signal)
{
    tcsetattr(g_tty, TCSAFLUSH, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Trailing CR and LF are removed in any mix, so "secret\r\n" becomes "secret". The parameter is
// taken by value, so filling clears only this function's copy.
QString withoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromUtf8(line);
    line.fill('\0');
    return text;
}

} // namespace

QString passwordFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ServiceError(QStringLiteral("无法读取口令文件 %1: %2").arg(path, file.errorString()));
    // Only the first line of the file is used.
    return withoutLineEnd(file.readLine());
}

QString passwordFromTerminal(const QString &prompt)
{
    // Uses /dev/tty rather than standard input, which carries the statements.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        throw ServiceError(QStringLiteral("没有可输入口令的终端，请用 --password-file FILE 给出口令"));
    termios saved;
    if (tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        throw ServiceError(QStringLiteral("没有可输入口令的终端，请用 --password-file FILE 给出口令"));
    }
    const QByteArray promptBytes = prompt.toUtf8();
    [[maybe_unused]] auto written = ::write(tty, promptBytes.constData(), size_t(promptBytes.size()));

    // Set before the handlers are installed, so a signal arriving at any point finds valid
    // settings.
    g_tty = tty;
    g_saved = saved;
    const auto oldInt = std::signal(SIGINT, restoreTerminalAndDie);
    const auto oldTerm = std::signal(SIGTERM, restoreTerminalAndDie);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    // ECHONL still echoes the final newline, so the output moves past the prompt even though the
    // typed characters stay hidden.
    silent.c_lflag |= ECHONL;
    tcsetattr(tty, TCSAFLUSH, &silent);

    QByteArray line;
    char c = 0;
    // Reads one byte at a time until a newline, end of input or a read error.
    while (::read(tty, &c, 1) == 1 && c != '\n')
        line.append(c);
    c = 0;

    // Echo is restored and the old handlers reinstalled before the descriptor is closed. g_tty is
    // cleared so the globals no longer count as live.
    tcsetattr(tty, TCSAFLUSH, &saved);
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    g_tty = -1;
    ::close(tty);
    return withoutLineEnd(line);
}

} // namespace jxc::admin
