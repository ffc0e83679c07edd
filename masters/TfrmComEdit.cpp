/*
 * A data-bound edit dialog built from an EditLayout: a grid of field controls, optional notes, a
 * navigator and three buttons. On first show it opens the datasets it needs, binds the controls to
 * EditSource, and either starts a new record or moves through existing ones. It then swaps its own
 * handlers into the dataset until FormClose restores the saved ones. Saving commits typed text,
 * posts, applies updates, reads back server values and calls MyAfterApplyUpdates. Before each
 * post, numbers are rounded, required fields are checked and a new ID can be set. On insert, BH is
 * proposed from the pinyin initials of a source field, and name fields follow their ID fields.
 */
#include "masters/TfrmComEdit.h"

#include "app/CurrentUser.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "masters/FormSupport.h"
#include "masters/FormTools.h"
#include "masters/PinyinCode.h"
#include "widgets/BusyCursor.h"
#include "widgets/DBChoices.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBText.h"
#include "widgets/EnterNavigation.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The decimals a number format shows: the digit places after its point.
int decimalsOf(const QString &format)
{
    // Only the first section of the format counts. "#,0.00" has two places after its point, "#,0"
    // has none, and a format without a point gives 0.
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    const int point = section.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int places = 0;
    for (int i = point + 1; i < section.size(); ++i)
        if (section[i] == QLatin1Char('0') || section[i] == QLatin1Char('#'))
            ++places;
    return places;
}

bool isEditing(const data::DataSet &ds)
{
    return ds.state() == data::DataSetState::Edit || ds.state() == data::DataSetState::Insert;
}

// Controls whose empty value counts as missing for a required field.
bool checksRequired(const QWidget *w)
{
    // Other controls, radio groups among them, are never reported as missing.
    return qobject_cast<const DBEdit *>(w) || qobject_cast<const DBMemo *>(w) || qobject_cast<const DBComboBox *>(w)
           || qobject_cast<const DBCheckBox *>(w) || qobject_cast<const DBLookupComboBox *>(w)
           || qobject_cast<const DBDateEdit *>(w);
}

} // namespace

TfrmComEdit::TfrmComEdit(data::TData *data, const EditLayout &layout, QWidget *parent)
    : QDialog(parent), m_data(data), m_designCaption(text(layout.caption)), m_formClass(text(layout.formClass)),
      m_opens(layout.opens), m_names(layout.names)
{
    if (layout.nextNumber)
        m_nextNumber = text(layout.nextNumber);
    if (layout.serverValues)
        m_serverValues = text(layout.serverValues);
    for (const char *f : layout.serverFields)
        m_serverFields << text(f);
    // "TfrmDqEdit" becomes "frmDqEdit". A class name without the leading T is used as it is.
    setObjectName(m_formClass.startsWith(QLatin1Char('T')) ? m_formClass.mid(1) : m_formClass);
    setWindowTitle(m_designCaption);
    MustFields = text(layout.mustFields);
    CodeSourceField = layout.codeFrom ? text(layout.codeFrom) : QString();

    auto *outer = new QVBoxLayout(this);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Bevel1);
    m_controls = buildEditFields(Bevel1, grid, layout.fields, layout.columns, data);
    if (!m_controls.isEmpty()) {
        // DBEdit1 is null when the first control is not a DBEdit. When it exists it gets the focus
        // on show and after each new record.
        DBEdit1 = qobject_cast<DBEdit *>(m_controls.first().widget);
        Label1 = m_controls.first().label;
    }
    int row = grid->rowCount();
    for (const EditNote &note : layout.notes) {
        auto *l = new QLabel(text(note.text), Bevel1);
        l->setObjectName(QStringLiteral("labNote%1").arg(row));
        if (note.red)
            l->setStyleSheet(QStringLiteral("color: red;"));
        // Each note takes a row of its own, spanning two grid columns per layout column and never
        // fewer than two.
        grid->addWidget(l, row++, 0, 1, std::max(2, layout.columns * 2));
    }
    // The labels of required fields are red.
    const QString must = QLatin1Char(';') + MustFields.toUpper().remove(QLatin1Char(' ')) + QLatin1Char(';');
    // Both sides are wrapped in semicolons, so MC matches ";MC;BH;" but not a field whose name
    // only contains MC.
    for (const EditControl &c : m_controls)
        if (c.label && must.contains(QLatin1Char(';') + c.field.toUpper() + QLatin1Char(';')))
            c.label->setStyleSheet(QStringLiteral("color: red;"));
    outer->addWidget(Bevel1);
    m_extraLayout = new QVBoxLayout;
    outer->addLayout(m_extraLayout);

    auto *buttons = new QHBoxLayout;
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBNavigator1->setHints({text("修改第一行资料 (Ctrl+PgUp)"), text("修改上一行资料 (Ctrl+Up)"),
                            text("修改下一行资料 (Ctrl+Down)"), text("修改最后一行资料 (Ctrl+PgDn)")});
    DBNavigator1->setBeforeAction([this](DBNavigator::Button b) { DBNavigator1BeforeAction(b); });
    btnInsert = new QPushButton(text("继续增加(&A)"), this);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    btnOk = new QPushButton(text("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(text("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnInsert, btnOk, btnCancel}) {
        b->setAutoDefault(false);
        // "继续增加(&A)" becomes "继续增加A": the "(&" and ")" go, and the letter stays.
        b->setAccessibleName(b->text().remove(QStringLiteral("(&")).remove(QLatin1Char(')')).remove(QLatin1Char('&')));
    }
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    buttons->addWidget(btnInsert);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    // Each click runs inside guarded, so the data::Abort thrown by a check ends only that click.
    connect(btnInsert, &QPushButton::clicked, this, [this] { guarded([this] { btnInsertClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { guarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { guarded([this] { btnCancelClick(); }); });

    // DBEdit1's source is the dialog's source until a caller gives another.
    if (m_data && *layout.dataSet)
        EditSource = &m_data->dataSource(text(layout.dataSet));
    EnterNavigation::install(this);
    // Every key reaches FormKeyDown first, so the Ctrl navigation keys and the entry-aid keys work
    // from any control.
    new KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
}

TfrmComEdit::~TfrmComEdit()
{
    // m_closed makes FormClose run once whether the dialog closes through done or is destroyed
    // while still shown.
    if (m_shown && !m_closed) {
        m_closed = true;
        guarded([this] { FormClose(); });
    }
}

data::DataSet *TfrmComEdit::dataSet() const
{
    // After bindControls the bound source m_source is used, and before it the EditSource a caller
    // set.
    return m_source ? m_source->dataSet() : (EditSource ? EditSource->dataSet() : nullptr);
}

QWidget *TfrmComEdit::control(const QString &fieldName) const
{
    for (const EditControl &c : m_controls)
        if (c.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.widget;
    return nullptr;
}

QLabel *TfrmComEdit::label(const QString &fieldName) const
{
    for (const EditControl &c : m_controls)
        if (c.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.label;
    return nullptr;
}

// --- show

void TfrmComEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only. Later hides and shows keep the dialog's state.
    if (m_shown)
        return;
    m_shown = true;
    guarded([this] { FormShow(); });
}

void TfrmComEdit::FormShow()
{
    BusyCursor busy;
    placeAtMainWindow();
    // The layout's extra datasets are opened, such as the ones lookup lists read, unless they are
    // already open.
    if (m_data)
        for (const char *name : m_opens)
            if (data::DataSet *ds = m_data->findDataSet(text(name)); ds && !ds->isActive())
                ds->open();
    // bindControls comes first because dataSet() then returns the bound source's dataset.
    bindControls();
    data::DataSet *ds = dataSet();
    // Without a dataset no handlers are installed, and FormClose then has nothing to restore.
    if (!ds)
        return;
    m_dataSet = ds;
    if (!ds->isActive())
        ds->open();
    OldValues = QVariantList(ds->fieldCount());
    if (!MustFields.isEmpty()) {
        // Normalised to the form checkRequiredFields expects: "mc; bh" becomes "MC;BH;".
        MustFields = MustFields.toUpper().remove(QLatin1Char(' '));
        if (!MustFields.endsWith(QLatin1Char(';')))
            MustFields += QLatin1Char(';');
    }
    // EditMode "M" edits existing rows, "A" appends and any other value inserts.
    const bool modifying = EditMode == QLatin1String("M");
    // The design caption becomes a prefix unless it is empty or only repeats the object name.
    const QString base = m_designCaption.isEmpty() || m_designCaption == objectName() ? QString()
                                                                                      : m_designCaption + QStringLiteral(" - ");
    setWindowTitle(base + (modifying ? text("资料修改") : text("资料增加")));
    btnInsert->setVisible(!modifying);
    DBNavigator1->setVisible(modifying);
    if (modifying)
        DBNavigator1->setDataSource(m_source);
    else if (EditMode == QLatin1String("A"))
        ds->append();
    else
        ds->insert();
    installEvents();
    // The new record was made before the dialog's handlers were in place.
    if (!modifying)
        dsOnNewRecord(*ds);
    if (DBEdit1 && DBEdit1->isVisible())
        DBEdit1->setFocus();
}

void TfrmComEdit::placeAtMainWindow()
{
    QWidget *main = mainWindow();
    if (!main)
        return;
    adjustSize();
    const QRect frame = main->frameGeometry();
    // The dialog sits at the bottom-right of the main window's frame, 8 px in from the right and 4
    // px up from the bottom. adjustSize runs first so that width and height are final.
    move(frame.left() + frame.width() - width() - 8, frame.top() + frame.height() - height() - 4);
}

void TfrmComEdit::bindControls()
{
    m_source = EditSource;
    for (const EditControl &c : m_controls)
        c.link->setDataSource(m_source);
    // Controls nobody may type into are skipped by Tab and look read-only.
    for (const EditControl &c : m_controls)
        c.link->updateLook();
}

void TfrmComEdit::installEvents()
{
    data::DataSet &ds = *m_dataSet;
    // The dataset's current handlers are saved before any is replaced, and FormClose puts them
    // back.
    SavedEvents = data::SaveDataSetEvents(ds);
    ds.events.OnNewRecord = [this](data::DataSet &d) { dsOnNewRecord(d); };
    ds.events.AfterInsert = [this](data::DataSet &d) { dsAfterInsert(d); };
    ds.events.BeforeEdit = [this](data::DataSet &d) { dsBeforeEdit(d); };
    ds.events.BeforePost = [this](data::DataSet &d) { dsBeforePost(d); };
    ds.events.AfterPost = [this](data::DataSet &d) { dsAfterPost(d); };
    ds.events.BeforeScroll = [this](data::DataSet &d) { dsBeforeScroll(d); };
    ds.events.AfterScroll = [this](data::DataSet &d) { dsAfterScroll(d); };
    ds.events.AfterApplyUpdates = [this](data::DataSet &d) { dsAfterApplyUpdates(d); };
    m_savedDataChange = m_source->OnDataChange;
    m_source->OnDataChange = [this](data::DataSource &s, data::Field *f) { onDataChange(s, f); };
    m_eventsInstalled = true;
    // Insert and edit states that began before the handlers came still get their old values.
    OldValues.clear();
    for (int i = 0; i < ds.fieldCount(); ++i)
        OldValues << ds.field(i)->value();
}

// --- saving

bool TfrmComEdit::commitControls()
{
    // Every control holding typed text writes it (they do so when they lose the
    // focus; a shortcut or a click outside the window takes none from them).
    for (const EditControl &c : m_controls) {
        // Controls that are not one of these four kinds have nothing typed to write and count as
        // written.
        bool written = true;
        if (auto *e = qobject_cast<DBEdit *>(c.widget))
            written = e->commit();
        else if (auto *e = qobject_cast<DBComboBox *>(c.widget))
            written = e->commit();
        else if (auto *e = qobject_cast<DBDateEdit *>(c.widget))
            written = e->commit();
        else if (auto *e = qobject_cast<DBMemo *>(c.widget))
            written = e->commit();
        // The first control that refuses its text stops the save, and later controls are not
        // written.
        if (!written)
            return false;
    }
    return true;
}

bool TfrmComEdit::hasUnsentChanges() const
{
    return m_dataSet && m_dataSet->hasChanges();
}

void TfrmComEdit::dropUnsentChanges()
{
    if (m_dataSet && m_dataSet->isActive())
        m_dataSet->cancelUpdates();
}

bool TfrmComEdit::SaveChanges()
{
    return applyOrReport({m_dataSet.data()});
}

bool TfrmComEdit::saveRecord()
{
    // Order matters: typed text goes into the fields, the row is posted, the updates are sent, and
    // only then are the server values read back.
    if (!m_dataSet || !commitControls())
        return false;
    if (isEditing(*m_dataSet))
        m_dataSet->post();
    if (hasUnsentChanges() && !SaveChanges())
        return false; // the dialog stays, the changes pending
    // The query is made from m_serverValues with the saved row's values, and its results fill the
    // fields named by m_serverFields.
    if (!m_serverValues.isEmpty())
        showServerValues(data::SubstituteFields(*m_dataSet, m_serverValues), m_serverFields);
    MyAfterApplyUpdates();
    return true;
}

void TfrmComEdit::btnOkClick()
{
    if (saveRecord())
        accept();
}

void TfrmComEdit::btnInsertClick()
{
    if (!saveRecord())
        return;
    startNewRecord();
}

void TfrmComEdit::startNewRecord()
{
    // Cleared so that the previous record's proposal is not taken for this record's own.
    m_proposedCode.clear();
    if (EditMode == QLatin1String("A"))
        m_dataSet->append();
    else
        m_dataSet->insert();
    if (DBEdit1)
        DBEdit1->setFocus();
}

void TfrmComEdit::btnCancelClick()
{
    reject();
}

void TfrmComEdit::reject()
{
    // Whatever this dialog left unsent is dropped: the list never sends it later.
    guarded([this] {
        // The open edit is cancelled, then every change posted but not yet sent is cancelled too.
        if (m_dataSet && m_dataSet->isActive()) {
            m_dataSet->cancel();
            if (hasUnsentChanges())
                dropUnsentChanges();
        }
    });
    QDialog::reject();
}

void TfrmComEdit::done(int result)
{
    // FormClose runs before Qt closes the dialog, so the dataset has its own handlers back by the
    // time the list resumes.
    if (m_shown && !m_closed) {
        m_closed = true;
        guarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TfrmComEdit::FormClose()
{
    if (!m_eventsInstalled)
        return;
    // The flag is cleared before restoring, so a second call does nothing.
    m_eventsInstalled = false;
    if (m_dataSet)
        data::RestoreDataSetEvents(*m_dataSet, SavedEvents);
    if (m_source)
        m_source->OnDataChange = m_savedDataChange;
}

void TfrmComEdit::DBNavigator1BeforeAction(int button)
{
    // Only First, Prior, Next and Last are checked. data::Abort stops the move, and the dialog
    // stays on the current row.
    if (button > DBNavigator::Last || !m_dataSet)
        return;
    if (!commitControls())
        throw data::Abort();
    if (isEditing(*m_dataSet))
        m_dataSet->post();
    if (!hasUnsentChanges())
        return;
    // Yes is the default. Yes saves the changes, No drops them, and Cancel or closing the box
    // keeps the row and its changes.
    switch (MessageBox::question(this, text("是否保存对当前资料的修改?"), text("资料保存"),
                                 MessageBox::Yes | MessageBox::No | MessageBox::Cancel, MessageBox::Yes)) {
    case MessageBox::Yes:
        if (!SaveChanges())
            throw data::Abort();
        if (!m_serverValues.isEmpty())
            showServerValues(data::SubstituteFields(*m_dataSet, m_serverValues), m_serverFields);
        MyAfterApplyUpdates();
        break;
    case MessageBox::No:
        dropUnsentChanges();
        break;
    default:
        throw data::Abort();
    }
}

// Empty here. It is called after every successful save, from both the buttons and the navigator.
void TfrmComEdit::MyAfterApplyUpdates() {}

void TfrmComEdit::showServerValues(const QString &sql, const QStringList &fields)
{
    data::DataSet &tmp = m_data->AcquireScratchDataSet();
    data::ScratchUse use(tmp);
    tmp.setCommandText(sql);
    tmp.open();
    // An empty result leaves the row's values as they are.
    if (tmp.isEmpty())
        return;
    Row values;
    // Values are taken by position from the first row, as many as both the field list and the
    // result have.
    for (int i = 0; i < fields.size() && i < tmp.fieldCount(); ++i)
        values << tmp.field(i)->value();
    m_dataSet->takeServerValues(fields, values);
}

// --- keys

bool TfrmComEdit::FormKeyDown(QKeyEvent *event)
{
    // The keypad flag is removed, so keypad arrows and page keys with Ctrl also navigate.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Ctrl moves only when the navigator is visible, which is in modify mode.
    if (mods == Qt::ControlModifier && DBNavigator1->isVisible()) {
        const std::pair<int, DBNavigator::Button> moves[] = {{Qt::Key_PageUp, DBNavigator::First},
                                                              {Qt::Key_Up, DBNavigator::Prior},
                                                              {Qt::Key_Down, DBNavigator::Next},
                                                              {Qt::Key_PageDown, DBNavigator::Last}};
        for (const auto &[k, button] : moves)
            if (key == k) {
                DBNavigator1->press(button);
                return true;
            }
    }
    // F4 alone or Alt+Down asks for the entry aid of the focused control.
    const bool aidKey = (key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    if (aidKey && focus && isAncestorOf(focus)) {
        // Lookup lists drop down by themselves; edits with a lookup of their own open it.
        if (qobject_cast<DBLookupComboBox *>(focus))
            return false;
        if (auto *e = qobject_cast<DBEdit *>(focus); e && e->hasLookupHandler())
            return false;
        // Returning true consumes the key, so it is not also passed to the control.
        OpenEntryAid(focus);
        return true;
    }
    return false;
}

// --- dataset events

void TfrmComEdit::dsOnNewRecord(data::DataSet &dataSet)
{
    for (const EditControl &c : m_controls)
        if (auto *radio = qobject_cast<DBRadioGroup *>(c.widget))
            radio->applyDefault();
    // Sets the field to max+1 of the table, or 1 for an empty table. With a maximum of 7 the new
    // record gets 8.
    if (!m_nextNumber.isEmpty())
        dataSet.fieldByName(m_nextNumber)
            .setValue(m_data->QueryValue(QStringLiteral("select iif(isnull(max(%1)), 1, max(%1)+1) from %2")
                                             .arg(m_nextNumber, dataSet.tableName())));
    if (app::sharedDefaults().FillRememberedDefaults)
        masters::DefaultChoiceForNewRecord(editFieldsOf(this));
    masters::DefaultDatesForNewRecord(editFieldsOf(this));
}

void TfrmComEdit::dsAfterInsert(data::DataSet &dataSet)
{
    // A snapshot of the row as it stands before editing, which OldValue reads.
    OldValues.clear();
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        OldValues << dataSet.field(i)->value();
}

void TfrmComEdit::dsBeforeEdit(data::DataSet &dataSet)
{
    // Editing an existing row takes the same snapshot that an insert does.
    dsAfterInsert(dataSet);
}

QVariant TfrmComEdit::OldValue(const QString &fieldName) const
{
    if (!m_dataSet)
        return {};
    const data::Field *f = m_dataSet->findField(fieldName);
    // An unknown field, or a snapshot shorter than the field's index, gives an invalid QVariant.
    return f && f->index() < OldValues.size() ? OldValues.at(f->index()) : QVariant();
}

void TfrmComEdit::dsBeforePost(data::DataSet &dataSet)
{
    // Order: round, then check, where a missing field throws data::Abort and the post does not
    // happen. A new ID is set only on insert and only when AssignNewID is set.
    roundToDisplayFormats(dataSet);
    checkRequiredFields(dataSet);
    if (AssignNewID && dataSet.state() == data::DataSetState::Insert)
        m_data->SetID(dataSet);
}

void TfrmComEdit::roundToDisplayFormats(data::DataSet &dataSet)
{
    // An empty number is 0; a number keeps the decimals its display format
    // shows, rounded half away from zero (12.346 under "#,0.00" is 12.35).
    for (const auto &f : dataSet.fields()) {
        // Calculated and read-only fields are left alone.
        if (!f->isNumeric() || f->isCalculated() || f->isReadOnly())
            continue;
        const QVariant v = f->value();
        // An empty number becomes 0 even when its field has no display format.
        if (!v.isValid()) {
            f->setValue(qint64(0));
            continue;
        }
        if (f->displayFormat().isEmpty())
            continue;
        const double rounded = data::RoundToDecimals(v.toDouble(), decimalsOf(f->displayFormat()));
        // The field is written only when rounding changed the value.
        if (rounded != v.toDouble())
            f->setValue(rounded);
    }
}

void TfrmComEdit::checkRequiredFields(data::DataSet &dataSet)
{
    if (MustFields.isEmpty())
        return;
    // The leading semicolon lets the first entry match as ";MC;".
    const QString must = QLatin1Char(';') + MustFields;
    for (const EditControl &c : m_controls) {
        // Only controls bound to the dataset being posted are checked.
        if (!checksRequired(c.widget) || c.link->dataSet() != &dataSet)
            continue;
        const data::Field *f = c.link->field();
        if (!f || !must.contains(QLatin1Char(';') + f->fieldName().toUpper() + QLatin1Char(';')))
            continue;
        const QVariant v = f->value();
        bool missing = false;
        // Text counts as missing when empty, a number when it is 0 (so a required number cannot be
        // 0), and a date when it is invalid. Fields of any other type are never missing.
        if (f->isText())
            missing = v.toString().isEmpty();
        else if (f->isNumeric())
            missing = data::VarToFloatDef(v) == 0;
        else if (f->isDate())
            missing = !v.isValid();
        if (!missing)
            continue;
        // Only the first missing field is reported, and its control gets the focus.
        MessageBox::warning(this, QStringLiteral("'%1'未录入, 请继续录入!").arg(f->displayLabel()), text("录入错误"));
        c.widget->setFocus();
        throw data::Abort();
    }
}

void TfrmComEdit::dsAfterPost(data::DataSet &dataSet)
{
    if (app::sharedDefaults().SaveRememberedDefaults)
        masters::LearningAfterSave(editFieldsOf(this));
    masters::RememberEnteredDatesAfterSave(editFieldsOf(this));
}

void TfrmComEdit::dsBeforeScroll(data::DataSet &) {}

void TfrmComEdit::dsAfterScroll(data::DataSet &) {}

void TfrmComEdit::dsAfterApplyUpdates(data::DataSet &) {}

void TfrmComEdit::sDataChange(data::DataSource &, data::Field *) {}

void TfrmComEdit::onDataChange(data::DataSource &source, data::Field *field)
{
    // The code proposal and the name lookup run before the subclass hook, so sDataChange sees
    // their values.
    proposeCode(field);
    followName(field);
    sDataChange(source, field);
}

void TfrmComEdit::followName(data::Field *field)
{
    // Names follow their ID fields only while a row is being edited or inserted.
    if (!field || !m_dataSet || !isEditing(*m_dataSet))
        return;
    for (const NameFollows &n : m_names) {
        if (field->fieldName().compare(QLatin1String(n.idField), Qt::CaseInsensitive) != 0)
            continue;
        const qint64 id = field->asInteger();
        // An ID of 0 clears the name. Any other ID reads MC from the table, for example "select MC
        // from BM where ID = 3".
        const QVariant name = id == 0 ? QVariant(QString())
                                      : m_data->QueryValue(QStringLiteral("select MC from %1 where ID = %2")
                                                               .arg(QLatin1String(n.table))
                                                               .arg(id));
        m_dataSet->fieldByName(QLatin1String(n.nameField)).setValue(name.toString());
    }
}

// --- the code proposed from the name's pinyin initials

void TfrmComEdit::proposeCode(data::Field *field)
{
    // Proposals happen only on insert, not in modify mode, and only when the field named by
    // CodeSourceField changed and the table has a BH field.
    if (!field || CodeSourceField.isEmpty() || EditMode == QLatin1String("M") || !m_dataSet
        || m_dataSet->state() != data::DataSetState::Insert
        || field->fieldName().compare(CodeSourceField, Qt::CaseInsensitive) != 0)
        return;
    data::Field *code = m_dataSet->findField(QStringLiteral("BH"));
    if (!code)
        return;
    // A code the user typed is never replaced.
    const QString current = code->asString();
    // BH is replaced only when it is empty or still holds the last proposal.
    if (!current.isEmpty() && current != m_proposedCode)
        return;
    // BH's field size is the limit both for the initials and for a numbered code.
    const int width = code->size();
    const QString initials = pinyinInitials(field->asString(), width);
    QSet<QString> taken;
    // No initials means no query, and unusedCode then returns the empty code.
    if (!initials.isEmpty()) {
        data::DataSet &tmp = m_data->AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        // Only codes that start with the initials are read. With initials "bjdx" and rows holding
        // "BJDX" and "bjdx2", taken becomes {"bjdx", "bjdx2"} and the proposal is "bjdx3".
        tmp.setCommandText(QStringLiteral("select BH from ") + m_dataSet->tableName() + QStringLiteral(" where BH like ")
                           + data::QuotedStr(initials + QLatin1Char('%')));
        tmp.open();
        tmp.fetchAll();
        const data::Field &bh = *tmp.field(0);
        for (int row = 0; row < tmp.recordCount(); ++row)
            taken.insert(tmp.valueAt(row, bh).toString().toLower());
    }
    m_proposedCode = unusedCode(initials, taken, width);
    // BH is written only when the proposal differs from what the field already holds.
    if (m_proposedCode != current)
        code->setValue(m_proposedCode);
}

} // namespace jxc::masters
