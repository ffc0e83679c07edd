#include "widgets/Application.h"

#include "widgets/ChineseFonts.h"
#include "widgets/ErrorHandler.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jxc {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Calendars, Qt's own dialogs and number editors speak Chinese whatever
    // the machine's locale (C or English on many servers and fresh installs).
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installChineseTranslations(this);
    fonts::installChineseSubstitutes();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return false;
    }
}

namespace {

// Texts Qt's Chinese catalogue (6.4) lacks that users meet: the type column
// of the file dialogs' lists ("Folder").
class CatalogueGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText) return {};
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("文件夹")},     {"File Folder", QStringLiteral("文件夹")},
            {"Drive", QStringLiteral("驱动器")},      {"Shortcut", QStringLiteral("快捷方式")},
            {"Alias", QStringLiteral("快捷方式")},    {"Unknown", QStringLiteral("未知")}};
        return texts.value(QByteArray(sourceText));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installChineseTranslations(QCoreApplication *app)
{
    // Installed first, so that Qt's own catalogue, searched before it, wins
    // wherever it has the text.
    app->installTranslator(new CatalogueGaps(app));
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
