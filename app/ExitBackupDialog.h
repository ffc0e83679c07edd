#pragma once
// TDatabackform "备份数据": offered when the program ends. "备份退出" writes a
// consistent copy of the live database to a file the user names; "直接退出"
// ends without one.

#include "server/api/Service.h"

#include <QDialog>

namespace jxc::app {

class ExitBackupDialog : public QDialog {
    Q_OBJECT
public:
    ExitBackupDialog(Service &service, const QString &dataFolder, QWidget *parent = nullptr);

    // "数据备份" followed by today's date: the name the save dialog starts with.
    static QString presetName();
    // The file written for a chosen name: the name with ".bak" appended.
    static QString backupFileFor(const QString &chosen);

    // Writes the server's snapshot to FILE through a temporary file renamed at
    // the end, so a failure leaves an earlier file of that name as it was.
    // Throws std::runtime_error with a Chinese message.
    static void writeBackup(Service &service, const QString &file);

    QString writtenFile() const { return m_written; }

private:
    void backUpAndExit();

    Service &m_service;
    QString m_dataFolder;
    QString m_written;
};

} // namespace jxc::app
