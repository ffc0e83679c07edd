#pragma once
// A form that sees keys before its controls. Every key pressed while the focus
// is inside the form goes to the form's handler first; a key the handler
// claims is kept from the shortcut system, so that the form decides what it
// means (an action's shortcut inside a line editor, Esc while a cell is being
// edited). Keys the handler leaves alone reach the control as usual.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace jxc {

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // Whether the form wants this key at all (asked before the shortcut system).
    using Claim = std::function<bool(const QKeyEvent &key)>;
    // Handles a claimed key; true when it was used up.
    using Handler = std::function<bool(QKeyEvent &key)>;

    // Lives as long as the form.
    static KeyPreview *install(QWidget *form, Claim claim, Handler handler);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyPreview(QWidget *form, Claim claim, Handler handler);
    bool isForForm(QObject *watched) const;

    QWidget *m_form;
    Claim m_claim;
    Handler m_handler;
};

} // namespace jxc
