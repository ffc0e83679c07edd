#pragma once
// TDatareForm "数据库还原": sends a backup file to the server, which checks it and
// only then puts it in place of the live database. Afterwards every workstation,
// this one included, has to log in again, so the program ends.

#include "widgets/ActionList.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace jxc::data {
class TData;
}

namespace jxc::admin {

class TDatareForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TForm";
    static QList<ActionConfig> actionTable() { return {}; }

    TDatareForm(data::TData *data, QWidget *parent = nullptr);

    QLineEdit *edtDatabase = nullptr;
    QLineEdit *edtBackup = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnExit = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    void btnBrowseClick();
    // Restores from the file in "待还原的备份文件：" and ends the program, or reports
    // "数据库还原失败！" with its reason and leaves everything as it was.
    void btnStartClick();

private:
    void sendFile(const QString &file);
    data::TData *m_data;
};

} // namespace jxc::admin
