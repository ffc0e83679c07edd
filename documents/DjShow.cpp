// TfrmComDj: creation, show (taking over the datasets, the group's denied
// actions, grid and control decoration, the open mode) and close.

#include "documents/TfrmComDj.h"

#include "app/CurrentUser.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/ScratchPool.h"
#include "data/SqlLiterals.h"
#include "documents/DocumentTools.h"
#include "documents/FieldLists.h"
#include "documents/Numbering.h"
#include "widgets/BusyCursor.h"
#include "widgets/Components.h"
#include "widgets/DBChoices.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBText.h"
#include "widgets/TColor.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace jxc::documents {

namespace {

// True only for the user whose code is SYS, in any letter case; applyGroupRestrictions lets that
// user keep every action.
bool isSys()
{
    return app::currentUser().uCode.compare(QStringLiteral("SYS"), Qt::CaseInsensitive) == 0;
}

// Leaving a hooked edit runs its exit operation once the focus has moved on.
class ExitHook : public QObject {
public:
    // The hook is a child of the edit it watches, so it is deleted with that edit.
    ExitHook(QObject *parent, std::function<void()> onExit) : QObject(parent), m_onExit(std::move(onExit)) {}
    // The event is never consumed (false), so the edit still sees its own focus loss. The exit
    // operation is queued with a zero-delay timer, so it runs after the focus has settled on the
    // next control.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, m_onExit);
        return false;
    }

private:
    std::function<void()> m_onExit;
};

} // namespace

// FormCreate and FormShow run together on the first show only, inside one runCommand call. m_shown
// is also what done() checks before it runs the close steps.
void TfrmComDj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runCommand([this] {
        FormCreate();
        FormShow();
    });
}

// A form without an icon of its own takes the icon of the window that was active when it opened,
// as long as that window is not the form itself.
void TfrmComDj::FormCreate()
{
    if (windowIcon().isNull())
        if (QWidget *active = QApplication::activeWindow(); active && active != this)
            setWindowIcon(active->windowIcon());
}

// The order matters. The datasets must be taken over before anything reads ZbSet or MxSet. Their
// read-only flags are saved before they are changed, so giveBackDataSets can restore them. A new
// document is started only after the dataset events are hooked, so the form's own OnNewRecord
// handlers run.
void TfrmComDj::FormShow()
{
    BusyCursor busy;
    takeOverDataSets();                       // steps 1 to 4
    DBNavigator1->setEnabled(!NoNavigate);
    applyGroupRestrictions();                 // step 5
    fillPickLists();
    // When no line field is mandatory, the field of the grid's first column becomes the mandatory
    // one.
    if (fieldListNames(MxMustFields).isEmpty() && DBGrid1->columnCount() > 0)
        MxMustFields = DBGrid1->column(0).fieldName; // step 6
    decorateGrids();                          // step 7
    spaceTitle();                             // step 8
    decorateControls();                       // step 9
    SetCanSave(false);                        // step 11
    const bool viewing = EditMode == QLatin1String("V");
    m_zbWasReadOnly = ZbSet->isReadOnly();    // step 13, given back at close
    m_mxWasReadOnly = MxSet->isReadOnly();
    ZbSet->setReadOnly(viewing);
    MxSet->setReadOnly(viewing);
    // After the read-only switch, each header control's data link is told that its field's
    // settings changed.
    for (const auto &entry : m_headerControls)
        if (auto *link = entry.second->findChild<FieldDataLink *>(QString(), Qt::FindDirectChildrenOnly))
            link->fieldSettingsChanged();
    // Modes "A" and "I" open on a new document. "V" is the view-only mode tested above.
    if (EditMode == QLatin1String("A") || EditMode == QLatin1String("I")) // step 14
        aNewExecute();
    DBGrid1->setReadOnly(viewing);            // step 15
    // In view mode the editing actions are denied here, whatever the group's rights allowed.
    if (viewing)
        for (const char *name : {"aSave", "aCancel", "aNew", "aDel", "aInsert", "aDelete"})
            m_actions->deny(QString::fromLatin1(name));
    IniRecord();                              // step 16
    if (viewing) {                            // step 17
        DBGrid1->setRowSelect(true);
        DBGrid1->setArrowsScrollSideways(true);
        DBGrid1->setFocus();
    } else {
        DBEdit1->setFocus();
    }
}

// Reads ZbSet and MxSet from the form's two data sources. The sources' change handlers and the
// datasets' event handlers are pointed at this form's operations. The previous handlers are kept
// so they can be given back when the form closes.
void TfrmComDj::takeOverDataSets()
{
    ZbSet = m_zbSource->dataSet();
    MxSet = m_mxSource->dataSet();
    // Kept as one heap object: its presence is what tells giveBackDataSets that there are source
    // handlers to restore.
    m_savedSourceHandlers = std::make_unique<SourceHandlers>(SourceHandlers{
        m_zbSource->OnStateChange, m_mxSource->OnStateChange, m_zbSource->OnDataChange, m_mxSource->OnDataChange});
    m_zbSource->OnStateChange = [this](data::DataSource &s) { sZbStateChange(s); };
    m_zbSource->OnDataChange = [this](data::DataSource &s, data::Field *f) { sZbDataChange(s, f); };
    // State changes of both the header source and the lines source go to sZbStateChange.
    m_mxSource->OnStateChange = [this](data::DataSource &s) { sZbStateChange(s); };
    m_mxSource->OnDataChange = [this](data::DataSource &s, data::Field *f) { sMxDataChange(s, f); };

    // The datasets' current handlers are saved before the hook tables below overwrite them.
    SavedEvents.zb = data::SaveDataSetEvents(*ZbSet);
    SavedEvents.mx = data::SaveDataSetEvents(*MxSet);
    using Handler = void (TfrmComDj::*)(data::DataSet &);
    struct Hook {
        data::DataSetHandler data::DataSetEvents::*event;
        Handler handler;
    };
    using E = data::DataSetEvents;
    // Each pair is a pointer to an event member of DataSetEvents and the form operation to call
    // for it. The lambdas capture the pair by value.
    static const Hook zbHooks[] = {
        {&E::OnNewRecord, &TfrmComDj::ZbOnNewRecord}, {&E::BeforeEdit, &TfrmComDj::ZbBeforeEdit},
        {&E::BeforePost, &TfrmComDj::ZbBeforePost},   {&E::AfterPost, &TfrmComDj::ZbAfterPost},
        {&E::BeforeScroll, &TfrmComDj::ZbBeforeScroll}, {&E::AfterScroll, &TfrmComDj::ZbAfterScroll},
    };
    static const Hook mxHooks[] = {
        {&E::BeforeInsert, &TfrmComDj::MxBeforeInsert}, {&E::OnNewRecord, &TfrmComDj::MxOnNewRecord},
        {&E::AfterInsert, &TfrmComDj::MxAfterInsert},   {&E::BeforeEdit, &TfrmComDj::MxBeforeEdit},
        {&E::BeforePost, &TfrmComDj::MxBeforePost},     {&E::AfterPost, &TfrmComDj::MxAfterPost},
        {&E::BeforeDelete, &TfrmComDj::MxBeforeDelete}, {&E::AfterDelete, &TfrmComDj::MxAfterDelete},
        {&E::BeforeCancel, &TfrmComDj::MxBeforeCancel}, {&E::AfterCancel, &TfrmComDj::MxAfterCancel},
    };
    // Each event goes to the operation of the same name.
    for (const Hook &h : zbHooks)
        ZbSet->events.*h.event = [this, h](data::DataSet &d) { (this->*h.handler)(d); };
    for (const Hook &h : mxHooks)
        MxSet->events.*h.event = [this, h](data::DataSet &d) { (this->*h.handler)(d); };
    // Old line values tracked during an earlier session of the datasets are dropped.
    OldValues.clear();
}

// Undoes takeOverDataSets. Resetting the saved handlers makes a second call leave the sources
// alone. Each dataset gets back its events and its read-only flag from before the show.
void TfrmComDj::giveBackDataSets()
{
    if (m_savedSourceHandlers) {
        m_zbSource->OnStateChange = m_savedSourceHandlers->zbState;
        m_zbSource->OnDataChange = m_savedSourceHandlers->zbData;
        m_mxSource->OnStateChange = m_savedSourceHandlers->mxState;
        m_mxSource->OnDataChange = m_savedSourceHandlers->mxData;
        m_savedSourceHandlers.reset();
    }
    if (ZbSet) {
        data::RestoreDataSetEvents(*ZbSet, SavedEvents.zb);
        ZbSet->setReadOnly(m_zbWasReadOnly);
    }
    if (MxSet) {
        data::RestoreDataSetEvents(*MxSet, SavedEvents.mx);
        MxSet->setReadOnly(m_mxWasReadOnly);
    }
}

// The salesperson or handler lists of the header (FillStrings).
void TfrmComDj::fillPickLists()
{
    // Only Pick controls that have a pickSql and that really are combo boxes are filled. Their
    // lists are cleared and refilled on each show.
    for (const HeaderControl &c : m_settings.header) {
        auto *combo = qobject_cast<QComboBox *>(headerControl(c.field));
        if (c.kind != HeaderControl::Pick || c.pickSql.isEmpty() || !combo)
            continue;
        combo->clear();
        combo->addItems(FillStrings(*m_data, c.pickSql));
    }
}

// Reads the AppGroupAction rows for the current user's group and this form's object name. Each
// row's aName that names a component of this form denies that component. Names not found are
// skipped. If the table has no aName field, nothing is denied.
void TfrmComDj::applyGroupRestrictions()
{
    if (isSys())
        return;
    data::DataSet &tmpl = m_data->Tmpl();
    data::ScratchUse use(tmpl);
    // Both values pass through QuotedStr before being placed in the SQL text.
    tmpl.setCommandText(QStringLiteral("select * from AppGroupAction where gName = ") +
                        data::QuotedStr(app::currentUser().gName) + QStringLiteral(" and fName = ") +
                        data::QuotedStr(objectName()));
    tmpl.open();
    data::Field *aName = tmpl.findField(QStringLiteral("aName"));
    for (int row = 0; aName && row < tmpl.recordCount(); ++row)
        if (QObject *component = components::find(this, tmpl.valueAt(row, *aName).toString()))
            components::deny(component);
}

void TfrmComDj::decorateGrids()
{
    const bool viewing = EditMode == QLatin1String("V");
    for (DBGrid *grid : findChildren<DBGrid *>()) {
        GridColumns columns = grid->columns();
        for (GridColumn &c : columns) {
            c.titleAlignment = Qt::AlignCenter;
            // In view mode the whole grid is read-only, so the read-only colour is not used there.
            if (c.readOnly && !viewing)
                c.colour = tcolor::kReadOnly;
        }
        // For grids named in FitGridNames, the shown columns are scaled to fill the room left
        // after the scroll bar, the row header and the frame. Example: widths 100 and 300 (total
        // 400) with room 800 become round(200) − 1 − 2 = 197 and round(600) − 1 = 599. No column
        // goes below 8.
        if (inFieldList(FitGridNames, grid->objectName())) {
            int total = 0;
            for (const GridColumn &c : columns)
                if (c.isShown())
                    total += c.width;
            const int room = grid->width() - grid->verticalScrollBar()->sizeHint().width()
                             - grid->verticalHeader()->width() - 2 * grid->frameWidth();
            if (total > 0 && room > 0) {
                bool first = true;
                for (GridColumn &c : columns) {
                    if (!c.isShown())
                        continue;
                    c.width = qMax(8, int(qRound(double(c.width) * room / total)) - 1 - (first ? 2 : 0));
                    first = false;
                }
            }
        }
        grid->setColumns(columns);
        // A saved layout is applied after the fitting, so a user's own widths win over it.
        if (!NoColumnLayout)
            tools::ApplySavedLayout(this, grid);
    }
}

// "领料单" becomes "领  料  单": two blanks after every double-byte character.
void TfrmComDj::spaceTitle()
{
    // Acts only while Label1 still shows its placeholder "Title". Any character above 0x7F counts
    // as double-byte, and trimmed() drops the two blanks after the last one. The accessible name
    // keeps the unspaced title.
    if (Label1->text() != QLatin1String("Title"))
        return;
    QString spaced;
    for (QChar c : windowTitle()) {
        spaced += c;
        if (c.unicode() > 0x7F)
            spaced += QStringLiteral("  ");
    }
    Label1->setText(spaced.trimmed());
    Label1->setAccessibleName(windowTitle());
}

void TfrmComDj::decorateControls()
{
    const bool viewing = EditMode == QLatin1String("V");
    // The small lookup buttons of the panels change the document: not in view mode.
    if (viewing)
        for (QToolButton *button : Panel3->findChildren<QToolButton *>())
            button->setEnabled(false);
    // Hooked header edits open their lookup when left empty.
    if (!viewing) {
        for (DBEdit *edit : findChildren<DBEdit *>()) {
            data::Field *f = edit->field();
            const QString name = f ? f->fieldName() : QString();
            // Only edits that have a lookup handler and whose field is listed in ZbHelpFields get
            // the exit hook.
            if (edit->hasLookupHandler() && inFieldList(ZbHelpFields, name))
                edit->installEventFilter(new ExitHook(edit, [this, edit] { runCommand([&] { DBEditExit(edit); }); }));
        }
    }
    // Entry controls of the panels stand on a thin line, like the blanks of a paper form.
    const QString underline = QStringLiteral(
        "QLineEdit, QComboBox { border: none; border-bottom: 1px solid palette(shadow); border-radius: 0px; }");
    // The underline style goes to entry controls whose direct parent is named "Panel…", in any
    // case. Any label whose tag is 1 gets a bottom line too.
    for (QWidget *w : findChildren<QWidget *>()) {
        QWidget *parent = w->parentWidget();
        const bool entry = qobject_cast<DBEdit *>(w) || qobject_cast<DBComboBox *>(w) || qobject_cast<DBListComboBox *>(w)
                           || qobject_cast<DBLookupComboBox *>(w);
        if (entry && parent && parent->objectName().startsWith(QLatin1String("Panel"), Qt::CaseInsensitive))
            w->setStyleSheet(underline);
        if (auto *label = qobject_cast<QLabel *>(w); label && components::tag(label) == 1)
            label->setStyleSheet(QStringLiteral("QLabel { border-bottom: 1px solid palette(shadow); }"));
    }
}

void TfrmComDj::FormCloseQuery()
{
    // SaveQuery is asked only while there are unsaved changes.
    if (CanSave)
        SaveQuery();
}

void TfrmComDj::FormClose()
{
    // Set first, so done() will not run the close steps again.
    m_closed = true;
    if (!NoColumnLayout)
        for (DBGrid *grid : findChildren<DBGrid *>())
            tools::OfferToSaveLayout(this, grid);
    // The lines dataset is closed after the handlers are given back, so closing it no longer
    // reaches this form's operations.
    giveBackDataSets();
    if (MxSet)
        MxSet->close();
}

void TfrmComDj::done(int result)
{
    // The close steps run once, and only for a form that was shown. allowed becomes true only if
    // FormCloseQuery returns normally; if runCommand's call ends before that, the dialog stays
    // open.
    if (m_shown && !m_closed) {
        bool allowed = false;
        runCommand([&] {
            FormCloseQuery();
            allowed = true;
        });
        if (!allowed)
            return;
        runCommand([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TfrmComDj::aExitExecute()
{
    // QDialog's close ends in done(), so the save query and the give-back run here too.
    close();
}

} // namespace jxc::documents
