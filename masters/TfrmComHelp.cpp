/*
 * A lookup dialog: search boxes above a read-only grid narrow a dataset, and choosing a row copies
 * its fields into a target dataset. Typed text becomes a "like" condition that is either set as
 * the dataset's server filter or, for the "Tmp" table, wrapped around the dataset's own SQL.
 * FormShow, run once on first show, saves the dataset's command text and AfterOpen/AfterScroll
 * handlers before installing its own, and FormClose, run once from done() or the destructor, puts
 * them back. Add and modify hand the grid's source to an edit dialog; delete refuses rows still in
 * use and cancels the removal when the send fails.
 */
#include "masters/TfrmComHelp.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/SqlLiterals.h"
#include "masters/FormSupport.h"
#include "masters/FormTools.h"
#include "masters/TfrmComEdit.h"
#include "widgets/BusyCursor.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString hintOf(const QWidget *box)
{
    return box->property("Hint").toString();
}

// Only line edits and combo boxes have text here; any other widget gives an empty string, which
// searchCondition skips.
QString boxText(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    return QString();
}

// locateCode compares characters by code value only when both are ASCII letters or digits, because
// only there is the order of the rows known.
bool isAsciiAlnum(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter is handled by FormKeyDown and does not press whichever button has
    // focus.
    b->setAutoDefault(false);
    // The mnemonic marker is stripped, e.g. "确定(&O)" loses "(&", then ")", giving "确定O"; "栏目布局"
    // stays as it is.
    b->setAccessibleName(text(caption).remove(QStringLiteral("(&")).remove(QLatin1Char(')')).remove(QLatin1Char('&')));
    return b;
}

} // namespace

TfrmComHelp::TfrmComHelp(data::TData *data, QWidget *parent) : QDialog(parent), m_data(data)
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_searchRow = new QHBoxLayout;
    left->addLayout(m_searchRow);
    // Animate1 is still null here, so the box and its label are appended to the row; the label is
    // found again by the "lab" prefix addSearchBox gives it.
    Edit1 = addSearchBox(QStringLiteral("Edit1"), text("编号"), QString());
    Label1 = findChild<QLabel *>(QStringLiteral("labEdit1"));
    Edit2 = addSearchBox(QStringLiteral("Edit2"), text("名称"), QString());
    Label2 = findChild<QLabel *>(QStringLiteral("labEdit2"));
    Animate1 = new QLabel(text("正在查找..."), this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setVisible(false);
    // From here on the stretch and the searching sign are the last two items of the row, and later
    // search widgets are inserted before them.
    m_searchRow->addStretch(1);
    m_searchRow->addWidget(Animate1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowSelect(true);
    DBGrid1->setReadOnly(true);
    left->addWidget(DBGrid1, 1);
    outer->addLayout(left, 1);

    m_buttons = new QVBoxLayout;
    btnOk = makeButton(this, "btnOk", "确定(&O)");
    btnCancel = makeButton(this, "btnCancel", "取消(&C)");
    btnNew = makeButton(this, "btnNew", "增加(&A)");
    btnModify = makeButton(this, "btnModify", "修改(&E)");
    btnDel = makeButton(this, "btnDel", "删除(&D)");
    btnSetColumn = makeButton(this, "btnSetColumn", "栏目布局");
    for (QPushButton *b : {btnOk, btnCancel, btnNew, btnModify, btnDel})
        m_buttons->addWidget(b);
    m_buttons->addStretch(1);
    m_buttons->addWidget(btnSetColumn);
    outer->addLayout(m_buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { guarded([this] { btnOkClick(); }); });
    // Cancel goes straight to reject, which ends in done() and so in FormClose.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNew, &QPushButton::clicked, this, [this] { guarded([this] { btnNewClick(); }); });
    connect(btnModify, &QPushButton::clicked, this, [this] { guarded([this] { btnModifyClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded([this] { btnDelClick(); }); });
    connect(btnSetColumn, &QPushButton::clicked, this, [this] { guarded([this] { SetColumn(this, DBGrid1); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });
    new KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
    resize(640, 420);
}

TfrmComHelp::~TfrmComHelp()
{
    // FormClose runs at most once: only if the dialog was shown and done() has not already closed
    // it.
    if (m_shown && !m_closed) {
        m_closed = true;
        guarded([this] { FormClose(); });
    }
}

// The hint is the field the box narrows (a leading "%" matches anywhere); a nonzero tag keeps the
// box out of searchCondition, and an empty hint keeps it out of searchBoxes altogether.
QLineEdit *TfrmComHelp::addSearchBox(const QString &name, const QString &label, const QString &hint, int tag)
{
    auto *l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("lab") + name);
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setAccessibleName(label);
    e->setProperty("Hint", hint);
    components::setTag(e, tag);
    l->setBuddy(e);
    // Before the stretch and the searching sign, once they are there.
    const int at = Animate1 ? m_searchRow->count() - 2 : m_searchRow->count();
    m_searchRow->insertWidget(at, l);
    m_searchRow->insertWidget(at + 1, e);
    return e;
}

void TfrmComHelp::addSearchWidget(QWidget *widget)
{
    // Counts on the stretch and searching sign already being the last two items, so it is meant
    // for after construction.
    m_searchRow->insertWidget(m_searchRow->count() - 2, widget);
}

// Typing in Edit1 then moves to the first row whose code begins with the text instead of
// filtering; tag 1 keeps Edit1 out of the condition, and OwnChange stops connectSearchBoxes from
// also tying it to SetFilter.
void TfrmComHelp::locateByCode(const QString &codeField)
{
    m_codeField = codeField;
    Edit1->setProperty("Hint", codeField);
    components::setTag(Edit1, 1);
    Edit1->setProperty("OwnChange", true);
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString &t) { guarded([this, t] { locateCode(m_codeField, t); }); });
}

void TfrmComHelp::setLookupSource(const QString &dataSetName, const ColumnConfigs &columns)
{
    data::DataSource &source = m_data->dataSource(dataSetName);
    DBGrid1->setDataSource(&source);
    const QString table = source.dataSet()->tableName();
    // The grid's columns come from the schema of the source dataset's table, shaped by the given
    // column settings.
    DBGrid1->setColumns(schemaColumns(table, columns, DBGrid1->fontMetrics()));
}

void TfrmComHelp::hideEditButtons()
{
    for (QPushButton *b : {btnNew, btnModify, btnDel})
        b->hide();
}

QList<QWidget *> TfrmComHelp::searchBoxes() const
{
    QList<QWidget *> out;
    for (QWidget *w : findChildren<QWidget *>())
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && !hintOf(w).isEmpty()
            && !qobject_cast<QComboBox *>(w->parentWidget()))
            out << w;
    return out;
}

// --- show

void TfrmComHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up runs on the first show only; later shows just show the dialog.
    if (m_shown)
        return;
    m_shown = true;
    BusyCursor busy;
    guarded([this] { FormShow(); });
}

void TfrmComHelp::FormShow()
{
    // At the left edge of the screen, the bottom 4 pixels above the main window's.
    if (QWidget *main = mainWindow()) {
        const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
        // E.g. main window frame bottom at 900 and dialog frame height 450 give a top of 446.
        move(screenArea.left(), main->frameGeometry().bottom() - frameGeometry().height() - 4);
    }
    for (DBGrid *grid : findChildren<DBGrid *>()) {
        GridColumns columns = grid->columns();
        for (GridColumn &c : columns)
            c.titleAlignment = Qt::AlignHCenter;
        grid->setColumns(columns);
        ApplySavedLayout(this, grid);
    }
    LookupDataSet = DBGrid1->dataSet();
    // Without a dataset under the grid no handlers, filters or button states are set up.
    if (!LookupDataSet)
        return;
    // Hook run before the dataset is opened; empty here.
    OpenDataSet();
    if (!LookupDataSet->isActive())
        LookupDataSet->open();
    // The SQL and the two handlers are kept before anything changes them, so that FormClose can
    // restore exactly these.
    m_ownCommandText = LookupDataSet->commandText();
    m_savedEvents = data::SaveDataSetEvents(*LookupDataSet);
    LookupDataSet->events.AfterOpen = [this](data::DataSet &d) { dsAfterOpen(d); };
    LookupDataSet->events.AfterScroll = [this](data::DataSet &d) { dsAfterScroll(d); };
    connectSearchBoxes();
    for (QPushButton *b : {btnNew, btnModify, btnDel})
        components::setEnabled(b, components::tag(b) == 0 && TargetDataSet);
    if (Edit1->isEnabled())
        Edit1->setFocus();
    // First search: an empty condition is not sent, so an unfiltered dataset stays as it was
    // opened.
    SetFilter();
    dsAfterScroll(*LookupDataSet);
}

void TfrmComHelp::OpenDataSet() {}

void TfrmComHelp::connectSearchBoxes()
{
    for (QWidget *box : searchBoxes()) {
        if (box->property("OwnChange").toBool())
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(box))
            m_searchConnections << connect(e, &QLineEdit::textChanged, this, [this, e] { guarded([this, e] { SetFilter(e); }); });
        else if (auto *c = qobject_cast<QComboBox *>(box))
            m_searchConnections << connect(c, &QComboBox::currentTextChanged, this,
                                           [this, c] { guarded([this, c] { SetFilter(c); }); });
    }
}

// --- search

QString TfrmComHelp::GetFilter()
{
    return QString();
}

QString TfrmComHelp::searchCondition()
{
    // E.g. no base filter, Edit1 hint "BH" typed "01", Edit2 hint "%MC" typed "ab": " and BH like
    // '01%' and MC like '%ab%'", trimmed, then the leading "and " is cut.
    QString condition = GetFilter();
    for (QWidget *box : searchBoxes()) {
        const QString typed = boxText(box);
        if (components::tag(box) != 0 || typed.isEmpty())
            continue;
        const QString hint = hintOf(box);
        const bool contains = hint.startsWith(QLatin1Char('%'));
        const QString field = contains ? hint.mid(1) : hint;
        // The typed text is a literal; "%" and "_" the user types stay wildcards.
        const QString pattern = (contains ? QStringLiteral("%") : QString()) + typed + QStringLiteral("%");
        condition += QStringLiteral(" and ") + field + QStringLiteral(" like ") + data::QuotedStr(pattern);
    }
    condition = condition.trimmed();
    if (condition.startsWith(QLatin1String("and "), Qt::CaseInsensitive))
        condition = condition.mid(4).trimmed();
    return condition;
}

void TfrmComHelp::SetFilter(QObject *sender)
{
    // m_searching keeps a search that changes the boxes or fires their signals from starting
    // another one inside it.
    if (!LookupDataSet || m_searching)
        return;
    m_searching = true;
    BusyCursor busy;
    Animate1->setVisible(true);
    Animate1->repaint();
    const QString condition = searchCondition();
    try {
        // At the first run, an empty condition is not sent.
        if (!m_firstSearch || !condition.isEmpty())
            sendFilter(condition);
    } catch (...) {
        m_firstSearch = false;
        m_searching = false;
        Animate1->setVisible(false);
        throw;
    }
    m_firstSearch = false;
    m_searching = false;
    Animate1->setVisible(false);
    // Called directly so the button states follow the new rows whichever way sendFilter took.
    dsAfterOpen(*LookupDataSet);
    // When a button or group box started the search, focus goes back to the first search box.
    if (qobject_cast<QAbstractButton *>(sender) || qobject_cast<QGroupBox *>(sender))
        Edit1->setFocus();
}

void TfrmComHelp::sendFilter(const QString &condition)
{
    // The scratch provider serves every free statement of the session: its
    // filter would narrow them all, so such a lookup narrows its own SQL.
    if (filterTable(*LookupDataSet).compare(QLatin1String("Tmp"), Qt::CaseInsensitive) == 0) {
        // Always built from the saved SQL, so conditions never nest: "select * from X" with "MC
        // like '%ab%'" becomes "select * from (select * from X) as Q where MC like '%ab%'"; an
        // empty condition restores the SQL itself.
        LookupDataSet->setCommandText(condition.isEmpty() ? m_ownCommandText
                                                          : QStringLiteral("select * from (") + m_ownCommandText
                                                                + QStringLiteral(") as Q where ") + condition);
        LookupDataSet->close();
        LookupDataSet->open();
        return;
    }
    setServerFilter(*LookupDataSet, condition);
    // Back to the first row first, so that the refresh reads one packet.
    if (!LookupDataSet->isEmpty())
        LookupDataSet->first();
    LookupDataSet->refresh();
}

void TfrmComHelp::locateCode(const QString &codeField, const QString &typed)
{
    if (!LookupDataSet || !LookupDataSet->isActive())
        return;
    data::DataSet &ds = *LookupDataSet;
    const data::Field *code = ds.findField(codeField);
    if (!code)
        return;
    // Empty text goes back to the first row.
    if (typed.isEmpty()) {
        ds.first();
        return;
    }
    const QString folded = typed.toLower();
    const int packet = ds.packetRecords();
    // Fetches come in packets of at least 500 while scanning, and the old packet size is restored
    // afterwards.
    ds.setPacketRecords(std::max(packet, 500));
    int found = -1;
    for (int row = 0; found < 0; ++row) {
        // Past the loaded rows, another packet is fetched; the scan ends when all are fetched or a
        // fetch brings none.
        if (row >= ds.recordCount() && (ds.isAllFetched() || ds.fetchPacket() == 0))
            break;
        const QString value = ds.valueAt(row, *code).toString();
        // The match itself is case-sensitive, e.g. typed "ab" does not match "Ab1"; its head "ab"
        // equals the folded text, so the scan goes on.
        if (value.startsWith(typed)) {
            found = row;
            break;
        }
        // The rows come in code order, letters case-blind: past every code that
        // could begin with the text, none further on does.
        const QString head = value.left(typed.size()).toLower();
        int i = 0;
        while (i < head.size() && head[i] == folded[i])
            ++i;
        // E.g. typed "ab" at value "AC": the heads agree up to i=1, and 'c' > 'b', both ASCII, so
        // the scan stops.
        if (i < head.size() && isAsciiAlnum(head[i]) && isAsciiAlnum(folded[i]) && head[i] > folded[i])
            break;
    }
    ds.setPacketRecords(packet);
    // setRecNo counts from 1, the scan from 0.
    if (found >= 0)
        ds.setRecNo(found + 1);
    else
        ds.first();
}

// --- choosing

void TfrmComHelp::btnOkClick()
{
    // Double click and Enter come here as well, so a disabled OK (no rows) stops them too.
    if (!btnOk->isEnabled())
        return;
    if (TargetDataSet && LookupDataSet) {
        // The target is put into edit unless it is already being edited or inserted.
        if (TargetDataSet->state() != data::DataSetState::Edit && TargetDataSet->state() != data::DataSetState::Insert)
            TargetDataSet->edit();
        if (!TargetFields.trimmed().isEmpty()) {
            const QStringList targets = TargetFields.split(QLatin1Char(';'));
            const QStringList sources = SourceFields.split(QLatin1Char(';'));
            for (int i = 0; i < targets.size(); ++i) {
                const QString target = targets[i].trimmed();
                if (target.isEmpty())
                    continue;
                // The lists pair by position, and a missing or empty source name falls back to the
                // target name: "A;B" with "X" copies X into A and B into B.
                const QString source = i < sources.size() && !sources[i].trimmed().isEmpty() ? sources[i].trimmed() : target;
                data::Field &to = TargetDataSet->fieldByName(target);
                const data::Field &from = LookupDataSet->fieldByName(source);
                // Only values whose text differs are written, so unchanged fields are left alone.
                if (to.asString() != from.asString())
                    to.setValue(from.value());
            }
        } else {
            // Without a field list, every same-named field of the target that is neither
            // calculated nor read-only is written.
            for (const auto &from : LookupDataSet->fields()) {
                data::Field *to = TargetDataSet->findField(from->fieldName());
                if (to && !to->isCalculated() && !to->isReadOnly())
                    to->setValue(from->value());
            }
        }
    }
    // The dialog is accepted even when there is nothing to copy into.
    accept();
}

void TfrmComHelp::DBGrid1DblClick()
{
    btnOkClick();
}

bool TfrmComHelp::buttonAllowed(QPushButton *button) const
{
    return components::tag(button) == 0 && TargetDataSet;
}

void TfrmComHelp::updateButtons()
{
    const bool hasRows = LookupDataSet && LookupDataSet->isActive() && !LookupDataSet->isEmpty();
    components::setEnabled(btnNew, buttonAllowed(btnNew));
    components::setEnabled(btnModify, buttonAllowed(btnModify) && hasRows);
    components::setEnabled(btnDel, buttonAllowed(btnDel) && hasRows);
    // OK needs at least one row, unlike the add button.
    btnOk->setEnabled(hasRows);
}

void TfrmComHelp::dsAfterOpen(data::DataSet &)
{
    updateButtons();
}

void TfrmComHelp::dsAfterScroll(data::DataSet &) {}

void TfrmComHelp::btnNewClick()
{
    LoadEditForm(QStringLiteral("A"));
}

void TfrmComHelp::btnModifyClick()
{
    LoadEditForm(QStringLiteral("M"));
}

void TfrmComHelp::LoadEditForm(const QString &mode)
{
    if (!EditForm)
        return;
    // The edit dialog is taken out of EditForm and deleted after it closes, so a later call finds
    // EditForm null and returns.
    std::unique_ptr<TfrmComEdit> dialog(std::exchange(EditForm, nullptr));
    dialog->EditSource = DBGrid1->dataSource();
    dialog->EditMode = mode;
    dialog->exec();
    dialog.reset();
    updateButtons();
    Edit1->setFocus();
}

void TfrmComHelp::btnDelClick()
{
    if (!LookupDataSet || LookupDataSet->isEmpty())
        return;
    // The row is not deleted when DelCheckTables/DelCheckWhere show it in use; the confirmation
    // defaults to No.
    if (m_data->IsInUse(*LookupDataSet, DelCheckTables, DelCheckWhere)) {
        MessageBox::warning(this, text("已有明细资料,不能删除!"), text("资料删除"));
        return;
    }
    if (MessageBox::question(this, text("确定要删除此项资料吗?"), text("资料删除"), MessageBox::Yes | MessageBox::No,
                             MessageBox::No)
        != MessageBox::Yes)
        return;
    LookupDataSet->remove();
    if (!applyOrReport({LookupDataSet}))
        LookupDataSet->cancelUpdates(); // refused: the row comes back, never sent again
    updateButtons();
}

// --- keys and close

bool TfrmComHelp::FormKeyDown(QKeyEvent *event)
{
    // The keypad flag is dropped so keypad arrows and Enter count as plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    QWidget *focus = QApplication::focusWidget();
    const bool inGrid = focus == DBGrid1 || DBGrid1->isAncestorOf(focus);
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // With modifiers, in the grid or in a combo box, the key is left to the widget that has
        // it.
        if (mods != Qt::NoModifier || inGrid || qobject_cast<QComboBox *>(focus))
            return false;
        // While typing in a search box, the keys move through the candidates.
        {
            // A plain copy sent to the grid moves its current row while focus stays in the search
            // box.
            QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(DBGrid1, &copy);
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mods != Qt::ControlModifier)
            return false;
        // Ctrl+Right scrolls the grid's columns one way, Ctrl+Left the other.
        DBGrid1->scrollSideways(key == Qt::Key_Right ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier || mods == Qt::ShiftModifier) {
            // Ctrl+Enter moves focus forward, Shift+Enter back.
            focusNextPrevChild(mods == Qt::ControlModifier);
            return true;
        }
        // Plain Enter chooses the row unless a button has focus, which then handles Enter itself.
        if (mods == Qt::NoModifier && !qobject_cast<QPushButton *>(focus)) {
            btnOkClick();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TfrmComHelp::done(int result)
{
    // Close work runs here, before QDialog::done, once; the destructor skips it afterwards.
    if (m_shown && !m_closed) {
        m_closed = true;
        guarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TfrmComHelp::FormClose()
{
    for (DBGrid *grid : findChildren<DBGrid *>())
        OfferToSaveLayout(this, grid);
    for (const QMetaObject::Connection &c : m_searchConnections)
        disconnect(c);
    m_searchConnections.clear();
    if (!LookupDataSet)
        return;
    // The handlers saved in FormShow are put back before the dataset is left to others.
    LookupDataSet->events.AfterOpen = m_savedEvents.AfterOpen;
    LookupDataSet->events.AfterScroll = m_savedEvents.AfterScroll;
    // The "Tmp" dataset gets its own SQL back; any other has its server filter cleared.
    if (filterTable(*LookupDataSet).compare(QLatin1String("Tmp"), Qt::CaseInsensitive) == 0)
        LookupDataSet->setCommandText(m_ownCommandText);
    else
        setServerFilter(*LookupDataSet, QString());
}

} // namespace jxc::masters
