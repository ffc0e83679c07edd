/*
 * Builds the two-grid document list on the record-card list base. Headers in DBGrid1 sit above
 * lines in DBGrid2 inside a vertical splitter, which forms the left pane of the base's splitter.
 * The card pane stays hidden until useRecordCard is called. An event filter tracks which grid has
 * the focus (m_focused), and SetButton, aDelExecute and Enter act on that grid's dataset. FormShow
 * restores the layout and hooks AfterOpen and AfterScroll on the header and line datasets.
 * FormClose saves the layout and gives the lines' own handlers back. Deleting a line applies the
 * line change together with any datasets a subclass returns from changesWithLineDelete.
 */
#include "documents/TfrmComDczl.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/DataSetEvents.h"
#include "masters/FormSupport.h"
#include "masters/FormTools.h"
#include "tools/PanelLayout.h"
#include "widgets/BusyCursor.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::documents {

using masters::guarded;

QList<ActionConfig> TfrmComDczl::actionTable()
{
    QList<ActionConfig> actions = masters::TfrmComLbzl::actionTable();
    // The record card's list moves to Ctrl+J: Ctrl+I shows the lines.
    for (ActionConfig &a : actions)
        if (a.name == QLatin1String("aList"))
            a.shortcut = QKeySequence(Qt::CTRL | Qt::Key_J);
    // aDetail is appended last, so the constructor can take it with constLast.
    actions.append({QStringLiteral("aDetail"), QStringLiteral("明细资料(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), true,
                    0, true, true});
    return actions;
}

TfrmComDczl::TfrmComDczl(const app::FormContext &context, QWidget *parent) : masters::TfrmComLbzl(context, parent)
{
    // The base constructor has already created aList, so the new shortcut is set on the action
    // itself as well as in the table.
    action(QStringLiteral("aList"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    QAction *detail = ActionList1->add(actionTable().constLast());
    connect(detail, &QAction::triggered, this, [this] { guarded([this] { aDetailExecute(); }); });
    addToolButton(ToolBar1, QStringLiteral("aDetail"), QStringLiteral(" 明细 "));
    for (QMenu *menu : MainMenu1->findChildren<QMenu *>())
        if (menu->objectName() == QLatin1String("mnuEdit"))
            menu->addAction(detail);
    PopupMenu1->addAction(detail);

    // The card's splitter of the list base is Splitter2 here; the headers and
    // the lines share its left pane, one above the other.
    Splitter2 = TfrmComLbzl::Splitter1;
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    // Inserted at index 0, the header and line pane sits left of the card.
    Splitter2->insertWidget(0, Splitter1);
    Splitter1->addWidget(DBGrid1);
    pnlDetail = new QWidget(Splitter1);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    auto *detailLayout = new QVBoxLayout(pnlDetail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid2 = new DBGrid(pnlDetail);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setRowSelect(true);
    DBGrid2->setReadOnly(true);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    detailLayout->addWidget(DBGrid2);
    Splitter1->addWidget(pnlDetail);
    // Headers and lines split the height 3 to 2.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    Splitter2->setStretchFactor(0, 1);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { aModifyExecute(); }); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(at)); });
    // The form filters both grids so it can follow their focus changes.
    for (DBGrid *grid : {DBGrid1, DBGrid2})
        grid->installEventFilter(this);

    // Without a card until a layer asks for one.
    pnlList->hide();
    // Handle 1 lies between the grids' pane and the card, so it is hidden along with the card.
    Splitter2->handle(1)->hide();
    action(QStringLiteral("aList"))->setVisible(false);
    hideToolButton(QStringLiteral("aList"));
}

void TfrmComDczl::hideToolButton(const QString &actionName, bool hidden)
{
    // A tool bar shows and hides its widgets through their tool bar actions.
    QToolButton *button = toolButton(actionName);
    // The button may sit on any of the three tool bars, so all three are searched.
    for (QToolBar *bar : {ToolBar1, ToolBar2, ToolBar3})
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == button)
                a->setVisible(!hidden);
}

void TfrmComDczl::useRecordCard()
{
    m_card = true;
    pnlList->show();
    Splitter2->handle(1)->show();
    action(QStringLiteral("aList"))->setVisible(true);
    hideToolButton(QStringLiteral("aList"), false);
}

bool TfrmComDczl::detailShown() const
{
    return action(QStringLiteral("aDetail"))->isChecked();
}

data::DataSet *TfrmComDczl::focusedDataSet() const
{
    // When neither grid is focused, the header dataset stands in.
    return m_focused ? m_focused->dataSet() : MainDataSet;
}

// --- show and close

void TfrmComDczl::FormShow()
{
    tools::PanelLayoutFile layout(objectName());
    layout.restoreSplitter(Splitter1);
    QAction *detail = action(QStringLiteral("aDetail"));
    // The stored detail visibility wins; the action's current check is only the default.
    detail->setChecked(layout.show(detail->isChecked()));
    showDetail(detail->isChecked());
    m_focused = DBGrid1;
    // With a card, the list base's show runs. Without one, TfrmComJbzl's show runs instead.
    if (m_card)
        TfrmComLbzl::FormShow();
    else
        TfrmComJbzl::FormShow();
    installDataSetEvents();
    // Whatever the lines' visibility, the focus ends on DBGrid1, and m_focused is set again after
    // the focus events have fired.
    if (detailShown())
        DBGrid2->setFocus();
    DBGrid1->setFocus();
    m_focused = DBGrid1;
    // This is the first load of the lines for the current header.
    if (MainDataSet)
        dsAfterOpen(*MainDataSet);
    SetButton();
}

void TfrmComDczl::installDataSetEvents()
{
    // After the list base's show: it has kept the header dataset's own
    // handlers (SavedEvents) and gives them back at close.
    if (MainDataSet)
        MainDataSet->events.AfterOpen = [this](data::DataSet &ds) { dsAfterOpen(ds); };
    if (data::DataSet *lines = DBGrid2->dataSet()) {
        // The lines' own handlers are kept so removeDataSetEvents can put them back.
        m_linesEvents = data::SaveDataSetEvents(*lines);
        lines->events.AfterScroll = [this](data::DataSet &ds) { dsAfterScroll(ds); };
        lines->events.AfterOpen = [this](data::DataSet &ds) { dsAfterOpen(ds); };
    }
    m_eventsInstalled = true;
}

void TfrmComDczl::removeDataSetEvents()
{
    // Does nothing unless installDataSetEvents ran, so a second call is harmless.
    if (!m_eventsInstalled)
        return;
    m_eventsInstalled = false;
    if (data::DataSet *lines = DBGrid2->dataSet()) {
        // The lines are closed before their own handlers return.
        lines->close();
        data::RestoreDataSetEvents(*lines, m_linesEvents);
    }
}

void TfrmComDczl::FormClose()
{
    tools::PanelLayoutFile layout(objectName());
    // Each pane's geometry is stored under its object name, along with whether the lines are
    // shown.
    for (QWidget *pane : std::initializer_list<QWidget *>{DBGrid1, pnlDetail, DBGrid2, pnlList})
        layout.setGeometry(pane->objectName(), pane->geometry());
    layout.setShow(detailShown());
    layout.save();
    removeDataSetEvents();
    if (m_card)
        TfrmComLbzl::FormClose();
    else
        TfrmComJbzl::FormClose();
}

// --- the lines

void TfrmComDczl::dsAfterOpen(data::DataSet &dataSet)
{
    // Only the header's open loads lines; the lines' own open does nothing here. The reload goes
    // through dsAfterScroll, which subclasses override.
    if (&dataSet == MainDataSet)
        dsAfterScroll(dataSet);
}

void TfrmComDczl::showDetail(bool shown)
{
    pnlDetail->setVisible(shown);
    Splitter1->handle(1)->setVisible(shown);
}

void TfrmComDczl::aDetailExecute()
{
    const bool shown = detailShown(); // already toggled by the action
    showDetail(shown);
    if (!shown)
        DBGrid1->setFocus();
    // The lines are reloaded so they follow the new visibility, because a subclass may skip
    // loading them while they are hidden.
    if (MainDataSet && MainDataSet->isActive())
        dsAfterOpen(*MainDataSet);
}

// --- the focused grid

void TfrmComDczl::DBGrid1Enter(DBGrid *grid)
{
    m_focused = grid;
    // Each grid gets its own saved sort back when it gains the focus.
    masters::RestoreSavedSort(this, grid);
    grid->viewport()->update();
    SetButton();
}

void TfrmComDczl::DBGrid1Exit(DBGrid *grid)
{
    // Clears m_focused only if it still points at this grid.
    if (m_focused == grid)
        m_focused = nullptr;
    grid->viewport()->update();
}

bool TfrmComDczl::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == DBGrid1 || watched == DBGrid2)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A menu or another window taking the focus for a while leaves the grid focused.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto *grid = static_cast<DBGrid *>(watched);
            guarded([&] { event->type() == QEvent::FocusIn ? DBGrid1Enter(grid) : DBGrid1Exit(grid); });
        }
    }
    return TfrmComLbzl::eventFilter(watched, event);
}

void TfrmComDczl::SetButton()
{
    data::DataSet *ds = focusedDataSet();
    const bool hasRows = ds && ds->isActive() && !ds->isEmpty();
    // Print, new and total are always on, and preview follows print. Modify and delete need rows
    // in the focused grid's dataset: with the lines grid focused and no lines, both are off even
    // when there are headers.
    for (const char *name : {"aPrint", "aNew", "aTotal"})
        components::setEnabled(action(QString::fromLatin1(name)), true);
    components::setEnabled(action(QStringLiteral("aPreview")), action(QStringLiteral("aPrint"))->isEnabled());
    for (const char *name : {"aModify", "aDel"})
        components::setEnabled(action(QString::fromLatin1(name)), hasRows);
}

void TfrmComDczl::LoadEditForm(const QString &mode)
{
    TfrmComLbzl::LoadEditForm(mode);
    if (MainDataSet && MainDataSet->isActive())
        dsAfterOpen(*MainDataSet);
}

// --- delete

void TfrmComDczl::aDelExecute()
{
    // With the lines grid focused, only the current line is deleted. Otherwise the whole document
    // goes through the inherited delete.
    if (m_focused == DBGrid2)
        deleteLine();
    else
        TfrmComJbzl::aDelExecute();
    // The lines are reloaded after a header delete but not after a line delete.
    if (m_focused != DBGrid2 && MainDataSet && MainDataSet->isActive())
        dsAfterOpen(*MainDataSet);
}

void TfrmComDczl::deleteLine()
{
    data::DataSet *lines = DBGrid2->dataSet();
    // Without a current line there is nothing to delete and no confirmation is asked.
    if (!lines || !lines->isActive() || lines->isEmpty())
        return;
    if (!masters::confirmDelete(this))
        return;
    BusyCursor busy;
    // All rows are fetched before the delete, so changesWithLineDelete works on the complete
    // remaining line set.
    lines->fetchAll();
    lines->remove();
    QList<data::DataSet *> together{lines};
    try {
        // If a subclass throws, every dataset gathered so far has its updates cancelled and the
        // error propagates.
        together += changesWithLineDelete(*lines);
    } catch (...) {
        for (data::DataSet *ds : together)
            ds->cancelUpdates();
        throw;
    }
    // The lines and the subclass's datasets are handed over as one group.
    masters::applyDeleteOrPutBack(together);
    SetButton();
}

QList<data::DataSet *> TfrmComDczl::changesWithLineDelete(data::DataSet &)
{
    // By default a line delete changes no other dataset.
    return {};
}

bool TfrmComDczl::FormKeyDown(QKeyEvent *event)
{
    // Enter views the document when it cannot be modified.
    const int key = event->key();
    // Only a bare Return or keypad Enter counts: Shift+Enter goes on to the base.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == 0
        && (m_focused == DBGrid1 || m_focused == DBGrid2)) {
        QAction *modify = action(QStringLiteral("aModify"));
        QAction *view = action(QStringLiteral("aView"));
        // aView exists only in subclasses, so a null action passes the key on. The document is
        // viewed only when modifying is off and viewing is on.
        if (!modify->isEnabled() && view && view->isEnabled()) {
            view->trigger();
            return true;
        }
    }
    return TfrmComLbzl::FormKeyDown(event);
}

} // namespace jxc::documents
