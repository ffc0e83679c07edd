/*
 * Sends a laid-out page list either to a workstation printer or to a PDF file. Both paths set a
 * QPrinter's paper from the page list in setUpPaper and then draw every page in paintAll. The PDF
 * path draws into a temporary file beside the target, mends the file's text maps, and renames it
 * over the target. The printer picked in the setup dialog lives in a function-local static for the
 * run, and currentPrinter falls back to the system default when that name is gone. Every failure
 * is thrown as std::runtime_error with a Chinese message through fail.
 */
#include "printing/PrintOutput.h"

#include "printing/PagePainter.h"
#include "printing/Paper.h"
#include "printing/PrintHost.h"
#include "printing/PdfText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <stdexcept>

namespace jxc::printing::output {

namespace {

// The printer picked in the setup dialog for the rest of the run; being a function-local static,
// it starts empty and is built on first use.
QString &chosenPrinter()
{
    static QString name;
    return name;
}

// Every failure in this file goes through here, so callers only ever catch std::runtime_error
// carrying the message as UTF-8 bytes.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The page list's paper on a printer: full page, margins drawn by the layout.
void setUpPaper(QPrinter &printer, const ReportPages &pages)
{
    const QPageSize size = paper::pageSize(pages.paperName, pages.paperMm);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, pages.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(pages.name);
}

void paintAll(QPrinter &printer, const ReportPages &pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        fail(QStringLiteral("无法开始打印: 打印机 %1 不可用.").arg(printer.printerName()));
    // After this scaling, paintPage draws in report pixels whatever the printer's resolution.
    scaleToReportPixels(painter, printer.resolution());
    for (int i = 0; i < pages.pageCount(); ++i) {
        // A new page is started only between pages, because the first page already exists once
        // begin succeeds; calling it first would print a blank leading sheet.
        if (i > 0 && !printer.newPage())
            fail(QStringLiteral("打印第 %1 页时出错.").arg(i + 1));
        paintPage(pages, i, painter);
    }
    // end finishes the job or file, and false means the output was not completed.
    if (!painter.end())
        fail(QStringLiteral("打印没有完成."));
}

// Copying and searching the file gives the printed text back.
void mendText(const QString &path)
{
    QFile file(path);
    // Opened read-write because the mended bytes go back into the same file.
    if (!file.open(QIODevice::ReadWrite))
        fail(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
    QByteArray pdf = file.readAll();
    // The file is rewritten only when mendToUnicodeMaps returns a positive count; a failed seek or
    // a short write is reported as a failure.
    if (pdftext::mendToUnicodeMaps(pdf) > 0 && (!file.seek(0) || file.write(pdf) != pdf.size()))
        fail(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
}

} // namespace

QStringList printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString currentPrinter()
{
    // The remembered name counts only while it is still among the available printers; otherwise
    // the system default is used, which is empty when none is set.
    if (!chosenPrinter().isEmpty() && printerNames().contains(chosenPrinter()))
        return chosenPrinter();
    return QPrinterInfo::defaultPrinterName();
}

void setCurrentPrinter(const QString &name)
{
    chosenPrinter() = name;
}

QStringList printerChoices()
{
    // The PDF entry comes last, so its index equals the number of printers.
    return printerNames() << pdfEntry();
}

void print(const ReportPages &pages, const QString &printerName, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // isValid is false when the name matches no installed printer.
    if (!printer.isValid())
        fail(QStringLiteral("打印机 %1 不可用.").arg(printerName));
    setUpPaper(printer, pages);
    // Copies are clamped to 1..100: 0 becomes 1 and 250 becomes 100.
    printer.setCopyCount(qBound(1, copies, 100));
    paintAll(printer, pages);
}

void writePdf(const ReportPages &pages, const QString &path)
{
    const QFileInfo target(path);
    // The temporary lies in the target's own folder so the final rename stays on one file system;
    // QTemporaryFile replaces XXXXXX with unique characters.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".jxc-pdf-XXXXXX")));
    if (!temporary.open())
        fail(QStringLiteral("无法写入文件 %1: %2").arg(path, temporary.errorString()));
    // Closed so that QPrinter can open it by name; the QTemporaryFile object still owns the file
    // and deletes it when it goes out of scope, unless auto-remove is turned off.
    temporary.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temporary.fileName());
        printer.setCreator(QStringLiteral("JXC"));
        setUpPaper(printer, pages);
        paintAll(printer, pages);
    }
    mendText(temporary.fileName());
    // Widens the temporary file's owner-only permissions to owner read-write plus read for group
    // and others.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so the message can go out
    // through fail.
    std::filesystem::rename(temporary.fileName().toStdString(), target.absoluteFilePath().toStdString(), error);
    if (error)
        fail(QStringLiteral("无法写入文件 %1: %2").arg(path, QString::fromStdString(error.message())));
    // Only reached after a successful rename; any earlier throw leaves the temporary to be deleted
    // by its destructor.
    temporary.setAutoRemove(false);
}

QString proposedPdfName(const QString &layoutName, const QDate &today)
{
    // The date is written as zero-padded year-month-day, so proposed names of one layout sort by
    // date.
    return layoutName + u' ' + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

} // namespace jxc::printing::output

namespace jxc::printing {

void printerSetup(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString current = output::currentPrinter();
    // Empty when the system has no default printer; QPrinter then keeps its own choice.
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    // Cancelling, or choosing PDF output in the dialog, leaves the remembered printer unchanged.
    if (dialog.exec() == QDialog::Accepted && printer.outputFormat() == QPrinter::NativeFormat)
        output::setCurrentPrinter(printer.printerName());
}

} // namespace jxc::printing
