#pragma once
// TfrmSetPrint "资料打印": the print dialog of one print request. Its list page
// chooses, creates, copies and deletes the owner form's layouts and previews or
// prints one; its designer page edits a layout (tabs "表格", "栏目",
// "纸张及页码" and the miniature page). Created for each request and freed
// after it (showPrintDialog in PrintHost.h).

#include "printing/PrintHost.h"
#include "printing/PrintLayout.h"
#include "printing/ReportPages.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::printing {

class ColumnsTab;
class MiniaturePage;
class PaperTab;
class TableTab;
struct LayoutContext;

class TfrmSetPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetPrint(QWidget *parent = nullptr);
    ~TfrmSetPrint() override;

    // Inputs, set by the caller before showing.
    QPointer<QWidget> OwnerForm;
    QPointer<DBGrid> PrintGrid;
    QPointer<data::DataSet> PrintDataSet;
    int PreviewMode = 0; // 1: the user asked for a preview
    // The program folder holding Report/, System/ and Column/; the
    // workstation's data folder unless set.
    QString ProgramFolder;

    // Working state.
    QString ReportFolder; // ProgramFolder + "Report/"
    QString LayoutFile;   // the layout being designed, previewed or printed
    QString TotalFields;  // the ticked total columns' field names, each followed by ";"
    QString Blanks;       // 50 blanks

    void ResetLayout();
    void SaveLayout(const QString &file);
    void LoadLayout(const QString &file);
    void BuildItemMenu();
    // 1 previews, 0 prints (to the chosen printer, or a PDF file).
    void RenderReport(int preview);

    // The settings on screen.
    PrintLayout layout() const;
    QList<PrintItem> items() const { return m_items; }
    QString layoutName() const;
    bool isDesigning() const;

    // Test hooks: where a finished page list goes instead of the preview
    // window, the printer or the PDF file chooser.
    static void setPreviewResponder(std::function<void(TfrmSetPrint &, const ReportPages &)> responder);
    static void setPdfFileResponder(std::function<QString(const QString &proposed)> responder);

    // Esc and "关闭(&C)": the designer goes back to the list page, the list
    // page closes the dialog; every close writes the default layout.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *listPage();
    QWidget *designerPage();
    void firstShow();
    void fillLayoutList(const QString &select);
    void setButtons();
    void showListPage();
    void showDesigner();
    void switchPage(QWidget *page);
    void updateMiniature();
    void applyAutoMarginRule();
    LayoutContext layoutContext() const;
    void bindColumnWidths();

    // List page commands.
    void previewOrPrint(int preview);
    void newLayout();
    void designLayout();
    void saveLayoutAs();
    void deleteLayout();
    // A new layout's name; empty when none was given or it was refused (with a message).
    QString askLayoutName(const QString &title, const QString &caption, const QString &proposed,
                          const QString &duplicateMessage);
    void addToLists(const QString &name);
    // Designer commands.
    void saveDesign();
    void resetDesign();

    // Output of a page list.
    void showPreview(const ReportPages &pages);
    void printPages(const ReportPages &pages);
    void writePdf(const ReportPages &pages);
    bool checkedPath(const QString &path, const QString &title);
    QString selectedName() const;

    bool m_shown = false;
    QList<PrintItem> m_items;
    QString m_defaultAtShow;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_designer = nullptr;
    QListWidget *m_rptList = nullptr;
    QComboBox *m_printer = nullptr;
    QComboBox *m_default = nullptr;
    QSpinBox *m_copies = nullptr;
    QPushButton *m_preview = nullptr, *m_print = nullptr, *m_new = nullptr, *m_set = nullptr, *m_saveAs = nullptr,
                *m_delete = nullptr, *m_close = nullptr;
    QTabWidget *m_tabs = nullptr;
    TableTab *m_table = nullptr;
    ColumnsTab *m_columns = nullptr;
    PaperTab *m_paper = nullptr;
    MiniaturePage *m_miniature = nullptr;
};

} // namespace jxc::printing
