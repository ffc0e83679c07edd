/*
 * Reads the command line by scanning the arguments after the program name in order. A help or
 * version flag ends the scan at once and wins over anything seen before it. Each --data-folder
 * value, given as the next argument or after '=', replaces the one before. Errors turn the action
 * to Refused and keep a message. missingGraphicalSession decides from QT_QPA_PLATFORM, a -platform
 * argument and the display variables whether a window can open.
 */
#include "app/StartOptions.h"

#include "app/AppTitle.h"

namespace jxc::app {

namespace {

const QString kDataFolder = QStringLiteral("--data-folder");

} // namespace

StartOptions parseStartOptions(const QStringList &arguments, bool lenient)
{
    StartOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-?")) {
            options.action = StartOptions::Action::Help;
            return options;
        }
        if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
            options.action = StartOptions::Action::Version;
            return options;
        }
        QString value;
        if (a == kDataFolder) {
            if (i + 1 >= arguments.size()) {
                options.action = StartOptions::Action::Refused;
                options.message = QStringLiteral("--data-folder 后面缺少文件夹");
                // The scan goes on, so a later help or version flag still returns its own action.
                continue;
            }
            // The folder is consumed here, so a folder that starts with a dash is not read as an
            // option.
            value = arguments[++i];
        } else if (a.startsWith(kDataFolder + QLatin1Char('='))) {
            // "--data-folder=/x" gives mid(14), which is "/x"; "--data-folder=" alone gives an
            // empty value, refused below.
            value = a.mid(kDataFolder.size() + 1);
        } else {
            // Only while the action is still Run, so later unknown arguments do not replace the
            // message of the first one.
            if (!lenient && options.action == StartOptions::Action::Run) {
                options.action = StartOptions::Action::Refused;
                options.message = QStringLiteral("不认识的参数“%1”").arg(a);
            }
            continue;
        }
        // A folder of only spaces counts as missing.
        if (value.trimmed().isEmpty()) {
            options.action = StartOptions::Action::Refused;
            options.message = QStringLiteral("--data-folder 后面缺少文件夹");
            continue;
        }
        options.dataFolder = value;
    }
    return options;
}

QString startHelpText()
{
    return QStringLiteral("用法: jxc [--data-folder 文件夹]\n"
                          "%1 客户端。\n"
                          "\n"
                          "  --data-folder 文件夹  在这个数据文件夹上运行: 其中的 data.db 与 System、Column、\n"
                          "                       Report、Filter、Icon; 文件夹不存在时会建立。\n"
                          "                       不给时用环境变量 JXC_DATA_FOLDER, 再不给时用\n"
                          "                       ~/.local/share/jxc。\n"
                          "  -h, --help           显示这份说明\n"
                          "  -v, --version        显示版本\n"
                          "\n"
                          "同一个数据文件夹只能开一个 jxc; 不同的文件夹 (例如演示数据) 可以同时打开。\n")
        .arg(productName());
}

QString missingGraphicalSession(const QStringList &arguments)
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype at = arguments.indexOf(QStringLiteral("-platform"));
    // A -platform argument overrides the environment. at > 0 passes over arguments[0], the
    // program.
    if (at > 0 && at + 1 < arguments.size()) platform = arguments[at + 1];
    // "xcb", "wayland" or a list "wayland;xcb" need a session; offscreen, vnc ... do not.
    for (const QString &name : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "xcb:option=1" is reduced to the plugin name "xcb".
        const QString plugin = name.section(QLatin1Char(':'), 0, 0).trimmed();
        // A single listed plugin that needs no session is enough; an empty platform lists none and
        // falls through to the display check.
        if (!plugin.startsWith(QLatin1String("xcb")) && !plugin.startsWith(QLatin1String("wayland")))
            return {};
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return {};
    return QStringLiteral("jxc: 需要图形界面 (graphical session), 但 DISPLAY 与 WAYLAND_DISPLAY 都没有设置。");
}

} // namespace jxc::app
