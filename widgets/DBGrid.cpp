/*
 * Shows a dataset in a table view through a DataSetModel wrapped by GridModel, with a GridColumn
 * collection mapped onto the model's logical sections. applyColumns() gives each column its
 * field's section, then moves, hides and sizes sections to match, and syncFromHeader() writes the
 * user's drags back into m_columns. m_applying keeps these two from feeding each other.
 * followDataSetRow() and currentChanged() keep the view's current row and the dataset's current
 * row in step, with m_following stopping the echo between them. Lookups are cached per field as
 * tables from key text to list text.
 */
#include "widgets/DBGrid.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/DataSource.h"
#include "data/Gbk.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridDelegate.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QKeyEvent>
#include <QScrollBar>

#include <stdexcept>
#include <utility>

namespace jxc {

namespace {
// Lookup and Latin-input tables use trimmed upper-case field names as keys, so " code" and "CODE"
// share an entry.
QString keyOf(const QString &fieldName)
{
    return fieldName.trimmed().toUpper();
}

// Non-string numbers with a whole value print as integers, so 3.0 gives "3" and matches 3. Strings
// keep their own text, so "3.0" stays "3.0".
QString keyText(const QVariant &v)
{
    // 3 and 3.0 name the same row
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString && d == double(qint64(d)))
        return QString::number(qint64(d));
    return v.toString();
}
} // namespace

namespace {

struct UserLook {
    std::optional<QFont> font;
    QColor background;
};

// One look is shared by every grid. applyUserLook reads it when a grid is built and again when
// setUserLook changes it.
UserLook &userLook()
{
    static UserLook look;
    return look;
}

void applyUserLook(DBGrid &grid)
{
    const UserLook &look = userLook();
    grid.setFont(look.font.value_or(QFont())); // an empty font: the parent's again
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Base, look.background.isValid() ? look.background
                                                              : QApplication::palette(&grid).color(QPalette::Base));
    grid.setPalette(palette);
    // The row height follows the font: its height plus 6 pixels.
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
}

} // namespace

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_model(new GridModel(this)), m_delegate(new GridDelegate(this))
{
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // These are the same triggers that setReadOnly restores when the grid is editable.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    verticalHeader()->setFixedWidth(12);
    applyUserLook(*this);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // Header clicks report the column rather than the section, and a section with no column emits
    // nothing.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const int c = columnOfSection(section);
        if (c >= 0)
            Q_EMIT titleClicked(c);
    });
    // Both signals also fire while applyColumns moves and sizes sections; syncFromHeader skips
    // those calls through m_applying.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { syncFromHeader(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFromHeader(); });
}

DBGrid::~DBGrid() = default;

void DBGrid::setUserLook(std::optional<QFont> font, QColor background)
{
    // Every open DBGrid takes the new look at once, and grids created later take it in their
    // constructor.
    userLook() = {std::move(font), background};
    for (QWidget *w : QApplication::allWidgets())
        if (auto *grid = qobject_cast<DBGrid *>(w))
            applyUserLook(*grid);
}

data::DataSet *DBGrid::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DBGrid::setDataSource(data::DataSource *source)
{
    // The old DataSetModel is detached from the proxy before it is deleted, so the proxy never
    // refers to a freed model.
    if (m_dataModel) {
        m_model->setSourceModel(nullptr);
        delete m_dataModel;
        m_dataModel = nullptr;
    }
    // The connection is remade only when the source changes. When the source switches datasets,
    // the grid rebuilds by calling this again with the same source.
    if (m_source != source) {
        disconnect(m_sourceConnection);
        m_sourceConnection = source ? connect(source, &data::DataSource::dataSetChanged, this,
                                              [this] { setDataSource(m_source); })
                                    : QMetaObject::Connection();
    }
    m_source = source;
    data::DataSet *ds = dataSet();
    // Without a dataset the view is left with no model.
    if (!ds) {
        setModel(nullptr);
        return;
    }
    m_dataModel = new data::DataSetModel(ds, this);
    m_model->setSourceModel(m_dataModel);
    if (model() != m_model)
        setModel(m_model);
    connect(m_dataModel, &data::DataSetModel::currentRowChanged, this, &DBGrid::followDataSetRow);
    connect(m_dataModel, &data::DataSetModel::errorOccurred, this, &DBGrid::reportError);
    // A model reset re-applies the columns, so default columns follow changes to the fields.
    connect(m_dataModel, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumns);
    applyColumns();
    followDataSetRow(ds->currentRow());
}

GridColumns DBGrid::defaultColumns() const
{
    GridColumns columns;
    data::DataSet *ds = dataSet();
    if (!ds)
        return columns;
    // The width in pixels is the wider of the field's display width and the title's GBK byte
    // length, times the width of '0', plus 4. A display width of 8, a 4-byte title and a 7-pixel
    // '0' give 8*7+4 = 60.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const auto &f : ds->fields()) {
        if (!f->isVisible())
            continue;
        GridColumn c;
        c.fieldName = f->fieldName();
        c.title = f->displayLabel();
        c.width = qMax(f->displayWidth(), data::Gbk::byteLength(c.title)) * charWidth + 4;
        c.alignment = f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
        c.readOnly = f->isReadOnly() || f->isCalculated();
        columns << c;
    }
    return columns;
}

void DBGrid::setColumns(const GridColumns &columns)
{
    m_columns = columns;
    // Columns that were given are kept. Without them, applyColumns rebuilds the defaults on each
    // call while the dataset is active.
    m_columnsGiven = true;
    applyColumns();
}

void DBGrid::setColumn(int index, const GridColumn &column)
{
    // index must name an existing column.
    m_columns[index] = column;
    applyColumns();
}

int DBGrid::indexOfField(const QString &fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DBGrid::columnOfSection(int section) const
{
    return section >= 0 && section < m_sectionToColumn.size() ? m_sectionToColumn[section] : -1;
}

void DBGrid::applyColumns()
{
    if (!m_dataModel)
        return;
    if (!m_columnsGiven && dataSet() && dataSet()->isActive())
        m_columns = defaultColumns();
    m_applying = true;
    QHeaderView *header = horizontalHeader();
    const int sections = m_model->columnCount();
    // Every section starts unmapped. Each column in turn claims its field's section and moves it
    // to the next visual slot, so the visible order follows the column order.
    m_sectionToColumn = QList<int>(sections, -1);
    int visual = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int section = m_dataModel->columnOf(m_columns[c].fieldName);
        if (section < 0 || section >= sections || m_sectionToColumn[section] >= 0)
            continue; // a field the dataset lacks (or shown twice) has no place
        m_sectionToColumn[section] = c;
        header->moveSection(header->visualIndex(section), visual++);
    }
    for (int s = 0; s < sections; ++s) {
        const int c = m_sectionToColumn[s];
        // A section with no column, or whose column is not shown, is hidden. A shown section takes
        // its column's width.
        const bool shown = c >= 0 && m_columns[c].isShown();
        header->setSectionHidden(s, !shown);
        if (shown)
            header->resizeSection(s, m_columns[c].width);
    }
    m_applying = false;
    viewport()->update();
    header->viewport()->update();
}

void DBGrid::syncFromHeader()
{
    // Nothing happens while applyColumns moves sections itself, or before any mapping exists.
    if (m_applying || m_sectionToColumn.isEmpty())
        return;
    QHeaderView *header = horizontalHeader();
    // Widths the user dragged.
    for (int s = 0; s < m_sectionToColumn.size(); ++s) {
        const int c = m_sectionToColumn[s];
        if (c >= 0 && !header->isSectionHidden(s))
            m_columns[c].width = header->sectionSize(s);
    }
    // Order the user dragged: columns that have a section follow their visual
    // order; the others keep their place after them.
    QList<std::pair<int, int>> placed; // visual index, column
    for (int s = 0; s < m_sectionToColumn.size(); ++s)
        if (m_sectionToColumn[s] >= 0)
            placed.append({header->visualIndex(s), m_sectionToColumn[s]});
    // The pairs sort by visual index first. With columns A, B, C, where only A and C have sections
    // and C is dragged before A, the result is C, A, B. newIndex then remaps C's section to 0 and
    // A's to 1.
    std::sort(placed.begin(), placed.end());
    GridColumns reordered;
    QList<int> newIndex(m_columns.size(), -1);
    for (const auto &p : placed) {
        newIndex[p.second] = int(reordered.size());
        reordered << m_columns[p.second];
    }
    for (int c = 0; c < m_columns.size(); ++c)
        if (newIndex[c] < 0) {
            newIndex[c] = int(reordered.size());
            reordered << m_columns[c];
        }
    m_columns = reordered;
    for (int &c : m_sectionToColumn)
        if (c >= 0)
            c = newIndex[c];
    // After a drag the columns count as given, so a later applyColumns keeps the user's order and
    // widths instead of rebuilding the defaults.
    m_columnsGiven = true;
}

int DBGrid::selectedColumn() const
{
    return columnOfSection(currentIndex().column());
}

void DBGrid::setSelectedColumn(int column)
{
    if (!m_dataModel || column < 0 || column >= m_columns.size())
        return;
    const int section = m_dataModel->columnOf(m_columns[column].fieldName);
    // The selection stays on the current row, or row 0 when there is none, and nothing moves in an
    // empty model.
    const int row = qMax(0, currentIndex().row());
    if (section < 0 || row >= m_model->rowCount())
        return;
    setCurrentIndex(m_model->index(row, section));
}

void DBGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Edit triggers are reapplied, because row selection turns editing off just as read-only does.
    setReadOnly(m_readOnly);
}

void DBGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    setEditTriggers(on || m_rowSelect ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::SelectedClicked);
}

bool DBGrid::isColumnEditable(int column) const
{
    data::DataSet *ds = dataSet();
    if (m_readOnly || m_rowSelect || !ds || ds->isReadOnly() || column < 0 || column >= m_columns.size())
        return false;
    const GridColumn &c = m_columns[column];
    data::Field *f = ds->findField(c.fieldName);
    // A column is editable only when it is shown, is not marked read-only, and is bound to an
    // existing field that is neither read-only nor calculated.
    return c.isShown() && !c.readOnly && f && !f->isReadOnly() && !f->isCalculated();
}

void DBGrid::setLatinInput(const QString &fieldName, bool on)
{
    if (on)
        m_latinInput.insert(keyOf(fieldName));
    else
        m_latinInput.remove(keyOf(fieldName));
}

bool DBGrid::isLatinInput(const QString &fieldName) const
{
    return m_latinInput.contains(keyOf(fieldName));
}

void DBGrid::setCellColourHook(CellColourHook hook)
{
    m_colourHook = std::move(hook);
    viewport()->update();
}

void DBGrid::setLookup(const QString &fieldName, data::DataSet *list, const QString &keyField,
                       const QString &listField)
{
    const QString key = keyOf(fieldName);
    m_lookups.insert(key, GridLookup{list, keyField, listField});
    // Each dataReset of the list rebuilds this field's table, so the texts follow reloads of the
    // list.
    connect(list, &data::DataSet::dataReset, this, [this, key] { rebuildLookup(key); });
    rebuildLookup(key);
}

const GridLookup *DBGrid::lookupFor(const QString &fieldName) const
{
    const auto it = m_lookups.constFind(keyOf(fieldName));
    return it == m_lookups.cend() ? nullptr : &*it;
}

// Fetches every row of the list and maps each row's key text to its display text. An inactive list
// or a missing field leaves the table empty, and duplicate keys keep the last row's text.
void DBGrid::rebuildLookup(const QString &key)
{
    QHash<QString, QString> texts;
    const GridLookup &lookup = m_lookups[key];
    if (lookup.list && lookup.list->isActive()) {
        data::Field *k = lookup.list->findField(lookup.keyField);
        data::Field *t = lookup.list->findField(lookup.listField);
        if (k && t) {
            lookup.list->fetchAll();
            for (int row = 0; row < lookup.list->recordCount(); ++row)
                texts.insert(keyText(lookup.list->valueAt(row, *k)), lookup.list->displayTextAt(row, *t));
        }
    }
    m_lookupTexts.insert(key, texts);
    viewport()->update();
}

QString DBGrid::lookupText(const QString &fieldName, const QVariant &key) const
{
    if (!key.isValid())
        return {};
    // An unknown field or key gives an empty string.
    return m_lookupTexts.value(keyOf(fieldName)).value(keyText(key));
}

void DBGrid::scrollSideways(int columns)
{
    QScrollBar *bar = horizontalScrollBar();
    // Each step is one single step of the scroll bar, which under per-item scrolling is one
    // column, and the sign picks the direction.
    for (int i = 0; i < qAbs(columns); ++i)
        bar->triggerAction(columns > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void DBGrid::followDataSetRow(int row)
{
    // When currentChanged moves the dataset, the dataset's row signal comes back here and is
    // ignored through m_following.
    if (m_following || !m_model)
        return;
    // A row beyond the model's rows leaves the view as it is, while a negative row clears the
    // current cell.
    if (row < 0 || row >= m_model->rowCount()) {
        if (row < 0)
            selectionModel()->clearCurrentIndex();
        return;
    }
    if (currentIndex().row() == row)
        return;
    m_following = true;
    int section = currentIndex().column();
    // With no current column, the first editable column is used, else column 0, else section 0.
    if (section < 0) {
        const int first = nextEditableColumn(-1, 1);
        const int c = first >= 0 ? first : (m_columns.isEmpty() ? -1 : 0);
        section = c >= 0 && m_dataModel ? m_dataModel->columnOf(m_columns[c].fieldName) : 0;
    }
    const QModelIndex target = m_model->index(row, qMax(0, section));
    selectionModel()->setCurrentIndex(target, m_rowSelect ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                          : QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // columnExited fires before the row sync, even when the dataset then refuses the row move.
    if (previous.isValid() && current.column() != previous.column()) {
        const int left = columnOfSection(previous.column());
        if (left >= 0)
            Q_EMIT columnExited(left);
    }
    if (m_following || !m_dataModel || !current.isValid())
        return;
    if (current.row() != m_dataModel->currentRow()) {
        m_following = true;
        m_dataModel->setCurrentRow(current.row()); // posts a pending edit first
        m_following = false;
        // The view is moved back later through the event queue, not from inside its own
        // currentChanged.
        if (m_dataModel->currentRow() != current.row()) // refused: go back
            QMetaObject::invokeMethod(this, [this] { followDataSetRow(m_dataModel ? m_dataModel->currentRow() : -1); },
                                      Qt::QueuedConnection);
    }
}

void DBGrid::reportError(const QString &message)
{
    // Shown once the editor has closed: a modal box in the middle of a commit
    // would take the focus from the editor and commit it a second time.
    if (!m_pendingError.isEmpty())
        return;
    m_pendingError = message;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString text = std::exchange(m_pendingError, QString());
            ErrorHandler::handle(std::make_exception_ptr(std::runtime_error(text.toStdString())));
        },
        Qt::QueuedConnection);
}

int DBGrid::nextEditableColumn(int from, int step) const
{
    // The search starts one step past from, so from -1 with step 1 finds the first editable
    // column.
    for (int c = from + step; c >= 0 && c < m_columns.size(); c += step)
        if (isColumnEditable(c))
            return c;
    return -1;
}

bool DBGrid::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void DBGrid::walkToColumn(int column)
{
    if (column >= 0)
        setSelectedColumn(column);
}

void DBGrid::enterFromEditor(bool backwards)
{
    if (!m_enterWalks)
        return;
    const int current = selectedColumn();
    if (backwards) {
        walkToColumn(nextEditableColumn(current, -1));
        return;
    }
    const int next = nextEditableColumn(current, 1);
    if (next >= 0) {
        walkToColumn(next);
        return;
    }
    // Past the last editable column: the next line, a new one after the last.
    data::DataSet *ds = dataSet();
    if (!ds)
        return;
    try {
        if (isOnLastLine(ds))
            ds->append();
        else
            ds->next();
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    followDataSetRow(ds->currentRow());
    walkToColumn(nextEditableColumn(-1, 1));
}

bool DBGrid::isOnLastLine(const data::DataSet *ds)
{
    // The last line is reached when recNo has reached recordCount and every record is fetched, so
    // a partly fetched dataset never counts as being at its end.
    return ds->recNo() >= ds->recordCount() && ds->isAllFetched();
}

bool DBGrid::appendOnDown()
{
    data::DataSet *ds = dataSet();
    if (!m_allowInsert || m_readOnly || !ds || !ds->isActive() || ds->isReadOnly() || !isOnLastLine(ds))
        return false;
    // A new line left untouched is not followed by another one.
    if (ds->state() == data::DataSetState::Insert && !ds->isModified())
        return true;
    // The new line keeps the current column.
    appendLine(selectedColumn());
    return true;
}

void DBGrid::appendLine(int column)
{
    data::DataSet *ds = dataSet();
    try {
        ds->append();
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    followDataSetRow(ds->currentRow());
    walkToColumn(column);
}

bool DBGrid::appendFirstLine(const QKeyEvent *event)
{
    data::DataSet *ds = dataSet();
    if (!m_allowInsert || m_readOnly || m_rowSelect || !ds || !ds->isActive() || ds->isReadOnly() || !ds->isEmpty())
        return false;
    // Shift is ignored, so capital letters count as typing.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool typing = mods == Qt::NoModifier && !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool enter = mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (!typing && !enter)
        return false;
    appendLine(nextEditableColumn(-1, 1));
    // After Enter the caller opens the editor at once. A typed key returns false, so the normal
    // key handling starts the editor with that key.
    return !typing; // a typed key goes on into the new line's cell
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    if (appendFirstLine(event)) {
        edit(currentIndex());
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (m_arrowsScroll && mods == Qt::NoModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        scrollSideways(key == Qt::Key_Right ? 1 : -1);
        return;
    }
    if ((key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
        const int c = selectedColumn();
        if (c >= 0) {
            // A column with an ellipsis button gets the button's signal, and any other column asks
            // for its entry aid.
            if (m_columns[c].button == ColumnButton::Ellipsis)
                Q_EMIT editButtonClicked(c);
            else
                Q_EMIT entryAidRequested(c);
        }
        return;
    }
    // Down appends only on the last line; anywhere else it moves as usual.
    if (key == Qt::Key_Down && mods == Qt::NoModifier && appendOnDown())
        return;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        data::DataSet *ds = dataSet();
        // Esc cancels a record in Edit or Insert state. Otherwise the key is ignored and passed up
        // to the form.
        if (ds && (ds->state() == data::DataSetState::Edit || ds->state() == data::DataSetState::Insert)) {
            try {
                ds->cancel();
            } catch (...) {
                ErrorHandler::handle(std::current_exception());
            }
            return;
        }
        event->ignore(); // the form's Esc
        return;
    }
    if (m_enterWalks && (key == Qt::Key_Return || key == Qt::Key_Enter)
        && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        const int c = selectedColumn();
        // Shift+Enter walks back. Enter opens the editor of an editable cell, or else walks
        // forward to the next editable column.
        if (mods == Qt::ShiftModifier) {
            walkToColumn(nextEditableColumn(c, -1));
        } else if (isColumnEditable(c)) {
            edit(currentIndex());
        } else {
            walkToColumn(nextEditableColumn(c, 1));
        }
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isColumnEditable(selectedColumn())) {
        event->ignore(); // the form's Enter (modify, open, OK)
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int c = columnOfSection(indexAt(event->position().toPoint()).column());
    // A double click opens an ellipsis button only when its column is editable; otherwise the
    // usual double-click handling runs.
    if (c >= 0 && m_columns[c].button == ColumnButton::Ellipsis && isColumnEditable(c)) {
        Q_EMIT editButtonClicked(c);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// The dataset's controls stay disabled for the guard's lifetime. Through the QPointer,
// enableControls is skipped if the dataset was destroyed first.
FrozenDisplay::FrozenDisplay(data::DataSet *dataSet) : m_dataSet(dataSet)
{
    if (m_dataSet)
        m_dataSet->disableControls();
}

FrozenDisplay::~FrozenDisplay()
{
    if (m_dataSet)
        m_dataSet->enableControls();
}

} // namespace jxc
