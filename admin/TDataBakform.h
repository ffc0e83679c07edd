#pragma once
// TDataBakform "数据库备份": writes a consistent copy of the live database, taken
// by the server while others work, to a file the user names (data.bak in the
// data folder unless he chooses another). The file is written through a
// temporary file renamed at the end: a failure leaves an earlier backup intact.

#include "widgets/ActionList.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace jxc::data {
class TData;
}

namespace jxc::admin {

// The caption of the backup and restore messages.
QString productCaption();
// A push button of the backup and restore dialogs, named for tests and screen readers.
QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption);
// Their progress bar, in percent of the bytes copied.
QProgressBar *copyProgress(QWidget *parent);

class TDataBakform : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kBaseForm = "TForm";
    static QList<ActionConfig> actionTable() { return {}; }

    TDataBakform(data::TData *data, const QString &dataFolder, QWidget *parent = nullptr);

    QLineEdit *edtPath = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnExit = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // What "浏览" does with the name chosen in its dialog: taken as it is.
    void setBackupFile(const QString &file);
    QString backupFile() const;
    void btnBrowseClick();
    // Writes the backup and reports "数据库备份完成！" or the failure with its reason.
    void btnStartClick();

private:
    data::TData *m_data;
};

} // namespace jxc::admin
