#pragma once
// What the forms that print call, and what they offer the print designer.
//
// Printing a grid (LoadPrintForm of the list, document and report bases):
//
//     printing::showPrintDialog(this, grid, grid->dataSet(), previewMode);
//
// runs the print dialog "资料打印" for this one request: the owner form's
// component name keys its layouts (Report/<form>_<layout>.ini) and its default
// layout (System/DefRpt.ini), its caption seeds new layouts; previewMode 1 asks
// for a preview, 0 for printing (a default layout is then previewed at once).
// The dialog previews, prints or writes a PDF by itself; nothing comes back.
//
// Items of the owner form ("增加系统资料" in the designer): a form that has
// values worth printing in a text area implements PrintItemOwner. The summary
// report base offers "统计范围" (its range label); the document list base the
// current row of each grid before the printed one; the document form base its
// header's current row. fieldItems() turns a dataset's row into such items.

#include <QList>
#include <QString>

class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::printing {

// One entry of the system item menu: "[caption]" in a text area prints value,
// padded or cut to width bytes (GBK) where it stands.
struct PrintItem {
    QString caption;
    QString value;
    int width = 0;
    bool separator = false;
    bool operator==(const PrintItem &) const = default;
};

class PrintItemOwner {
public:
    virtual ~PrintItemOwner() = default;
    // The owner's items for printing this grid, in menu order.
    virtual QList<PrintItem> printItems(const DBGrid *printGrid) const = 0;
};

// The current row of a dataset as items: every visible field with Tag 0, its
// display label as caption, its value (numbers in the field's display format,
// other values as text) and its display width.
QList<PrintItem> fieldItems(const data::DataSet &dataSet);

// The print dialog for one request, modal; see above.
void showPrintDialog(QWidget *ownerForm, DBGrid *printGrid, data::DataSet *printDataSet, int previewMode);

// "打印设置(&S)" (aPrinterSetup of the list forms): the printer set-up dialog.
// The printer chosen there is the one the print dialog preselects for the
// rest of the run.
void printerSetup(QWidget *parent);

} // namespace jxc::printing
