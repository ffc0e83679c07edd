/*
 * Backs up the database to a file the user picks, and supplies the caption, button and progress
 * bar that the restore dialog shares. The path field is read-only and changes only through Browse
 * or setBackupFile. It is shown with native separators and converted back whenever it is used.
 * Start passes the path to ExitBackupDialog::writeBackup under a busy cursor. Here the bar only
 * ever shows 0 or 100. The dialog is registered under "TDataBakform".
 */
#include "admin/TDataBakform.h"

#include "app/ExitBackupDialog.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "widgets/BusyCursor.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::admin {

QString productCaption()
{
    return QStringLiteral("JXC 进销存管理系统");
}

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    return b;
}

QProgressBar *copyProgress(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setAccessibleName(QStringLiteral("进度"));
    // A range of 0..100 makes values percents. The restore dialog sets sent*100/size into it.
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

TDataBakform::TDataBakform(data::TData *data, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("DataBakform"));
    setWindowTitle(QStringLiteral("数据库备份"));
    setAccessibleName(QStringLiteral("数据库备份"));
    // The default is data.bak inside the data folder.
    edtPath = new QLineEdit(QDir(dataFolder).filePath(QStringLiteral("data.bak")), this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtPath->setAccessibleName(QStringLiteral("备份路径："));
    edtPath->setReadOnly(true);
    edtPath->setMinimumWidth(360);
    btnBrowse = dialogButton(this, "btnBrowse", QStringLiteral("浏览"));
    btnStart = dialogButton(this, "btnStart", QStringLiteral("开始备份"));
    btnExit = dialogButton(this, "btnExit", QStringLiteral("退出备份"));
    ProgressBar1 = copyProgress(this);

    auto *path = new QHBoxLayout;
    path->addWidget(new QLabel(QStringLiteral("备份路径："), this));
    path->addWidget(edtPath, 1);
    path->addWidget(btnBrowse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(path);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(btnBrowse, &QPushButton::clicked, this, &TDataBakform::btnBrowseClick);
    connect(btnStart, &QPushButton::clicked, this, &TDataBakform::btnStartClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TDataBakform::setBackupFile(const QString &file)
{
    edtPath->setText(QDir::toNativeSeparators(file));
}

QString TDataBakform::backupFile() const
{
    return QDir::fromNativeSeparators(edtPath->text());
}

void TDataBakform::btnBrowseClick()
{
    // The chooser opens in the folder of the current path and proposes its file name.
    QFileDialog chooser(this, QStringLiteral("数据库备份"), QFileInfo(backupFile()).absolutePath());
    chooser.setObjectName(QStringLiteral("OpenDialog1"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // Overwriting an existing backup is the usual case, so the chooser asks nothing.
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    // Save mode accepts a file that does not exist yet.
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.selectFile(QFileInfo(backupFile()).fileName());
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        setBackupFile(chooser.selectedFiles().first());
}

void TDataBakform::btnStartClick()
{
    // The bar is reset so that an earlier 100 does not linger.
    ProgressBar1->setValue(0);
    try {
        // The BusyCursor is scoped inside the try. It is gone before either message box appears.
        BusyCursor busy;
        app::ExitBackupDialog::writeBackup(m_data->service(), backupFile());
    } catch (const std::exception &e) {
        ProgressBar1->setValue(0);
        MessageBox::show(this, {productCaption(), QStringLiteral("数据库备份失败！\n") + QString::fromUtf8(e.what()),
                                MessageBox::Warning});
        return;
    }
    ProgressBar1->setValue(100);
    MessageBox::information(this, QStringLiteral("数据库备份完成！"), productCaption());
}

} // namespace jxc::admin

// The factory passes the data folder on, so the default path can be built.
JXC_REGISTER_FORMS(adminBackup)
{
    jxc::app::FormRegistry::instance().add<jxc::admin::TDataBakform>(
        QStringLiteral("TDataBakform"), [](const jxc::app::FormContext &c) {
            return new jxc::admin::TDataBakform(c.data, c.dataFolder, c.parent);
        });
}
