#pragma once
// The client's application object: Chinese locale and Qt's Chinese
// translations whatever the machine's locale, and errors thrown out of any
// event handler end in ErrorHandler instead of ending the program.

#include <QApplication>

namespace jxc {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's Chinese translations so that the standard dialogs (file, print,
// colour, font) speak Chinese. Returns false when they are not installed.
bool installChineseTranslations(QCoreApplication *app);

} // namespace jxc
