/*
 * Builds the exit backup dialog. Its default button asks for a file name, writes the service's
 * snapshot there, records the file and accepts; the other button rejects. presetName and
 * backupFileFor derive the file name. writeBackup reports a failure by throwing, and backUpAndExit
 * catches that and keeps the dialog open.
 */
#include "app/ExitBackupDialog.h"

#include "widgets/BusyCursor.h"
#include "widgets/ErrorHandler.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <stdexcept>

namespace jxc::app {

ExitBackupDialog::ExitBackupDialog(Service &service, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_service(service), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("Databackform"));
    setWindowTitle(QStringLiteral("备份数据"));
    auto *hint = new QLabel(
        QStringLiteral("推荐退出此系统时备份当前") + QStringLiteral("数据,以防出现意外情况时,导致") +
            QStringLiteral("数据或 账套被破坏或丢失,造成") + QStringLiteral("不可弥补的损失."),
        this);
    hint->setWordWrap(true);
    hint->setMinimumWidth(260);
    auto *backup = new QPushButton(QStringLiteral("备份退出"), this);
    backup->setObjectName(QStringLiteral("btnBackup"));
    auto *direct = new QPushButton(QStringLiteral("直接退出"), this);
    direct->setObjectName(QStringLiteral("btnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(backup);
    buttons->addWidget(direct);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // Enter in the dialog starts the backup rather than a direct exit.
    backup->setDefault(true);
    connect(backup, &QPushButton::clicked, this, &ExitBackupDialog::backUpAndExit);
    connect(direct, &QPushButton::clicked, this, &QDialog::reject);
}

QString ExitBackupDialog::presetName()
{
    // Today's date as yyyy-MM-dd follows the text, with no extension; backupFileFor adds ".bak"
    // later.
    return QStringLiteral("数据备份") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ExitBackupDialog::backupFileFor(const QString &chosen)
{
    // The suffix test ignores case. "x.BAK" is kept as it is, while "x" becomes "x.bak" and
    // "x.bak.txt" becomes "x.bak.txt.bak".
    return chosen.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive) ? chosen
                                                                       : chosen + QStringLiteral(".bak");
}

void ExitBackupDialog::writeBackup(Service &service, const QString &file)
{
    const QByteArray snapshot = service.backupSnapshot();
    QSaveFile out(file);
    // Short-circuit order: a failed open skips the write, a short write skips the commit, and an
    // uncommitted QSaveFile discards its temporary file, so the target is left untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(snapshot) != snapshot.size() || !out.commit())
        throw std::runtime_error(QStringLiteral("备份文件“%1”写入失败：%2")
                                     .arg(QDir::toNativeSeparators(file), out.errorString())
                                     .toStdString());
}

void ExitBackupDialog::backUpAndExit()
{
    QFileDialog chooser(this, QStringLiteral("备份数据"), m_dataFolder, QStringLiteral("备份文件 (*.bak)"));
    chooser.setObjectName(QStringLiteral("SaveDialog1"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.selectFile(presetName());
    // Cancelling the file choice still backs up, under the preset name in the data folder.
    QString chosen = QDir(m_dataFolder).filePath(presetName());
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        chosen = chooser.selectedFiles().first();
    const QString file = backupFileFor(chosen);
    try {
        // The busy cursor lives inside the try, so its destructor runs during unwinding before the
        // error box appears.
        BusyCursor busy;
        writeBackup(m_service, file);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return; // the dialog stays open: the user may try another name or leave without a copy
    }
    // m_written is set only after a successful write, so writtenFile() stays empty after a direct
    // exit.
    m_written = file;
    accept();
}

} // namespace jxc::app
