#pragma once
// TfrmPassword "更改密码": the logged-in user changes his own password. The
// server checks the old password, then the confirmation, and stores the new
// credential; the dialog shows which of the three messages applies and closes.

#include "widgets/ActionList.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace jxc::data {
class TData;
}

namespace jxc::admin {

class TfrmPassword : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TForm";
    static QList<ActionConfig> actionTable() { return {}; }

    TfrmPassword(data::TData *data, QWidget *parent = nullptr);

    QLineEdit *edtOld = nullptr;
    QLineEdit *edtNew = nullptr;
    QLineEdit *edtConfirm = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOkClick();

private:
    data::TData *m_data;
};

} // namespace jxc::admin
