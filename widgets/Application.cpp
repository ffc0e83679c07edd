#include "widgets/Application.h"

#include "widgets/ErrorHandler.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace jxc {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return false;
    }
}

bool installChineseTranslations(QCoreApplication *app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char *name : {"qtbase_zh_CN"}) {
        auto *translator = new QTranslator(app);
        if (translator->load(QLatin1String(name), folder)) {
            app->installTranslator(translator);
            any = true;
        } else {
            delete translator;
        }
    }
    return any;
}

} // namespace jxc
