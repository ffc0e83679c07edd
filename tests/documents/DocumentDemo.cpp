// jxc-document-demo: the tests' requisition form on a fresh database with two
// saved documents, for checking the form by eye and through the accessibility
// tree. Argument: the open mode ("A", "M" or "V"; "M" by default).

#include "DocumentFixture.h"

#include "app/ErrorTranslation.h"
#include "widgets/Application.h"

int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("jxc"));
    jxc::app::installErrorTranslation();
    jxc::test::DocumentFixture fx;
    fx.addRequisition(1, QStringLiteral("LL2403150001"), QDate(2024, 3, 15), {{1, 2, 3}, {2, 1, 4.5}});
    fx.addRequisition(2, QStringLiteral("LL2403150002"), QDate(2024, 3, 15), {{3, 5, 1.2}});
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("M");
    auto form = fx.open(mode);
    QObject::connect(form.get(), &QDialog::finished, &app, &QCoreApplication::quit);
    return app.exec();
}
