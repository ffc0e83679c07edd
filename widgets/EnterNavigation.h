#pragma once
// Enter moves the focus to the next control and Shift+Enter to the previous
// one, for the forms that turn it on. Grids, multi-line editors and buttons
// keep their own Enter. Controls that Tab skips are skipped here too.

#include <QObject>

class QWidget;

namespace jxc {

class EnterNavigation : public QObject {
    Q_OBJECT
public:
    // Turns the behaviour on for every control inside the form.
    static EnterNavigation *install(QWidget *form);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterNavigation(QWidget *form);
    QWidget *m_form;
};

} // namespace jxc
