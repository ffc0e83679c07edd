// TfrmComDj: the commands. Save (the whole document in one server call),
// cancel, new document, delete the document or a line, the four moves,
// printing, and the enabling of the actions.

#include "documents/TfrmComDj.h"

#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "documents/DocumentTools.h"
#include "documents/FieldLists.h"
#include "schema/Datasets.h"
#include "widgets/BusyCursor.h"
#include "widgets/Components.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>

#include <stdexcept>

namespace jxc::documents {

namespace {

bool isEditing(const data::DataSet *ds)
{
    return ds && (ds->state() == data::DataSetState::Edit || ds->state() == data::DataSetState::Insert);
}

bool isNewMode(const QString &mode)
{
    return mode == QLatin1String("A") || mode == QLatin1String("I");
}

const QString kDeleteCaption = QStringLiteral("资料删除");
const QString kInUse = QStringLiteral("已有明细资料,不能删除!");

// What came back from sending changes to the server.
struct Sent {
    bool stored = false;
    bool refused = false;        // a rule of the server said no
    std::exception_ptr error;    // the call failed
    QString rowMessage;          // the first refused row's message
};

// Sends the datasets' changes in one call, one transaction. The data module's
// report of refused rows stays silent: the caller says it once.
Sent sendChanges(const QList<data::DataSet *> &sets)
{
    QList<std::function<void(data::DataSet &, const QList<RowError> &)>> reporters;
    for (data::DataSet *ds : sets)
        reporters << std::exchange(ds->OnReconcileError, {});
    const auto restore = [&] {
        for (int i = 0; i < sets.size(); ++i)
            sets[i]->OnReconcileError = reporters[i];
    };
    Sent sent;
    try {
        const int errors = data::DataSet::applyTogether(sets, 0);
        restore();
        sent.stored = errors == 0;
        for (data::DataSet *ds : sets)
            if (!ds->lastApplyErrors().isEmpty() && sent.rowMessage.isEmpty())
                sent.rowMessage = ds->lastApplyErrors().first().message;
        sent.refused = !sent.stored;
    } catch (const ServiceError &e) {
        restore();
        sent.refused = e.kind() == ServiceError::Refused;
        sent.error = std::current_exception();
    } catch (...) {
        restore();
        sent.error = std::current_exception();
    }
    return sent;
}

// Shown through the application's translation table ("Key violation" reads
// "已有相同的编号，不能修改！").
void reportNotSent(const Sent &sent)
{
    if (sent.error)
        ErrorHandler::handle(sent.error);
    else if (!sent.rowMessage.isEmpty())
        ErrorHandler::handle(std::make_exception_ptr(std::runtime_error(sent.rowMessage.toStdString())));
}

bool hasPendingInsert(const data::DataSet &ds)
{
    if (ds.state() == data::DataSetState::Insert)
        return true;
    for (const RowChange &row : ds.changeLog().rows)
        if (row.kind == RowChange::Insert)
            return true;
    return false;
}

} // namespace

void TfrmComDj::SetCanSave(bool value)
{
    CanSave = value;
    m_actions->setEnabled(QStringLiteral("aSave"), value);
    m_actions->setEnabled(QStringLiteral("aCancel"), value);
    const bool printable = !value && ZbSet && ZbSet->isActive() && !ZbSet->isEmpty();
    m_actions->setEnabled(QStringLiteral("aPreview"), printable);
    m_actions->setEnabled(QStringLiteral("aPrint"), printable);
}

void TfrmComDj::SetButton()
{
    const bool zbEmpty = !ZbSet || !ZbSet->isActive() || ZbSet->isEmpty();
    const bool mxEmpty = !MxSet || !MxSet->isActive() || MxSet->isEmpty();
    const bool gridReadOnly = DBGrid1->isReadOnly();
    m_actions->setEnabled(QStringLiteral("aPrint"), true);
    m_actions->setEnabled(QStringLiteral("aPreview"), true);
    m_actions->setEnabled(QStringLiteral("aNew"), true);
    m_actions->setEnabled(QStringLiteral("aDel"), !zbEmpty);
    m_actions->setEnabled(QStringLiteral("aInsert"), !zbEmpty && !gridReadOnly);
    m_actions->setEnabled(QStringLiteral("aDelete"), !mxEmpty && !gridReadOnly);
    const int row = zbEmpty ? -1 : ZbSet->currentRow();
    const bool atStart = NoNavigate || zbEmpty || row <= 0;
    const bool atEnd = NoNavigate || zbEmpty || (row >= ZbSet->recordCount() - 1 && ZbSet->isAllFetched());
    m_actions->setEnabled(QStringLiteral("aFirst"), !atStart);
    m_actions->setEnabled(QStringLiteral("aPrior"), !atStart);
    m_actions->setEnabled(QStringLiteral("aNext"), !atEnd);
    m_actions->setEnabled(QStringLiteral("aLast"), !atEnd);
}

void TfrmComDj::IniRecord()
{
    BusyCursor busy;
    QString query = m_settings.linesQuery;
    if (query.isEmpty())
        if (const schema::Dataset *d = schema::datasetByName(m_settings.mxDataSet))
            query = d->byIdQuery;
    const bool hasHeader = ZbSet && ZbSet->isActive() && !ZbSet->isEmpty();
    const qint64 id = hasHeader ? data::VarToIntDef(ZbSet->value(QStringLiteral("ID"))) : 0;
    MxSet->close();
    MxSet->setCommandText(query + QString::number(id) + m_settings.linesOrder);
    MxSet->open();
    MxSet->first();
    int column = 0;
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        if (DBGrid1->isColumnEditable(c)) {
            column = c;
            break;
        }
    DBGrid1->setSelectedColumn(column);
    SetButton();
}

void TfrmComDj::SaveQuery()
{
    const MessageBox::Button answer =
        MessageBox::show(this, {QStringLiteral("资料保存"), QStringLiteral("是否保存对当前资料的修改?"),
                                MessageBox::Question, MessageBox::Yes | MessageBox::No | MessageBox::Cancel,
                                MessageBox::Yes});
    if (answer == MessageBox::Yes) {
        aSaveExecute();
        if (CanSave) // not saved: what asked must not go on and lose the changes
            throw data::Abort();
    } else if (answer == MessageBox::No) {
        aCancelExecute();
    } else {
        throw data::Abort();
    }
}

bool TfrmComDj::lineHasAnyRequiredValue() const
{
    for (const QString &name : fieldListNames(MxMustFields)) {
        const data::Field *f = MxSet->findField(name);
        if (!f || f->isNull())
            continue;
        if (f->isNumeric() ? data::VarToFloatDef(f->value()) != 0 : !f->asString().isEmpty())
            return true;
    }
    return false;
}

void TfrmComDj::aSaveExecute()
{
    BusyCursor busy;
    // A new line nothing was entered into is dropped; one begun is posted, so
    // that a missing required field is said rather than the line lost.
    if (MxSet->state() == data::DataSetState::Insert) {
        if (lineHasAnyRequiredValue())
            MxSet->post();
        else
            MxSet->cancel();
    } else if (MxSet->state() == data::DataSetState::Edit) {
        MxSet->post();
    }
    if (isEditing(ZbSet))
        ZbSet->post();
    if (!saveDocument())
        return;
    SetCanSave(false);
    IniRecord();
    if (isNewMode(EditMode))
        EditMode = QStringLiteral("M");
}

// The header and its lines go in one call: all of it is stored, or nothing and
// the changes stay pending for the next try.
bool TfrmComDj::saveDocument()
{
    MxBeforeApplyUpdates();
    const Sent sent = sendChanges({ZbSet, MxSet});
    if (sent.stored) {
        m_givenNumber.clear();
        return true;
    }
    renewRefusedNumber();
    reportNotSent(sent);
    return false;
}

// A new document still carrying the number NewDjbh gave it takes the next free
// one at once (another workstation may have saved that number meanwhile), so
// the form shows the number the next try uses. Its ID is computed again by the
// dataset at the next try.
void TfrmComDj::renewRefusedNumber()
{
    if (m_givenNumber.isEmpty() || m_settings.numberPrefix.isEmpty() || !hasPendingInsert(*ZbSet))
        return;
    data::Field *number = ZbSet->findField(QStringLiteral("DJBH"));
    if (!number || number->asString() != m_givenNumber)
        return;
    try {
        ZbSet->edit();
        assignNewNumber();
        ZbSet->post();
    } catch (...) {
        if (isEditing(ZbSet))
            ZbSet->cancel();
    }
}

void TfrmComDj::MxBeforeApplyUpdates()
{
    const auto pairs = linkFieldPairs(LinkFields);
    data::Field *lineNo = LineNoField.isEmpty() ? nullptr : MxSet->findField(LineNoField);
    if ((pairs.isEmpty() && !lineNo) || MxSet->isEmpty())
        return;
    FrozenDisplay frozen(MxSet);
    const data::Bookmark current = MxSet->bookmark();
    m_linking = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_linking};
    MxSet->first();
    for (int position = 1;; ++position) {
        for (const auto &[headerField, lineField] : pairs) {
            const QVariant value = ZbSet->value(headerField);
            data::Field &f = MxSet->fieldByName(lineField);
            if (f.value() != value) {
                MxSet->edit();
                f.setValue(value);
            }
        }
        if (lineNo && data::VarToIntDef(lineNo->value()) != position) {
            MxSet->edit();
            lineNo->setValue(position);
        }
        MxSet->post();
        if (MxSet->moveBy(1) == 0)
            break;
    }
    if (MxSet->bookmarkValid(current))
        MxSet->gotoBookmark(current);
}

void TfrmComDj::aCancelExecute()
{
    // No save question while the changes are thrown away.
    data::DataSetHandler beforeScroll = std::exchange(ZbSet->events.BeforeScroll, {});
    struct Reattach {
        data::DataSet *set;
        data::DataSetHandler handler;
        ~Reattach() { set->events.BeforeScroll = handler; }
    } reattach{ZbSet, beforeScroll};
    MxSet->cancelUpdates();
    ZbSet->cancelUpdates();
    m_givenNumber.clear();
    SetCanSave(false);
    IniRecord();
}

void TfrmComDj::aNewExecute()
{
    if (CanSave)
        SaveQuery();
    ZbSet->insert();
    EditMode = QStringLiteral("A");
    DBEdit1->setFocus();
}

void TfrmComDj::aDelExecute()
{
    const auto confirmed = [this] {
        return MessageBox::question(this, QStringLiteral("确定要删除此张单吗?"), kDeleteCaption,
                                    MessageBox::Yes | MessageBox::No, MessageBox::No)
               == MessageBox::Yes;
    };
    if (!confirmed())
        return;
    if (hasPendingInsert(*ZbSet)) {
        // Never stored: its lines go, and on a second Yes the whole new document.
        MxSet->cancelUpdates();
        if (confirmed())
            aCancelExecute();
        return;
    }
    if (!DelCheckTables.trimmed().isEmpty() && m_data->IsInUse(*ZbSet, DelCheckTables, DelCheckWhere)) {
        MessageBox::warning(this, kInUse, kDeleteCaption);
        return;
    }
    // One call on the header: the server deletes its lines and checks again
    // in the same transaction.
    const QVariant id = ZbSet->value(QStringLiteral("ID"));
    MxSet->cancelUpdates();
    if (isEditing(ZbSet))
        ZbSet->cancel();
    SetCanSave(false);
    ZbSet->remove();
    const Sent sent = sendChanges({ZbSet});
    if (sent.stored) {
        SetButton();
        return;
    }
    // Refused: the document is put back as it is stored, never left pending.
    ZbSet->cancelUpdates();
    ZbSet->locate(QStringLiteral("ID"), {id});
    IniRecord();
    if (sent.refused)
        MessageBox::warning(this, kInUse, kDeleteCaption);
    else
        reportNotSent(sent);
}

void TfrmComDj::aInsertExecute()
{
    MxSet->insert();
    DBGrid1->setFocus();
}

void TfrmComDj::aDeleteExecute()
{
    if (!MxSet->isActive() || MxSet->isEmpty())
        return;
    if (!MxDelCheckTables.trimmed().isEmpty() && m_data->IsInUse(*MxSet, MxDelCheckTables, MxDelCheckWhere)) {
        MessageBox::warning(this, kInUse, kDeleteCaption);
        return;
    }
    if (MessageBox::question(this, QStringLiteral("确定要删除此项资料吗?"), kDeleteCaption,
                             MessageBox::Yes | MessageBox::No, MessageBox::No)
        == MessageBox::Yes)
        MxSet->remove();
}

void TfrmComDj::moveHeader(void (data::DataSet::*move)())
{
    if (CanSave)
        SaveQuery(); // asked before the move, so that the move runs on the rows that remain
    (ZbSet->*move)();
    SetButton();
}

void TfrmComDj::aFirstExecute()
{
    moveHeader(&data::DataSet::first);
}

void TfrmComDj::aPriorExecute()
{
    moveHeader(&data::DataSet::prior);
}

void TfrmComDj::aNextExecute()
{
    moveHeader(&data::DataSet::next);
}

void TfrmComDj::aLastExecute()
{
    moveHeader(&data::DataSet::last);
}

void TfrmComDj::aSetColumnExecute()
{
    auto *focused = qobject_cast<DBGrid *>(QApplication::focusWidget());
    tools::SetColumn(this, focused && isAncestorOf(focused) ? focused : DBGrid1);
}

void TfrmComDj::aCalendarExecute()
{
    tools::ShowCalendar();
}

void TfrmComDj::aCalculatorExecute()
{
    tools::StartCalculator();
}

void TfrmComDj::DBGrid1EditButtonClick() {}

void TfrmComDj::aPrintExecute()
{
    PreviewMode = 0;
    LoadPrintForm();
}

void TfrmComDj::aPreviewExecute()
{
    PreviewMode = 1;
    LoadPrintForm();
}

void TfrmComDj::LoadPrintForm()
{
    ShortcutSuspension noEscape(*m_actions, QStringLiteral("aExit"));
    const data::Bookmark current = MxSet->isActive() ? MxSet->bookmark() : 0;
    {
        FrozenDisplay frozen(MxSet);
        tools::LoadPrintForm(this, DBGrid1, MxSet, PreviewMode == 1);
    }
    if (current && MxSet->bookmarkValid(current))
        MxSet->gotoBookmark(current);
}

} // namespace jxc::documents
