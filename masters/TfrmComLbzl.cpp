/*
 * Extends the list window with a record card. The constructor moves DBGrid1 into Splitter1 beside
 * pnlList, whose StringGrid1 lists each grid column as a hidden field name, a title and a value.
 * FormShow builds those rows from DBGrid1's columns, reads the card's width, top row and shown
 * state from Lbzl.ini, and then fills or hides the card; FormClose writes the settings back.
 * fillCard copies the current row's display texts into the value column. It runs after every
 * scroll, new, modify, refresh and search, and whenever aList turns the card on.
 */
#include "masters/TfrmComLbzl.h"

#include "data/Abort.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/IniFile.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::masters {

QList<ActionConfig> TfrmComLbzl::actionTable()
{
    QList<ActionConfig> actions = TfrmComJbzl::actionTable();
    actions.append({QStringLiteral("aList"), QStringLiteral("资料列表(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), true, 0,
                    true, true});
    return actions;
}

TfrmComLbzl::TfrmComLbzl(const app::FormContext &context, QWidget *parent) : TfrmComJbzl(context, parent)
{
    // actionTable() here is this class's own static table, so a derived form that renames aList in
    // its own table must also set the text on the returned action.
    QAction *list = ActionList1->add(actionTable().constLast());
    connect(list, &QAction::triggered, this, [this] { guarded([this] { aListExecute(); }); });
    // The list button follows the other tool buttons; the entry joins the menus.
    addToolButton(ToolBar1, QStringLiteral("aList"), QStringLiteral(" 列表 "));
    // The navigator's refresh button is routed through aRefreshExecute so the card is refilled as
    // well.
    DBNavigator1->setBeforeAction([this](DBNavigator::Button b) { DBNavigator1BeforeAction(b); });
    for (QMenu *menu : MainMenu1->findChildren<QMenu *>())
        if (menu->objectName() == QLatin1String("mnuEdit")) {
            menu->addSeparator();
            menu->addAction(list);
        }
    PopupMenu1->addAction(list);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    clientLayout()->removeWidget(DBGrid1);
    Splitter1->addWidget(DBGrid1);
    pnlList = new QWidget(Splitter1);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    auto *panel = new QVBoxLayout(pnlList);
    panel->setContentsMargins(0, 0, 0, 0);
    // Column 0 holds the field name that fillCard uses to look up the value, column 1 the title
    // and column 2 the value; column 0 is hidden and has no width.
    StringGrid1 = new QTableWidget(0, 3, pnlList);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("资料列表"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 0);
    StringGrid1->setColumnHidden(0, true);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    panel->addWidget(StringGrid1, 1);
    Splitter1->addWidget(pnlList);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    clientLayout()->addWidget(Splitter1, 1);
    pnlList->installEventFilter(this);
}

QString TfrmComLbzl::cardFile() const
{
    return QDir(systemFolder(dataFolder())).filePath(QStringLiteral("Lbzl.ini"));
}

QString TfrmComLbzl::cardSection() const
{
    return userPrefix() + objectName();
}

void TfrmComLbzl::buildCardRows()
{
    const GridColumns columns = DBGrid1->columns();
    StringGrid1->setRowCount(int(columns.size()));
    int widest = 0;
    const QFontMetrics metrics = StringGrid1->fontMetrics();
    for (int row = 0; row < columns.size(); ++row) {
        StringGrid1->setItem(row, 0, new QTableWidgetItem(columns[row].fieldName));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(columns[row].title));
        StringGrid1->setItem(row, 2, new QTableWidgetItem);
        // The title column fits the widest title plus CardTitleMargin; for example, titles 40 and
        // 64 pixels wide with the default margin of 8 give a width of 72.
        widest = std::max(widest, metrics.horizontalAdvance(columns[row].title));
    }
    StringGrid1->setColumnWidth(1, widest + CardTitleMargin);
}

void TfrmComLbzl::FormShow()
{
    TfrmComJbzl::FormShow();
    buildCardRows();
    const IniFile ini(cardFile());
    readCardSettings(ini);
    // This is checked after the settings are read, so the check state saved for this user decides
    // whether the card is filled or hidden.
    if (action(QStringLiteral("aList"))->isChecked())
        fillCard();
    else
        showCard(false);
}

void TfrmComLbzl::readCardSettings(const IniFile &ini)
{
    const QString section = cardSection();
    // Without a saved width, the default is pnlList's current width when DefaultWidthIsOwn is set,
    // and defaultCardWidth() otherwise.
    setCardWidth(ini.readInteger(section, QStringLiteral("Width"), DefaultWidthIsOwn ? pnlList->width() : defaultCardWidth()));
    if (KeepsTopRow)
        StringGrid1->verticalScrollBar()->setValue(ini.readInteger(section, QStringLiteral("TopRow"), 0));
    QAction *list = action(QStringLiteral("aList"));
    list->setChecked(ini.readBool(section, QStringLiteral("Show"), list->isChecked()));
}

int TfrmComLbzl::defaultCardWidth() const
{
    // Half the main window's width (the screen's, when it is maximised).
    return window()->width() / 2;
}

void TfrmComLbzl::setCardWidth(int width)
{
    // The total is at least the card width plus 100, so the grid keeps room even before the
    // splitter is laid out. With a splitter 800 wide and a width of 600 the sizes are 200 and 600;
    // with a splitter 500 wide they are 100 and 600.
    const int total = std::max(Splitter1->width(), width + 100);
    Splitter1->setSizes({total - width, width});
    pnlList->resize(width, pnlList->height());
}

void TfrmComLbzl::resetRecordCard()
{
    setCardWidth(defaultCardWidth());
}

void TfrmComLbzl::writeCardSettings(IniFile &ini) const
{
    const QString section = cardSection();
    ini.writeInteger(section, QStringLiteral("Width"), pnlList->width());
    if (KeepsTopRow)
        ini.writeInteger(section, QStringLiteral("TopRow"), StringGrid1->verticalScrollBar()->value());
    ini.writeBool(section, QStringLiteral("Show"), action(QStringLiteral("aList"))->isChecked());
}

void TfrmComLbzl::FormClose()
{
    TfrmComJbzl::FormClose();
    QDir().mkpath(systemFolder(dataFolder()));
    IniFile ini(cardFile());
    writeCardSettings(ini);
    ini.save();
}

void TfrmComLbzl::fillCard()
{
    if (!action(QStringLiteral("aList"))->isChecked() || StringGrid1->rowCount() == 0)
        return;
    data::DataSet *ds = MainDataSet;
    // Without an open, non-empty dataset every value cell is cleared, and a column whose field the
    // dataset lacks shows blank.
    const bool hasRow = ds && ds->isActive() && !ds->isEmpty();
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const data::Field *f = hasRow ? ds->findField(StringGrid1->item(row, 0)->text()) : nullptr;
        StringGrid1->item(row, 2)->setText(f ? f->displayText() : QString());
    }
}

void TfrmComLbzl::showCard(bool shown)
{
    pnlList->setVisible(shown);
    // Handle 1 is the bar between the grid and the card, so it is hidden along with the card.
    Splitter1->handle(1)->setVisible(shown);
}

void TfrmComLbzl::dsAfterScroll(data::DataSet &dataSet)
{
    TfrmComJbzl::dsAfterScroll(dataSet);
    fillCard();
}

void TfrmComLbzl::aNewExecute()
{
    TfrmComJbzl::aNewExecute();
    fillCard();
}

void TfrmComLbzl::aModifyExecute()
{
    TfrmComJbzl::aModifyExecute();
    fillCard();
}

void TfrmComLbzl::aRefreshExecute()
{
    TfrmComJbzl::aRefreshExecute();
    fillCard();
}

void TfrmComLbzl::aSearchExecute()
{
    TfrmComJbzl::aSearchExecute();
    fillCard();
}

void TfrmComLbzl::aListExecute()
{
    // The action's check mark has already turned.
    const bool shown = action(QStringLiteral("aList"))->isChecked();
    showCard(shown);
    if (shown)
        fillCard();
}

void TfrmComLbzl::pnlListResize()
{
    // For example, a card grid 300 wide with a title column of 72 and the default margin of 28
    // leaves 200 for values; a negative result becomes 0.
    StringGrid1->setColumnWidth(2, std::max(0, StringGrid1->width() - StringGrid1->columnWidth(1) - CardValueMargin));
}

void TfrmComLbzl::DBNavigator1BeforeAction(int button)
{
    if (button != DBNavigator::Refresh)
        return;
    aRefreshExecute();
    // Throwing Abort stops the navigator from running its own refresh after this one.
    throw data::Abort(); // refreshed, with the card
}

bool TfrmComLbzl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlList && event->type() == QEvent::Resize)
        pnlListResize();
    return TfrmComJbzl::eventFilter(watched, event);
}

} // namespace jxc::masters
