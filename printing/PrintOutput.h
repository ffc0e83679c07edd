#pragma once
// Where a page list goes: a printer of the workstation (CUPS), or a PDF file.

#include "printing/ReportPages.h"

#include <QString>
#include <QStringList>

namespace jxc::printing::output {

// The entry of the printer list that writes a PDF file instead.
inline QString pdfEntry() { return QStringLiteral("PDF 文件"); }

// The printers by name.
QStringList printerNames();
// The printer chosen in "打印设置(&S)" during this run, else the system's default.
QString currentPrinter();
void setCurrentPrinter(const QString &name);
// The printer list of the print dialog: the printers, then pdfEntry().
QStringList printerChoices();

// Prints every page on the printer. Throws std::runtime_error with a Chinese
// message when the printer refuses.
void print(const ReportPages &pages, const QString &printerName, int copies);

// Writes every page to a PDF file with fonts embedded and the layout's name as
// its title, through a temporary file renamed at the end: a failure leaves no
// half file. Throws std::runtime_error with a Chinese message.
void writePdf(const ReportPages &pages, const QString &path);

// The file name proposed for a PDF: layout name, a blank, the date, ".pdf".
QString proposedPdfName(const QString &layoutName, const QDate &today);

} // namespace jxc::printing::output
