/*
 * Builds the summary report window on top of the list window TfrmComJbzl. It adds a drill-down
 * action aMx, a checkable chart toggle aFxt, the range label labTj and a chart panel that starts
 * hidden. Range is read from the command's range dialog at construction and written into labTj on
 * every FormShow. The chart and the grid replace each other, and only the checked state of aFxt
 * decides which is shown, so FormShow and aFxtExecute must agree. SetButton works out both
 * actions' enabled state from their tags and the dataset each time it runs, so aMx stays off while
 * its tag is 1.
 */
#include "reports/TfrmComTjfx.h"

#include "data/DataModule.h"
#include "masters/FormSupport.h"
#include "reports/ReportDates.h"
#include "schema/GbkWidth.h"
#include "reports/TDataBb.h"
#include "widgets/Components.h"
#include "widgets/DBChart.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::reports {

// Extends the base list's table with the same two entries the constructor adds, so the table and
// the live ActionList1 describe the same actions.
QList<ActionConfig> TfrmComTjfx::actionTable()
{
    QList<ActionConfig> out = masters::TfrmComJbzl::actionTable();
    out << ActionConfig{QStringLiteral("aMx"), QStringLiteral("明细资料(&I)"), QKeySequence(Qt::Key_Return)}
        << ActionConfig{QStringLiteral("aFxt"), QStringLiteral("分析图(&G)"), QKeySequence(Qt::CTRL | Qt::Key_G)};
    return out;
}

TfrmComTjfx::TfrmComTjfx(const app::FormContext &context) : masters::TfrmComJbzl(context)
{
    setWindowTitle(QStringLiteral("统计分析"));
    Range = rangeOf(context.rangeDialog);
    QAction *mx = ActionList1->add({QStringLiteral("aMx"), QStringLiteral("明细资料(&I)"), QKeySequence(Qt::Key_Return)});
    // Both the main Return key and the keypad Enter open the detail; the ActionConfig carried only
    // Return.
    mx->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    QAction *fxt = ActionList1->add({QStringLiteral("aFxt"), QStringLiteral("分析图(&G)"), QKeySequence(Qt::CTRL | Qt::Key_G)});
    // Checkable, because its checked state alone decides whether the chart or the grid is visible.
    fxt->setCheckable(true);
    connect(mx, &QAction::triggered, this, [this] { masters::guarded([this] { aMxExecute(); }); });
    connect(fxt, &QAction::triggered, this, [this] { masters::guarded([this] { aFxtExecute(); }); });

    // New, modify, delete and the drill-down stay disabled; no refresh; modify has no key.
    QAction *modify = action(QStringLiteral("aModify"));
    modify->setShortcuts({});
    for (const char *name : {"aNew", "aModify", "aDel"})
        components::deny(action(QString::fromLatin1(name)));
    // SetButton enables aMx only while its tag is 0, so tag 1 keeps it off even after rows arrive.
    components::setTag(mx, 1);
    components::setEnabled(mx, false);
    components::setEnabled(action(QStringLiteral("aRefresh")), false);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    QToolButton *btnMx = addToolButton(ToolBar1, QStringLiteral("aMx"), QStringLiteral(" 明细 "));
    QToolButton *btnFxt = addToolButton(ToolBar1, QStringLiteral("aFxt"), QStringLiteral("分析图"));
    Q_UNUSED(btnMx);
    Q_UNUSED(btnFxt);
    if (QMenu *edit = MainMenu1->findChild<QMenu *>(QStringLiteral("mnuEdit"))) {
        edit->addSeparator();
        edit->addActions({mx, fxt});
    }
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({mx, fxt});

    labTj = new QLabel(QStringLiteral("统计月份: "), Panel1);
    labTj->setObjectName(QStringLiteral("labTj"));
    labTj->setCursor(Qt::PointingHandCursor);
    // Inserted at index 1 with stretch 1, so the label takes Panel1's spare width; if Panel1 has
    // no horizontal layout, the label is not placed in one.
    if (auto *panel = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        panel->insertWidget(1, labTj, 1);

    pnlFxt = new QWidget(this);
    pnlFxt->setObjectName(QStringLiteral("pnlFxt"));
    auto *chartLayout = new QVBoxLayout(pnlFxt);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    DBChart1 = new DBChart(pnlFxt);
    chartLayout->addWidget(DBChart1);
    // Hidden at first, matching aFxt, which starts unchecked.
    pnlFxt->hide();
    clientLayout()->addWidget(pnlFxt, 1);
}

TDataBb &TfrmComTjfx::reportData() const
{
    return TDataBb::of(*dataModule());
}

QString TfrmComTjfx::rangeCaption() const
{
    return QStringLiteral("统计日期: ") + rangeText(Range.from, Range.to);
}

void TfrmComTjfx::FormShow()
{
    // Refreshed from Range on every show, before the base FormShow runs.
    labTj->setText(rangeCaption());
    labTj->setAccessibleName(labTj->text());
    masters::TfrmComJbzl::FormShow();
    DBChart1->setTitle(windowTitle());
    // The dataset is attached only when the chart has none, so later shows keep the one it already
    // has.
    if (!DBChart1->dataSet())
        DBChart1->setDataSet(MainDataSet);
    // Visibility follows the toggle, so each show brings back the view that aFxt names.
    const bool chart = action(QStringLiteral("aFxt"))->isChecked();
    pnlFxt->setVisible(chart);
    DBGrid1->setVisible(!chart);
}

void TfrmComTjfx::OpenDataSet()
{
    masters::TfrmComJbzl::OpenDataSet();
    // The fields are described only when the base left a dataset.
    if (MainDataSet)
        TDataBb::describeFields(*MainDataSet);
}

void TfrmComTjfx::SetButton()
{
    masters::TfrmComJbzl::SetButton();
    QAction *fxt = action(QStringLiteral("aFxt"));
    QAction *mx = action(QStringLiteral("aMx"));
    // aFxt has no dataset condition; a tag of 0 alone enables it.
    components::setEnabled(fxt, components::tag(fxt) == 0);
    const bool hasRows = MainDataSet && MainDataSet->isActive() && !MainDataSet->isEmpty();
    // aMx also needs an open, non-empty dataset, since it acts on the current row.
    components::setEnabled(mx, components::tag(mx) == 0 && hasRows);
}

QList<printing::PrintItem> TfrmComTjfx::printItems(const DBGrid *) const
{
    const QString range = labTj->text();
    // One item: the label text as shown, with its length in GBK bytes; for example, the prefix
    // "统计日期: " counts 10, two bytes for each Chinese character.
    return {{QStringLiteral("统计范围"), range, schema::gbkByteLength(range)}};
}

bool TfrmComTjfx::isChartShown() const
{
    return pnlFxt->isVisible();
}

void TfrmComTjfx::aFxtExecute()
{
    const bool show = action(QStringLiteral("aFxt"))->isChecked();
    // The chart is rebuilt only when turned on, so it reflects the rows at that moment.
    if (show)
        DBChart1->rebuild();
    pnlFxt->setVisible(show);
    DBGrid1->setVisible(!show);
}

void TfrmComTjfx::aModifyExecute()
{
    // A double-click goes through aMx's action, so a disabled drill-down (tag 1, or no rows) does
    // nothing.
    if (QAction *mx = action(QStringLiteral("aMx")); mx && mx->isEnabled())
        mx->trigger();
}

// Empty at this level; because it is virtual, a derived report can give the drill-down a body.
void TfrmComTjfx::aMxExecute() {}

void TfrmComTjfx::aPreviewExecute()
{
    // While the grid is showing, the base preview handles it unchanged.
    if (!isChartShown()) {
        masters::TfrmComJbzl::aPreviewExecute();
        return;
    }
    // The chart goes to the current printer within its margins.
    QPrinter printer;
    // The margins are 15 mm on every side; the printer is default-constructed, and the chart goes
    // straight to it without any dialog.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    DBChart1->print(printer);
}

} // namespace jxc::reports
