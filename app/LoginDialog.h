#pragma once
// TfrmLogin "用户登录": the operator's code and password, verified by the server.
// Five wrong codes or five wrong passwords end the dialog with the cancel result.

#include "server/api/Service.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc::app {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(Service &service, const QString &dataFolder, QWidget *parent = nullptr);

    // System/Login.ini of the data folder: the last code per computer name.
    static QString loginIniPath(const QString &dataFolder);
    static QString rememberedCode(const QString &dataFolder, const QString &computerName);

    int codeFailures() const { return m_codeFailures; }
    int passwordFailures() const { return m_passwordFailures; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillCodes();
    void verify();
    void updateOkButton();

    Service &m_service;
    QString m_dataFolder;
    QComboBox *m_code = nullptr;     // cbCode
    QLineEdit *m_password = nullptr; // edtPassword
    QPushButton *m_ok = nullptr;     // btnOk
    QPushButton *m_cancel = nullptr; // btnCancel
    int m_codeFailures = 0;
    int m_passwordFailures = 0;
    bool m_shownOnce = false;
};

} // namespace jxc::app
