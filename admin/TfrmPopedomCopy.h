#pragma once
// TfrmPopedomCopy "权限复制": asks from which group the rights of the target
// group are to be copied. OK is enabled once a source is chosen.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace jxc::data {
class TData;
}

namespace jxc::admin {

class TfrmPopedomCopy : public QDialog {
    Q_OBJECT
public:
    TfrmPopedomCopy(data::TData &data, const QString &target, QWidget *parent = nullptr);

    QComboBox *cbSource = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    QString source() const;
};

} // namespace jxc::admin
