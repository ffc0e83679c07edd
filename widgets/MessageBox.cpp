/*
 * Builds and runs modal QMessageBoxes from a Request. create() maps the icon, turns an empty
 * button set into a single Ok button, adds one push button per set flag in the fixed order Yes,
 * No, Ok, Cancel, tags each one with its Button value, and marks the default and escape buttons.
 * show() either passes the request to an installed responder or runs the box, reads the tag back
 * from the clicked button and deletes the box. The information, warning, error and question
 * helpers only fill in a Request for show().
 */
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace jxc {

namespace {

// A function-local static, so the responder exists on first use; it stays empty until
// setResponder() stores one, and show() tests it on every call.
MessageBox::Responder &responder()
{
    static MessageBox::Responder r;
    return r;
}

// Sets the order in which create() adds buttons and in which effectiveDefault() looks for a
// fallback default.
constexpr MessageBox::Button kButtonOrder[] = {MessageBox::Yes, MessageBox::No, MessageBox::Ok, MessageBox::Cancel};

// Yes and No keep their own roles and Cancel rejects; Ok, and anything else, accepts.
QMessageBox::ButtonRole roleOf(MessageBox::Button button)
{
    switch (button) {
    case MessageBox::Yes:
        return QMessageBox::YesRole;
    case MessageBox::No:
        return QMessageBox::NoRole;
    case MessageBox::Cancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information:
        return QMessageBox::Information;
    case MessageBox::Warning:
        return QMessageBox::Warning;
    case MessageBox::Error:
        return QMessageBox::Critical;
    case MessageBox::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Returns the requested default only when the box has that button, otherwise the first button
// present in kButtonOrder. For example, buttons No|Cancel with default Yes gives No. Ok comes back
// only when no flag matches.
MessageBox::Button effectiveDefault(const MessageBox::Request &r)
{
    if (r.defaultButton != MessageBox::NoButton && (r.buttons & r.defaultButton))
        return r.defaultButton;
    for (MessageBox::Button b : kButtonOrder)
        if (r.buttons & b)
            return b;
    return MessageBox::Ok;
}

} // namespace

QString MessageBox::buttonText(Button button)
{
    switch (button) {
    case Yes:
        return QStringLiteral("是(&Y)");
    case No:
        return QStringLiteral("否(&N)");
    case Cancel:
        return QStringLiteral("取消");
    case Ok:
        return QStringLiteral("确定");
    default:
        return {};
    }
}

// Prefers Cancel, then No, then Ok, then Yes. With buttons 0 it returns Ok, which matches the lone
// Ok button that create() adds for an empty set.
MessageBox::Button MessageBox::escapeButton(int buttons)
{
    for (Button b : {Cancel, No, Ok})
        if (buttons & b)
            return b;
    return buttons & Yes ? Yes : Ok;
}

QMessageBox *MessageBox::create(QWidget *parent, const Request &request)
{
    auto *box = new QMessageBox(parent);
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    box->setIcon(qtIcon(request.icon));
    // An empty set gets a single Ok button.
    const int buttons = request.buttons == NoButton ? int(Ok) : request.buttons;
    // Passes the adjusted set, so the default is chosen among the buttons actually added.
    const Button preset = effectiveDefault({request.caption, request.text, request.icon, buttons, request.defaultButton});
    const Button escape = escapeButton(buttons);
    for (Button b : kButtonOrder) {
        if (!(buttons & b))
            continue;
        QPushButton *button = box->addButton(buttonText(b), roleOf(b));
        // The Button value travels on the push button; show() reads it back after exec().
        button->setProperty("jxcButton", int(b));
        if (b == preset)
            box->setDefaultButton(button);
        if (b == escape)
            box->setEscapeButton(button);
    }
    return box;
}

MessageBox::Button MessageBox::show(QWidget *parent, const Request &request)
{
    // While a responder is set no dialog is built, so headless runs never block here.
    if (responder())
        return responder()(request);
    QMessageBox *box = create(parent, request);
    box->exec();
    QAbstractButton *clicked = box->clickedButton();
    // No clicked button means the box was closed without a choice, so the answer comes from
    // escapeButton().
    const Button answer = clicked ? Button(clicked->property("jxcButton").toInt()) : escapeButton(request.buttons);
    // Deleted here rather than left to the parent, so each call frees its own box.
    delete box;
    return answer;
}

void MessageBox::information(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {caption, text, Information, Ok, Ok});
}

void MessageBox::warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {caption, text, Warning, Ok, Ok});
}

void MessageBox::error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {caption, text, Error, Ok, Ok});
}

MessageBox::Button MessageBox::question(QWidget *parent, const QString &text, const QString &caption, int buttons,
                                        Button defaultButton)
{
    return show(parent, {caption, text, Question, buttons, defaultButton});
}

void MessageBox::setResponder(Responder r)
{
    responder() = std::move(r);
}

} // namespace jxc
