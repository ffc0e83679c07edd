#pragma once
// Message boxes in Chinese: a caption, an icon, the buttons "确定", "是(&Y)",
// "否(&N)", "取消" and the button that Enter presses. Headless tests install a
// responder that answers instead of a dialog.

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace jxc {

class MessageBox {
public:
    enum Icon { NoIcon, Information, Warning, Error, Question };
    enum Button { NoButton = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };

    struct Request {
        QString caption;
        QString text;
        Icon icon = Information;
        int buttons = Ok;             // Button values or-ed together
        Button defaultButton = NoButton; // NoButton: the first of Ok, Yes
    };

    // Shows the box modally and returns the button pressed; closing the box
    // counts as Cancel, No or Ok, whichever it has (in that order).
    static Button show(QWidget *parent, const Request &request);

    static void information(QWidget *parent, const QString &text, const QString &caption);
    static void warning(QWidget *parent, const QString &text, const QString &caption);
    static void error(QWidget *parent, const QString &text, const QString &caption);
    static Button question(QWidget *parent, const QString &text, const QString &caption,
                           int buttons = Yes | No, Button defaultButton = Yes);

    // The dialog show() would run, unshown; the caller owns it.
    static QMessageBox *create(QWidget *parent, const Request &request);
    // The text of a button as the user reads it.
    static QString buttonText(Button button);
    // The button pressed when the box is closed without choosing one.
    static Button escapeButton(int buttons);

    // Test hook: while set, show() asks the responder instead of the user.
    using Responder = std::function<Button(const Request &)>;
    static void setResponder(Responder responder);
};

} // namespace jxc
