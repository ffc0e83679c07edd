/*
 * Runs the print dialog for one request as a stacked widget: a list page of the owner form's
 * stored layouts, and a designer page with the table, columns and paper tabs beside a miniature
 * page. The first show resolves the folders, fills the printer and default-layout choices, shows
 * the initial layout in the controls and lists the layout files. List commands build a file path
 * from the report folder, the owner form's object name and the selected name, then load that file
 * into the controls. RenderReport reads the layout back from the controls, runs TrptSetPrint over
 * the data set rows, and sends the pages to the preview, a printer or a PDF file. Every close
 * writes the chosen default layout.
 */
#include "printing/TfrmSetPrint.h"

#include "app/AppTitle.h"
#include "app/CurrentUser.h"
#include "app/MainFrame.h"
#include "data/DataSet.h"
#include "printing/ColumnsTab.h"
#include "printing/DataSetRows.h"
#include "printing/DesignerControls.h"
#include "printing/InitialLayout.h"
#include "printing/LayoutBinding.h"
#include "printing/LayoutFile.h"
#include "printing/MiniaturePage.h"
#include "printing/PaperTab.h"
#include "printing/PrintOutput.h"
#include "printing/ReportFiles.h"
#include "printing/SystemItems.h"
#include "printing/TableTab.h"
#include "printing/TfrmPreview.h"
#include "printing/TrptSetPrint.h"
#include "server/net/DataFolder.h"
#include "tools/TfrmInputString.h"
#include "widgets/BusyCursor.h"
#include "widgets/ChineseFonts.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"
#include "widgets/ScreenPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace jxc::printing {

namespace {

// Used as the list page's window title and as the title of warnings and errors raised while
// rendering or writing output.
const QString kCaption = QStringLiteral("资料打印");

// A function-local static, so one responder is shared by every dialog. While it is empty,
// showPreview opens a TfrmPreview window.
std::function<void(TfrmSetPrint &, const ReportPages &)> &previewResponder()
{
    static std::function<void(TfrmSetPrint &, const ReportPages &)> r;
    return r;
}

// While this is empty, writePdf asks with QFileDialog. An empty path returned by either source
// cancels the write.
std::function<QString(const QString &)> &pdfFileResponder()
{
    static std::function<QString(const QString &)> r;
    return r;
}

// Only used when the caller left ProgramFolder empty. The main frame's data folder is preferred
// when a main frame instance exists; otherwise jxc::dataFolder() is used.
QString defaultProgramFolder()
{
    if (app::TfrmComMain *frame = app::TfrmComMain::instance())
        return frame->dataFolder();
    return jxc::dataFolder();
}

} // namespace

void TfrmSetPrint::setPreviewResponder(std::function<void(TfrmSetPrint &, const ReportPages &)> responder)
{
    previewResponder() = std::move(responder);
}

void TfrmSetPrint::setPdfFileResponder(std::function<QString(const QString &)> responder)
{
    pdfFileResponder() = std::move(responder);
}

// Both pages are built here, with the list at stack index 0 and the designer at index 1. Folders
// and lists wait for the first show, because the caller sets OwnerForm, PrintGrid and PrintDataSet
// after construction.
TfrmSetPrint::TfrmSetPrint(QWidget *parent) : QDialog(parent)
{
    fonts::installChineseSubstitutes();
    setObjectName(QStringLiteral("frmSetPrint"));
    setWindowTitle(kCaption);
    m_pages = new QStackedWidget(this);
    // listPage must run before designerPage, because designerPage connects m_copies, which
    // listPage creates.
    m_list = listPage();
    m_designer = designerPage();
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_designer);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages);
}

TfrmSetPrint::~TfrmSetPrint() = default;

// ---------------------------------------------------------------- the pages

QWidget *TfrmSetPrint::listPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsList"));
    m_rptList = new QListWidget(page);
    m_rptList->setObjectName(QStringLiteral("RptList"));
    m_rptList->setAccessibleName(QStringLiteral("报表列表"));
    m_preview = controls::pushButton(QStringLiteral("btnPreview"), QStringLiteral("预览(&V)"), page);
    m_print = controls::pushButton(QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"), page);
    m_new = controls::pushButton(QStringLiteral("btnNew"), QStringLiteral("新增(&A)"), page);
    m_set = controls::pushButton(QStringLiteral("btnSet"), QStringLiteral("设置(&S)"), page);
    m_saveAs = controls::pushButton(QStringLiteral("btnSaveAs"), QStringLiteral("另存为 "), page);
    m_delete = controls::pushButton(QStringLiteral("btnDelete"), QStringLiteral("删除(&D)"), page);
    m_close = controls::pushButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), page);

    auto *group = new QGroupBox(page);
    auto *form = new QGridLayout(group);
    m_printer = new QComboBox(group);
    m_printer->setObjectName(QStringLiteral("cbDyj"));
    m_default = new QComboBox(group);
    m_default->setObjectName(QStringLiteral("cbRpt"));
    m_copies = new QSpinBox(group);
    m_copies->setObjectName(QStringLiteral("edtCopies"));
    // The copy count is kept between 1 and 100 and is passed unchanged to output::print.
    m_copies->setRange(1, 100);
    // Each row puts its label in column 0 and its field in column 1; stretching column 1 lets the
    // fields take the spare width.
    const std::pair<QString, QWidget *> rows[] = {{QStringLiteral("打印机:"), m_printer},
                                                  {QStringLiteral("默认报表:"), m_default},
                                                  {QStringLiteral("份数:"), m_copies}};
    int r = 0;
    for (const auto &[caption, field] : rows) {
        form->addWidget(controls::label(caption, field, group), r, 0);
        form->addWidget(field, r++, 1);
    }
    form->setColumnStretch(1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_preview, m_print, m_new, m_set, m_saveAs, m_delete, m_close})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_rptList, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    layout->addWidget(group);

    // Preview passes 1 and Print passes 0; previewOrPrint forwards the value to RenderReport.
    connect(m_preview, &QPushButton::clicked, this, [this] { previewOrPrint(1); });
    connect(m_print, &QPushButton::clicked, this, [this] { previewOrPrint(0); });
    connect(m_new, &QPushButton::clicked, this, &TfrmSetPrint::newLayout);
    connect(m_set, &QPushButton::clicked, this, &TfrmSetPrint::designLayout);
    connect(m_saveAs, &QPushButton::clicked, this, &TfrmSetPrint::saveLayoutAs);
    connect(m_delete, &QPushButton::clicked, this, &TfrmSetPrint::deleteLayout);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click previews only when the request asked for a preview (PreviewMode 1);
    // PreviewMode 0, or any other value, prints.
    connect(m_rptList, &QListWidget::itemDoubleClicked, this, [this] { previewOrPrint(PreviewMode == 1 ? 1 : 0); });
    return page;
}

QWidget *TfrmSetPrint::designerPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDesign"));
    m_tabs = new QTabWidget(page);
    m_tabs->setObjectName(QStringLiteral("pcDesign"));
    // The tab order matters: index 0 is the table tab, which firstShow and showDesigner select.
    m_table = new TableTab(m_tabs);
    m_columns = new ColumnsTab(m_tabs);
    m_paper = new PaperTab(m_tabs);
    m_tabs->addTab(m_table, QStringLiteral("表格"));
    m_tabs->addTab(m_columns, QStringLiteral("栏目"));
    m_tabs->addTab(m_paper, QStringLiteral("纸张及页码"));

    auto *previewGroup = new QGroupBox(QStringLiteral("预览"), page);
    m_miniature = new MiniaturePage(previewGroup);
    auto *previewLayout = new QVBoxLayout(previewGroup);
    previewLayout->addWidget(m_miniature);
    auto *save = controls::pushButton(QStringLiteral("btnSave"), QStringLiteral("保存(&S)"), page);
    auto *reset = controls::pushButton(QStringLiteral("btnReset"), QStringLiteral("初始化 "), page);
    auto *cancel = controls::pushButton(QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), page);
    auto *preview = controls::pushButton(QStringLiteral("btnDesignPreview"), QStringLiteral("预览(&V)"), page);
    auto *side = new QVBoxLayout;
    side->addWidget(previewGroup);
    side->addStretch();
    for (QPushButton *b : {save, reset, cancel, preview})
        side->addWidget(b);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(side);

    connect(save, &QPushButton::clicked, this, &TfrmSetPrint::saveDesign);
    connect(reset, &QPushButton::clicked, this, &TfrmSetPrint::resetDesign);
    connect(cancel, &QPushButton::clicked, this, &TfrmSetPrint::showListPage);
    // This previews what is on screen without saving it, because RenderReport takes its settings
    // from layout(), which reads the controls.
    connect(preview, &QPushButton::clicked, this, [this] { RenderReport(1); });

    // The miniature follows every change and points at the open tab.
    connect(m_table, &TableTab::changed, this, &TfrmSetPrint::updateMiniature);
    connect(m_columns, &ColumnsTab::changed, this, &TfrmSetPrint::updateMiniature);
    connect(m_paper, &PaperTab::changed, this, &TfrmSetPrint::updateMiniature);
    connect(m_copies, &QSpinBox::valueChanged, this, &TfrmSetPrint::updateMiniature);
    // On the table tab, the inner tab index, clamped to 0..6, picks a strip; for example, inner
    // tab 3 points at Body. The paper tab points at the whole page, and the columns tab shows no
    // pointer.
    const auto point = [this] {
        static const int stripOfTableTab[] = {MiniaturePage::PageHeader, MiniaturePage::Title,
                                              MiniaturePage::TableHead,  MiniaturePage::Body,
                                              MiniaturePage::Total,      MiniaturePage::TableFoot,
                                              MiniaturePage::PageFoot};
        if (m_tabs->currentWidget() == m_table)
            m_miniature->setPointer(stripOfTableTab[qBound(0, m_table->currentIndex(), 6)]);
        else
            m_miniature->setPointer(m_tabs->currentWidget() == m_paper ? MiniaturePage::kWholePage
                                                                        : MiniaturePage::kNoPointer);
    };
    // The pointer is recomputed when either the outer tabs or the table tab's own tabs change.
    connect(m_tabs, &QTabWidget::currentChanged, this, point);
    connect(m_table, &QTabWidget::currentChanged, this, point);
    // This is the reverse mapping: a clicked strip index picks an openArea index, so strips 3 and
    // 4 both open area 5. The outer tab is switched to the table first, so the opened area is
    // visible.
    connect(m_miniature, &MiniaturePage::stripClicked, this, [this](int strip) {
        static const int tabOfStrip[] = {0, 1, 2, 5, 5, 6, 3, 4}; // TableTab::openArea indexes
        m_tabs->setCurrentWidget(m_table);
        m_table->openArea(tabOfStrip[strip]);
    });
    connect(m_miniature, &MiniaturePage::pageClicked, this, [this] { m_tabs->setCurrentWidget(m_paper); });
    // edtLmsl is looked up by name among this dialog's descendants, which include the tabs once
    // they are created above. Each value change reruns the margin rule.
    connect(findChild<QSpinBox *>(QStringLiteral("edtLmsl")), &QSpinBox::valueChanged, this,
            &TfrmSetPrint::applyAutoMarginRule);
    // Each area reads m_items when the callback is called, so items rebuilt later by BuildItemMenu
    // are seen without reconnecting.
    for (RichAreaEditor *area : m_table->areas())
        area->items = [this] { return m_items; };
    return page;
}

// ---------------------------------------------------------------- showing

void TfrmSetPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown makes firstShow run once per dialog, even if the dialog is hidden and shown again.
    if (m_shown)
        return;
    m_shown = true;
    firstShow();
}

void TfrmSetPrint::firstShow()
{
    {
        // The braces end the busy cursor before the deferred preview below is scheduled.
        BusyCursor busy;
        if (ProgramFolder.isEmpty())
            ProgramFolder = defaultProgramFolder();
        ReportFolder = reportfiles::reportFolder(ProgramFolder);
        // Blanks is a string of columnentry::kCaptionBytes spaces.
        Blanks = QString(columnentry::kCaptionBytes, u' ');
        m_printer->clear();
        m_printer->addItems(output::printerChoices());
        // When the current printer is not among the choices, findText returns -1 and the first
        // entry is selected.
        const int current = m_printer->findText(output::currentPrinter());
        m_printer->setCurrentIndex(current >= 0 ? current : 0);
        bindColumnWidths();
        m_tabs->setCurrentIndex(0);
        m_table->setCurrentIndex(0);
        BuildItemMenu();
        ResetLayout();
        (PreviewMode == 1 ? m_preview : m_print)->setDefault(true);
        fillLayoutList(QString());
        m_default->clear();
        // The empty first entry means "no default layout", so index 0 is "none" and the code below
        // tests currentIndex() > 0.
        m_default->addItem(QString());
        m_default->addItems(reportfiles::layoutNames(ReportFolder, OwnerForm ? OwnerForm->objectName() : QString()));
        m_defaultAtShow = reportfiles::defaultLayout(ProgramFolder, OwnerForm ? OwnerForm->objectName() : QString());
        // A stored default that is no longer listed (findText gives -1) falls back to the empty
        // entry.
        m_default->setCurrentIndex(qMax(0, m_default->findText(m_defaultAtShow)));
        showListPage();
    }
    // Printing with a default layout previews it at once; the list page is there afterwards.
    if (PreviewMode == 0 && m_default->currentIndex() > 0) {
        const QString name = m_default->currentText();
        QTimer::singleShot(0, this, [this, name] {
            const QList<QListWidgetItem *> found = m_rptList->findItems(name, Qt::MatchExactly);
            if (!found.isEmpty())
                m_rptList->setCurrentItem(found.first());
            previewOrPrint(1);
        });
    }
}

// The list is rebuilt from the files in ReportFolder. Selection goes to the exact name when it is
// found, otherwise to the first row, otherwise to nothing, and the button states follow.
void TfrmSetPrint::fillLayoutList(const QString &select)
{
    m_rptList->clear();
    m_rptList->addItems(reportfiles::layoutNames(ReportFolder, OwnerForm ? OwnerForm->objectName() : QString()));
    const QList<QListWidgetItem *> found = m_rptList->findItems(select, Qt::MatchExactly);
    if (!found.isEmpty())
        m_rptList->setCurrentItem(found.first());
    else if (m_rptList->count() > 0)
        m_rptList->setCurrentRow(0);
    setButtons();
}

void TfrmSetPrint::setButtons()
{
    // An empty list disables every command that needs a selected layout, leaving New enabled and
    // giving it focus; otherwise the list takes focus.
    const bool any = m_rptList->count() > 0;
    for (QPushButton *b : {m_preview, m_print, m_set, m_saveAs, m_delete})
        b->setEnabled(any);
    (any ? static_cast<QWidget *>(m_rptList) : m_new)->setFocus();
}

void TfrmSetPrint::switchPage(QWidget *page)
{
    m_pages->setCurrentWidget(page);
    // The list page is sized 520×380 and the designer 980×640. Horizontal centring happens only
    // while the dialog is visible.
    const int width = page == m_list ? 520 : 980;
    resize(width, page == m_list ? 380 : 640);
    if (isVisible())
        placement::centreHorizontally(this);
}

void TfrmSetPrint::showListPage()
{
    // An open column-width panel is confirmed before leaving the designer, so its pending edits
    // are applied rather than left open.
    if (m_columns->widthPanelShown())
        m_columns->confirmWidthPanel();
    setWindowTitle(kCaption);
    switchPage(m_list);
    setButtons();
}

void TfrmSetPrint::showDesigner()
{
    // The title names the layout as layoutName() gives it, that is, without the owner-form prefix.
    setWindowTitle(QStringLiteral("打印设置 - [") + layoutName() + u']');
    switchPage(m_designer);
    m_tabs->setCurrentIndex(0);
    m_table->setCurrentIndex(0);
    m_table->areas().first()->editor()->setFocus();
    updateMiniature();
}

bool TfrmSetPrint::isDesigning() const
{
    return m_pages->currentWidget() == m_designer;
}

void TfrmSetPrint::keyPressEvent(QKeyEvent *event)
{
    // Only an unmodified Esc in the designer is handled here: the first press confirms an open
    // width panel, and the next returns to the list. On the list page, Esc falls through to
    // QDialog, which calls reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isDesigning()) {
        if (m_columns->widthPanelShown())
            m_columns->confirmWidthPanel();
        else
            showListPage();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSetPrint::reject()
{
    // In the designer, reject returns to the list page without saving; the edited settings remain
    // in the controls until the next load or reset.
    if (isDesigning()) {
        showListPage();
        return;
    }
    QDialog::reject();
}

void TfrmSetPrint::done(int result)
{
    // The default layout is written at every close.
    if (OwnerForm && !ProgramFolder.isEmpty()) {
        try {
            reportfiles::setDefaultLayout(ProgramFolder, OwnerForm->objectName(), m_default->currentText());
        } catch (...) {
            ErrorHandler::handle(std::current_exception());
        }
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- settings

PrintLayout TfrmSetPrint::layout() const
{
    PrintLayout l;
    readFromControls(this, l);
    // The grid name is stored with the layout so LoadLayout can rebind to that grid later.
    l.gridName = PrintGrid ? PrintGrid->objectName() : QString();
    return l;
}

QString TfrmSetPrint::layoutName() const
{
    // The "<owner object name>_" prefix is removed from the file's base name; for example, base
    // name "frmSale_Monthly" with owner frmSale gives "Monthly". Without an owner, the prefix is
    // just "_".
    const QString prefix = (OwnerForm ? OwnerForm->objectName() : QString()) + u'_';
    QString name = QFileInfo(LayoutFile).completeBaseName();
    return name.startsWith(prefix) ? name.mid(prefix.size()) : name;
}

LayoutContext TfrmSetPrint::layoutContext() const
{
    LayoutContext c;
    c.applicationTitle = app::applicationTitle();
    c.ownerCaption = OwnerForm ? OwnerForm->windowTitle() : QString();
    c.gridName = PrintGrid ? PrintGrid->objectName() : QString();
    // The column list comes from this user's saved column layout for the form and grid when that
    // file exists. Otherwise it comes from the grid's columns, or from the grid's default columns
    // when it has none.
    const QString intFile = reportfiles::columnLayoutFile(ProgramFolder, app::currentUser().ID,
                                                          OwnerForm ? OwnerForm->objectName() : QString(), c.gridName);
    if (QFile::exists(intFile))
        c.columns = columnlayout::load(intFile);
    else if (PrintGrid)
        c.columns = PrintGrid->columns().isEmpty() ? PrintGrid->defaultColumns() : PrintGrid->columns();
    // The field callbacks hold their own QPointer, so they return false once the data set has been
    // destroyed.
    QPointer<data::DataSet> ds = PrintDataSet;
    c.hasField = [ds](const QString &name) { return ds && ds->findField(name); };
    c.isNumeric = [ds](const QString &name) {
        const data::Field *f = ds ? ds->findField(name) : nullptr;
        return f && f->isNumeric();
    };
    return c;
}

void TfrmSetPrint::bindColumnWidths()
{
    DBGrid *widths = m_columns->columnWidths();
    // With no print grid, the width grid is left without a data source.
    widths->setDataSource(PrintGrid ? PrintGrid->dataSource() : nullptr);
}

void TfrmSetPrint::ResetLayout()
{
    // The initial layout for the current form, grid and data set is shown in the controls. The
    // column buttons, margin rule and miniature are then brought up to date from those controls.
    showInControls(initialLayout(layoutContext()), this);
    m_columns->showPrintedColumns();
    m_columns->updateButtons();
    applyAutoMarginRule();
    updateMiniature();
}

void TfrmSetPrint::LoadLayout(const QString &file)
{
    BusyCursor busy;
    for (RichAreaEditor *area : m_table->areas())
        area->setToolBarFrozen(true);
    PrintLayout loaded = layoutfile::load(file, initialLayout(layoutContext()));
    // A grid name stored in the file switches PrintGrid and PrintDataSet to that grid of the owner
    // form, but only when the grid exists and has a data set; otherwise the caller's grid stays in
    // use.
    if (!loaded.gridName.isEmpty() && OwnerForm) {
        if (auto *grid = OwnerForm->findChild<DBGrid *>(loaded.gridName); grid && grid->dataSet()) {
            PrintGrid = grid;
            PrintDataSet = grid->dataSet();
        }
    }
    // Fields the data set does not have are dropped from the loaded layout before it reaches the
    // controls.
    if (PrintDataSet)
        layoutfile::dropMissingFields(loaded, [this](const QString &f) {
            return PrintDataSet->findField(f) != nullptr;
        });
    // The width grid and, below, the item menu are rebuilt because the grid may have changed
    // above.
    bindColumnWidths();
    showInControls(loaded, this);
    m_columns->showPrintedColumns();
    m_columns->updateButtons();
    BuildItemMenu();
    applyAutoMarginRule();
    for (RichAreaEditor *area : m_table->areas())
        area->setToolBarFrozen(false);
    updateMiniature();
}

void TfrmSetPrint::SaveLayout(const QString &file)
{
    BusyCursor busy;
    // A path outside the report folder is refused with a warning, and nothing is written.
    if (!checkedPath(file, kCaption))
        return;
    // The report folder is created on the first save.
    QDir().mkpath(ReportFolder);
    layoutfile::save(file, layout());
}

void TfrmSetPrint::BuildItemMenu()
{
    // The items depend on the owner form, the grid, the current user's name and the current time,
    // so they are rebuilt whenever the grid may change.
    m_items = buildItemMenu(OwnerForm, PrintGrid, app::currentUser().uName, QDateTime::currentDateTime());
}

void TfrmSetPrint::applyAutoMarginRule()
{
    m_paper->applyAutoMarginRule(findChild<QSpinBox *>(QStringLiteral("edtLmsl"))->value());
    // edtLf is enabled only when edtLmsl is above 1; for example, 1 disables it and 2 enables it.
    findChild<QSpinBox *>(QStringLiteral("edtLf"))
        ->setEnabled(findChild<QSpinBox *>(QStringLiteral("edtLmsl"))->value() > 1);
    updateMiniature();
}

void TfrmSetPrint::updateMiniature()
{
    // This guards calls that arrive before designerPage has created the miniature.
    if (!m_miniature)
        return;
    PrintLayout l;
    readFromControls(this, l, false);
    m_miniature->showLayout(l);
}

// ---------------------------------------------------------------- list page

QString TfrmSetPrint::selectedName() const
{
    // An empty name means nothing is selected; each list command returns early on it.
    return m_rptList->currentItem() ? m_rptList->currentItem()->text() : QString();
}

bool TfrmSetPrint::checkedPath(const QString &path, const QString &title)
{
    if (reportfiles::isInsideFolder(path, ReportFolder))
        return true;
    MessageBox::warning(this, reportfiles::unsafeNameMessage(), title);
    return false;
}

void TfrmSetPrint::previewOrPrint(int preview)
{
    if (selectedName().isEmpty())
        return;
    const QString form = OwnerForm ? OwnerForm->objectName() : QString();
    // LayoutFile is set before loading, so layoutName() during rendering names this layout.
    LayoutFile = reportfiles::layoutFile(ReportFolder, form, selectedName());
    try {
        LoadLayout(LayoutFile);
        RenderReport(preview);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    m_rptList->setFocus();
}

QString TfrmSetPrint::askLayoutName(const QString &title, const QString &caption, const QString &proposed,
                                    const QString &duplicateMessage)
{
    // An empty answer cancels silently. A name that fails isSafeLayoutName, or that matches a
    // listed name exactly, is refused with the given message. Every refusal returns an empty
    // string.
    const QString name = tools::TfrmInputString::ask(this, caption, QStringLiteral("报表名称"), proposed);
    if (name.isEmpty())
        return {};
    if (!reportfiles::isSafeLayoutName(name)) {
        MessageBox::information(this, reportfiles::unsafeNameMessage(), title);
        return {};
    }
    if (!m_rptList->findItems(name, Qt::MatchExactly).isEmpty()) {
        MessageBox::information(this, duplicateMessage, title);
        return {};
    }
    return name;
}

void TfrmSetPrint::addToLists(const QString &name)
{
    // The new name is selected in the list and also added to the default choices, so it can become
    // the default.
    m_rptList->addItem(name);
    m_rptList->setCurrentRow(m_rptList->count() - 1);
    m_default->addItem(name);
}

void TfrmSetPrint::newLayout()
{
    const QString title = QStringLiteral("新增");
    const int count = m_rptList->count();
    // The proposal is the owner's title, plus the current count when the list is not empty; for
    // example, "Sales" with 2 layouts proposes "Sales2".
    const QString proposed = (OwnerForm ? OwnerForm->windowTitle() : QString()) + (count > 0 ? QString::number(count) : QString());
    const QString name = askLayoutName(title, title, proposed, QStringLiteral("此报表名称已存在, 请重新新增."));
    const QString file = reportfiles::layoutFile(ReportFolder, OwnerForm ? OwnerForm->objectName() : QString(), name);
    if (!name.isEmpty() && checkedPath(file, title)) {
        try {
            // A new layout is the initial layout, saved under the new file. LayoutFile is set
            // first, so a later design session edits this file.
            ResetLayout();
            LayoutFile = file;
            SaveLayout(file);
            addToLists(name);
        } catch (...) {
            ErrorHandler::handle(std::current_exception());
        }
    }
    // The buttons are refreshed on every path, including a cancelled name.
    setButtons();
}

void TfrmSetPrint::designLayout()
{
    if (selectedName().isEmpty())
        return;
    LayoutFile = reportfiles::layoutFile(ReportFolder, OwnerForm ? OwnerForm->objectName() : QString(), selectedName());
    try {
        LoadLayout(LayoutFile);
    } catch (...) {
        // When loading fails, the error is reported and the designer is not opened.
        ErrorHandler::handle(std::current_exception());
        return;
    }
    showDesigner();
}

void TfrmSetPrint::saveLayoutAs()
{
    const QString from = selectedName();
    const QString title = QStringLiteral("另存为");
    const QString name = from.isEmpty() ? QString()
                                        : askLayoutName(title, QStringLiteral("另存 ") + from + QStringLiteral(" 为"), from,
                                                        QStringLiteral("此报表名称已存在, 请重新另存."));
    const QString form = OwnerForm ? OwnerForm->objectName() : QString();
    const QString source = reportfiles::layoutFile(ReportFolder, form, from);
    const QString target = reportfiles::layoutFile(ReportFolder, form, name);
    // Both the source and target paths must lie in the report folder. The target is removed first
    // because QFile::copy does not overwrite an existing file.
    if (!name.isEmpty() && checkedPath(source, title) && checkedPath(target, title)) {
        // The stored file is copied, not the settings on screen.
        QFile::remove(target);
        if (QFile::copy(source, target))
            addToLists(name);
        else
            MessageBox::error(this, QStringLiteral("无法复制报表文件 %1.").arg(QFileInfo(source).fileName()), title);
    }
    setButtons();
}

void TfrmSetPrint::deleteLayout()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString title = QStringLiteral("资料删除");
    // No is the default answer. The `return setButtons();` form refreshes the buttons on each
    // early exit.
    if (MessageBox::question(this, QStringLiteral("确定要删除此份报表吗?"), title, MessageBox::Yes | MessageBox::No,
                             MessageBox::No)
        != MessageBox::Yes)
        return setButtons();
    const QString file = reportfiles::layoutFile(ReportFolder, OwnerForm ? OwnerForm->objectName() : QString(), name);
    if (!checkedPath(file, title))
        return setButtons();
    // A file that is already gone is still removed from the lists; only a failing removal of an
    // existing file stops the delete.
    if (QFile::exists(file) && !QFile::remove(file)) {
        MessageBox::error(this, QStringLiteral("无法删除报表文件 %1.").arg(QFileInfo(file).fileName()), title);
        return setButtons();
    }
    const int row = m_rptList->currentRow();
    delete m_rptList->takeItem(row);
    // If the deleted name was the chosen default, the choice falls back to the empty entry. The
    // index > 0 test keeps entry 0 and skips names not found (-1).
    const int inDefaults = m_default->findText(name);
    if (inDefaults == m_default->currentIndex())
        m_default->setCurrentIndex(0); // no default any more
    if (inDefaults > 0)
        m_default->removeItem(inDefaults);
    // Selection stays on the same row, or moves to the new last row when the last row was deleted.
    if (m_rptList->count() > 0)
        m_rptList->setCurrentRow(qMin(row, m_rptList->count() - 1));
    setButtons();
}

// ---------------------------------------------------------------- designer

void TfrmSetPrint::saveDesign()
{
    try {
        // The layout is written to LayoutFile, which designLayout set when the designer was
        // opened.
        SaveLayout(LayoutFile);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    MessageBox::information(this, QStringLiteral("已保存对此报表设置的修改。"), QStringLiteral("保存设置"));
}

void TfrmSetPrint::resetDesign()
{
    // Resetting only changes the controls; the file changes only when Save is pressed.
    if (MessageBox::question(this, QStringLiteral("确定初始化此份报表的设置吗?"), QStringLiteral("初始化"),
                             MessageBox::Yes | MessageBox::No, MessageBox::No)
        == MessageBox::Yes)
        ResetLayout();
}

// ---------------------------------------------------------------- rendering

void TfrmSetPrint::RenderReport(int preview)
{
    // No output is produced without both a data set and a grid.
    if (!PrintDataSet || !PrintGrid)
        return;
    if (m_columns->widthPanelShown())
        m_columns->confirmWidthPanel();
    for (RichAreaEditor *area : m_table->areas())
        area->setToolBarFrozen(true);
    // The guard unfreezes the toolbars on every exit, including the PageTooSmall return and any
    // exception passed on to the caller.
    const auto unfreeze = qScopeGuard([this] {
        for (RichAreaEditor *area : m_table->areas())
            area->setToolBarFrozen(false);
    });

    const PrintLayout settings = layout();
    // TotalFields is rebuilt from the ticked totals; for example, ticked totals on fields A and B
    // give "A;B;".
    TotalFields.clear();
    for (const TotalEntry &e : settings.totalList)
        if (e.checked)
            TotalFields += columnentry::fieldName(e.text) + u';';
    // Both measures use the width grid's font: the advance of a ten-character sample, and the
    // advance of "1234" rounded up to whole pixels.
    const QFontMetricsF screen(m_columns->columnWidths()->font());
    ScreenMeasures measures;
    measures.sampleWidth = screen.horizontalAdvance(QStringLiteral("一二三四五六七八九拾"));
    measures.serialWidth = int(std::ceil(screen.horizontalAdvance(QStringLiteral("1234"))));

    ReportPages pages;
    try {
        BusyCursor busy;
        DataSetRows rows(*PrintDataSet, PrintGrid);
        TrptSetPrint report(settings, measures, m_items, layoutName());
        pages = report.run(rows);
        // When automatic margins apply, the margins the report computed are written back,
        // truncated to int, into the page margin spin boxes.
        if (settings.autoMarginsApply()) {
            findChild<QSpinBox *>(QStringLiteral("edtPageLeft"))->setValue(int(report.marginLeft()));
            findChild<QSpinBox *>(QStringLiteral("edtPageRight"))->setValue(int(report.marginRight()));
        }
    } catch (const PageTooSmall &) {
        MessageBox::warning(this, PageTooSmall::message(), kCaption);
        return;
    }
    // A value of 1 previews; any other value prints.
    if (preview == 1)
        showPreview(pages);
    else
        printPages(pages);
}

void TfrmSetPrint::showPreview(const ReportPages &pages)
{
    if (previewResponder()) {
        previewResponder()(*this, pages);
        return;
    }
    TfrmPreview window(pages, this);
    // The lambdas hold pages by reference, which works because exec() blocks until the window
    // closes, while pages is still alive.
    window.OnPrint = [this, &pages] { printPages(pages); };
    window.OnPdf = [this, &pages] { writePdf(pages); };
    window.exec();
}

void TfrmSetPrint::printPages(const ReportPages &pages)
{
    // Choosing the PDF entry, or having no printer selected, writes a PDF instead.
    if (m_printer->currentText() == output::pdfEntry() || m_printer->currentIndex() < 0) {
        writePdf(pages);
        return;
    }
    try {
        BusyCursor busy;
        output::print(pages, m_printer->currentText(), m_copies->value());
    } catch (const std::exception &e) {
        // Only std::exception failures are shown, using their what() text.
        MessageBox::error(this, QString::fromStdString(e.what()), kCaption);
    }
}

void TfrmSetPrint::writePdf(const ReportPages &pages)
{
    // The proposed file name comes from the report's name and today's date. The fallback file
    // dialog starts in the home folder.
    const QString proposed = output::proposedPdfName(pages.name, QDate::currentDate());
    QString path;
    if (pdfFileResponder()) {
        path = pdfFileResponder()(proposed);
    } else {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为 PDF 文件"),
                                            QDir::home().filePath(proposed), QStringLiteral("PDF 文件 (*.pdf)"));
    }
    if (path.isEmpty())
        return;
    try {
        BusyCursor busy;
        output::writePdf(pages, path);
    } catch (const std::exception &e) {
        MessageBox::error(this, QString::fromStdString(e.what()), kCaption);
    }
}

// ---------------------------------------------------------------- the call

void showPrintDialog(QWidget *ownerForm, DBGrid *printGrid, data::DataSet *printDataSet, int previewMode)
{
    // The inputs are set before exec because the first show reads them. The dialog lives on the
    // stack, so it is freed when the call returns.
    TfrmSetPrint dialog(ownerForm);
    dialog.OwnerForm = ownerForm;
    dialog.PrintGrid = printGrid;
    dialog.PrintDataSet = printDataSet;
    dialog.PreviewMode = previewMode;
    dialog.exec();
}

} // namespace jxc::printing
