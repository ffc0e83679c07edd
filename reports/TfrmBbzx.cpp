/*
 * Builds the report centre window and keeps it in step with a report menu. On first show it takes
 * the main window's mnuBbGl menu unless one was set. fillTypes then lists that menu's offered
 * entries in the combo box, fillReports lists the chosen entry's submenu items, and showSample
 * shows the picture named after the current item. Every combo and list item carries its QAction,
 * so opening a report just triggers that action as the menu would.
 */
#include "reports/TfrmBbzx.h"

#include "app/MainFrame.h"
#include "masters/FormSupport.h"
#include "widgets/Components.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::reports {

namespace {

// Drops a trailing "(&" accelerator suffix and then any remaining ampersands: "选择报表类型(&L)" becomes
// "选择报表类型", and "&File" becomes "File".
QString withoutAccelerator(QString caption)
{
    const int at = caption.indexOf(QStringLiteral("(&"));
    if (at >= 0)
        caption.truncate(at);
    return caption.remove(QLatin1Char('&'));
}

// The sample pictures the centre carries, by the stem of their menu item.
const char *const kSamples[] = {"KhXsHz"};

} // namespace

QList<QAction *> offeredEntries(const QMenu *menu)
{
    QList<QAction *> out;
    if (!menu)
        return out;
    for (QAction *a : menu->actions()) {
        // Entries with a non-zero tag, plain "-" entries and any whose text contains 报表中心 are
        // skipped, so the centre never lists itself.
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || components::tag(a) != 0
            || a->text() == QStringLiteral("-") || a->text().contains(QStringLiteral("报表中心")))
            continue;
        out << a;
    }
    return out;
}

QList<ActionConfig> TfrmBbzx::actionTable()
{
    return {
        {QStringLiteral("aSelectType"), QStringLiteral("选择报表类型(&L)"), QKeySequence(Qt::CTRL | Qt::Key_L)},
        {QStringLiteral("aSelectReport"), QStringLiteral("选择报表(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {QStringLiteral("aOpen"), QStringLiteral("打开报表(&O)"), QKeySequence(Qt::Key_Return)},
        {QStringLiteral("aExit"), QStringLiteral("返回(&X)"), QKeySequence(Qt::Key_Escape)},
    };
}

TfrmBbzx::TfrmBbzx(const app::FormContext &context) : QWidget(context.parent)
{
    setObjectName(QStringLiteral("frmBbzx"));
    setWindowTitle(QStringLiteral("报表中心"));
    setAccessibleName(windowTitle());
    ActionList1 = new ActionList(this);
    for (const ActionConfig &config : actionTable())
        ActionList1->add(config);
    // Both Return and keypad Enter open the selected report.
    ActionList1->action(QStringLiteral("aOpen"))->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : ActionList1->actions()) {
        auto *b = new QToolButton(bar);
        b->setDefaultAction(a);
        // Buttons show the caption without its accelerator, while the shortcut stays on the
        // action.
        b->setText(withoutAccelerator(a->text()));
        b->setAccessibleName(b->text());
        // NoFocus keeps the keyboard on the combo box or list when a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
    }
    layout->addWidget(bar);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *typeCaption = new QLabel(QStringLiteral("报表类型"), this);
    cbxType = new QComboBox(this);
    cbxType->setObjectName(QStringLiteral("cbxType"));
    cbxType->setAccessibleName(typeCaption->text());
    auto *listCaption = new QLabel(QStringLiteral("报表名称"), this);
    lstReport = new QListWidget(this);
    lstReport->setObjectName(QStringLiteral("lstReport"));
    lstReport->setAccessibleName(listCaption->text());
    left->addWidget(typeCaption);
    left->addWidget(cbxType);
    left->addWidget(listCaption);
    left->addWidget(lstReport, 1);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *sampleCaption = new QLabel(QStringLiteral("样本"), this);
    right->addWidget(sampleCaption);
    pnlSample = new QWidget(this);
    pnlSample->setObjectName(QStringLiteral("pnlSample"));
    pnlSample->setAccessibleName(sampleCaption->text());
    auto *sampleLayout = new QVBoxLayout(pnlSample);
    sampleLayout->setContentsMargins(0, 0, 0, 0);
    pnlNoSample = new QLabel(QStringLiteral("没 有 样 本 资 料"), pnlSample);
    pnlNoSample->setObjectName(QStringLiteral("pnlNoSample"));
    pnlNoSample->setAccessibleName(pnlNoSample->text());
    pnlNoSample->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setPixelSize(24);
    pnlNoSample->setFont(f);
    pnlNoSample->setStyleSheet(QStringLiteral("color: green;"));
    sampleLayout->addWidget(pnlNoSample);
    // Each sample is a hidden label named by its stem and loaded from :/reports/<stem>.jpg;
    // showSample reveals at most one of them.
    for (const char *stem : kSamples) {
        auto *picture = new QLabel(pnlSample);
        picture->setObjectName(QString::fromLatin1(stem));
        picture->setAccessibleName(QStringLiteral("样本"));
        picture->setPixmap(QPixmap(QStringLiteral(":/reports/") + QString::fromLatin1(stem) + QStringLiteral(".jpg")));
        picture->setScaledContents(true);
        picture->hide();
        sampleLayout->addWidget(picture);
        m_samples << picture;
    }
    right->addWidget(pnlSample, 1);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);

    // The fill methods block these signals while rebuilding and then call the next step
    // themselves, so these connections only react to user changes.
    connect(cbxType, &QComboBox::currentIndexChanged, this, [this] { fillReports(); });
    connect(lstReport, &QListWidget::currentRowChanged, this, [this] { showSample(); });
    connect(lstReport, &QListWidget::itemDoubleClicked, this, [this] { openReport(); });
    connect(ActionList1->action(QStringLiteral("aSelectType")), &QAction::triggered, cbxType,
            qOverload<>(&QWidget::setFocus));
    connect(ActionList1->action(QStringLiteral("aSelectReport")), &QAction::triggered, lstReport,
            qOverload<>(&QWidget::setFocus));
    connect(ActionList1->action(QStringLiteral("aOpen")), &QAction::triggered, this, &TfrmBbzx::openReport);
    connect(ActionList1->action(QStringLiteral("aExit")), &QAction::triggered, this, [this] {
        // Inside an MDI subwindow the frame is closed, so the whole child window goes away;
        // otherwise the widget closes itself.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
}

void TfrmBbzx::setReportMenu(QMenu *menu)
{
    m_menu = menu;
    // Before the first show nothing is filled; showEvent fills from whichever menu is set by then.
    if (m_shown)
        fillTypes();
}

void TfrmBbzx::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sets things up; later shows keep the current group and report.
    if (m_shown)
        return;
    m_shown = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
    // The main window's report menu is used only when setReportMenu gave none. If it is still
    // null, the combo and list stay empty.
    if (!m_menu)
        if (app::TfrmComMain *main = app::TfrmComMain::instance())
            if (QAction *reports = main->menuItem(QStringLiteral("mnuBbGl")))
                m_menu = reports->menu();
    fillTypes();
    lstReport->setFocus();
}

void TfrmBbzx::fillTypes()
{
    // Signals are blocked so that clearing and adding items do not call fillReports for each
    // change; it runs once, explicitly, at the end.
    cbxType->blockSignals(true);
    cbxType->clear();
    for (QAction *a : offeredEntries(m_menu))
        cbxType->addItem(withoutAccelerator(a->text()), QVariant::fromValue(static_cast<QObject *>(a)));
    // The first group is chosen when there is one. Otherwise -1 leaves nothing current, and
    // fillReports then lists nothing.
    cbxType->setCurrentIndex(cbxType->count() > 0 ? 0 : -1);
    cbxType->blockSignals(false);
    fillReports();
}

void TfrmBbzx::fillReports()
{
    lstReport->blockSignals(true);
    lstReport->clear();
    // The action was stored as a QObject in the item data. It comes back null for an empty combo,
    // and a null action or one without a submenu yields no entries.
    auto *type = qobject_cast<QAction *>(cbxType->currentData().value<QObject *>());
    for (QAction *a : offeredEntries(type ? type->menu() : nullptr)) {
        auto *item = new QListWidgetItem(withoutAccelerator(a->text()), lstReport);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(a)));
    }
    // Signals are blocked here, so showSample is called explicitly after the first row is chosen.
    lstReport->setCurrentRow(lstReport->count() > 0 ? 0 : -1);
    lstReport->blockSignals(false);
    showSample();
}

QAction *TfrmBbzx::currentReport() const
{
    QListWidgetItem *item = lstReport->currentItem();
    return item ? qobject_cast<QAction *>(item->data(Qt::UserRole).value<QObject *>()) : nullptr;
}

void TfrmBbzx::showSample()
{
    QAction *report = currentReport();
    // mnuBbKhXsHz shows the picture KhXsHz.
    const QString stem = report ? report->objectName().mid(5) : QString();
    QLabel *shown = nullptr;
    for (QLabel *picture : m_samples) {
        // A picture shows only when its name equals the stem and its image loaded. A missing
        // resource falls back to the no-sample panel.
        const bool match = !stem.isEmpty() && picture->objectName() == stem && !picture->pixmap().isNull();
        picture->setVisible(match);
        if (match)
            shown = picture;
    }
    pnlNoSample->setVisible(!shown);
}

QLabel *TfrmBbzx::shownSample() const
{
    // This uses isHidden rather than isVisible, so the answer holds even while the centre itself
    // is not on screen.
    for (QLabel *picture : m_samples)
        if (!picture->isHidden())
            return picture;
    return nullptr;
}

void TfrmBbzx::openReport()
{
    // With no current entry, nothing happens.
    if (QAction *report = currentReport())
        report->trigger();
}

} // namespace jxc::reports
