#pragma once
// "资料录入": a one-line input box. The caller sets the caption, the prompt and
// the initial text, shows it modally and reads the result, which is empty after
// "取消". Made for each use and freed afterwards.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc::tools {

class TfrmInputString : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputString(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setText(const QString &text);
    // The confirmed text; empty after "取消" (Esc).
    QString result() const { return m_result; }

    // Shows the box modally; returns the confirmed text or an empty string.
    static QString ask(QWidget *parent, const QString &caption, const QString &prompt, const QString &text);

    void accept() override;
    void reject() override;

private:
    QLabel *m_prompt = nullptr;
    QLineEdit *m_edit = nullptr;
    QString m_result;
};

} // namespace jxc::tools
