/*
 * Restores the database from a backup file chosen by the user. The constructor asks the server,
 * through restoreCalls, for the database file to show. Start reads the backup and streams it
 * between beginRestore and finishRestore in pieces of AdminCalls::kRestorePieceBytes, moving the
 * progress bar as it goes. On success the program ends through ErrorHandler::endProgram. Any
 * std::exception from opening, reading or sending is shown as a warning with its text.
 * restoreCalls throws a Refused ServiceError when the service has no admin calls, so both the
 * constructor and Start go through it.
 */
#include "admin/TDatareForm.h"

#include "admin/TDataBakform.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "server/api/AdminCalls.h"
#include "widgets/BusyCursor.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace jxc::admin {

namespace {

AdminCalls &restoreCalls(data::TData &data)
{
    AdminCalls *calls = adminCalls(data.service());
    // It throws instead of returning null, so callers report a message rather than check a
    // pointer.
    if (!calls)
        throw ServiceError(QStringLiteral("此服务器不能还原数据库"), ServiceError::Refused);
    return *calls;
}

QLineEdit *pathBox(QWidget *parent, const char *name, const QString &label)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    box->setMinimumWidth(360);
    return box;
}

} // namespace

TDatareForm::TDatareForm(data::TData *data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("DatareForm"));
    setWindowTitle(QStringLiteral("数据库还原"));
    setAccessibleName(QStringLiteral("数据库还原"));
    setModal(true);
    edtDatabase = pathBox(this, "edtDatabase", QStringLiteral("还原到："));
    edtDatabase->setReadOnly(true);
    try {
        edtDatabase->setText(QDir::toNativeSeparators(restoreCalls(*m_data).databaseFile()));
    } catch (const std::exception &) {
        // Left empty: "开始还原" reports why the server will not restore.
    }
    edtBackup = pathBox(this, "edtBackup", QStringLiteral("待还原的备份文件："));
    btnBrowse = dialogButton(this, "btnBrowse", QStringLiteral("浏览"));
    btnStart = dialogButton(this, "btnStart", QStringLiteral("开始还原"));
    btnExit = dialogButton(this, "btnExit", QStringLiteral("退出还原"));
    ProgressBar1 = copyProgress(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("还原到："), this), 0, 0);
    grid->addWidget(edtDatabase, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("待还原的备份文件："), this), 1, 0);
    grid->addWidget(edtBackup, 1, 1);
    grid->addWidget(btnBrowse, 1, 2);
    grid->addWidget(ProgressBar1, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(btnBrowse, &QPushButton::clicked, this, &TDatareForm::btnBrowseClick);
    connect(btnStart, &QPushButton::clicked, this, &TDatareForm::btnStartClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TDatareForm::btnBrowseClick()
{
    QFileDialog chooser(this, QStringLiteral("数据库还原"), QFileInfo(edtBackup->text()).absolutePath());
    chooser.setObjectName(QStringLiteral("OpenDialog1"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // Only an existing file can be chosen.
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        edtBackup->setText(QDir::toNativeSeparators(chooser.selectedFiles().first()));
}

void TDatareForm::sendFile(const QString &file)
{
    QFile in(file);
    // The file is opened before the server is contacted, so an unopenable file fails before
    // beginRestore.
    if (!in.open(QIODevice::ReadOnly))
        throw ServiceError(QStringLiteral("无法打开备份文件“%1”：%2").arg(file, in.errorString()));
    AdminCalls &calls = restoreCalls(*m_data);
    calls.beginRestore();
    // The divisor is at least 1, so an empty file divides by no zero. For such a file the loop
    // does not run. Example: a 250-byte file sent in 100-byte pieces sets the bar to 40, 80, 100.
    const qint64 size = std::max<qint64>(in.size(), 1);
    qint64 sent = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(AdminCalls::kRestorePieceBytes);
        if (piece.isEmpty() && in.error() != QFileDevice::NoError)
            throw ServiceError(QStringLiteral("无法读取备份文件：%1").arg(in.errorString()));
        calls.sendRestorePiece(piece);
        sent += piece.size();
        ProgressBar1->setValue(int(sent * 100 / size));
        // The loop runs without returning to the event loop, so the bar is repainted explicitly.
        ProgressBar1->repaint();
    }
    // The busy cursor covers only finishRestore, because during sending the bar shows progress.
    BusyCursor busy;
    calls.finishRestore();
}

void TDatareForm::btnStartClick()
{
    ProgressBar1->setValue(0);
    try {
        // Spaces are trimmed and separators converted back before opening.
        sendFile(QDir::fromNativeSeparators(edtBackup->text().trimmed()));
    } catch (const std::exception &e) {
        ProgressBar1->setValue(0);
        MessageBox::show(this, {productCaption(), QStringLiteral("数据库还原失败！\n") + QString::fromUtf8(e.what()),
                                MessageBox::Warning});
        return;
    }
    ProgressBar1->setValue(100);
    MessageBox::information(this, QStringLiteral("数据库还原完成，请重新登录本软件！"), productCaption());
    // Ends the program after the message, since a restored database needs a fresh login.
    ErrorHandler::endProgram();
}

} // namespace jxc::admin

JXC_REGISTER_FORMS(adminRestore)
{
    jxc::app::FormRegistry::instance().add<jxc::admin::TDatareForm>(
        QStringLiteral("TDatareForm"), [](const jxc::app::FormContext &c) {
            return new jxc::admin::TDatareForm(c.data, c.parent);
        });
}
