/*
 * Implements the goods-document form that a TradeSettings row configures. The constructor adds the
 * row's picker and extra actions and builds the header additions: the 天 cell, the status panel and
 * the party lookups. The header and line data-change hooks then react to field edits. Header edits
 * resolve party codes, salesperson and warehouse names and the type, which applyTypeRule turns
 * into enabled controls, cleared payment fields and a status, while showPaidFigures and
 * showOrderStatus keep the shown figures in step. Before a header post, cashCheck, the base checks
 * and creditLimitCheck run in that order; the two checks here abort by throwing data::Abort.
 */
#include "documents/TradeDocumentForm.h"

#include "app/CurrentUser.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "documents/DocumentPicker.h"
#include "documents/DjHelpers.h"
#include "documents/DocumentTools.h"
#include "documents/HeaderRules.h"
#include "documents/Numbering.h"
#include "documents/PartyLookup.h"
#include "documents/PaymentFields.h"
#include "documents/StatusPanel.h"
#include "documents/StockWarnings.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include <memory>

namespace jxc::documents {

QList<ActionConfig> TradeDocumentForm::actionTable(const TradeSettings &settings)
{
    // The table is built in a fixed order: the base table first, then the row's pickers, then its
    // extra actions. The constructor depends on this order to cut off the base part.
    QList<ActionConfig> table = TfrmComDj::actionTable();
    for (const LinesFromDocument &p : settings.pickers)
        table << ActionConfig{p.action, p.caption, p.shortcut};
    for (const ExtraAction &a : settings.actions)
        table << ActionConfig{a.action, a.caption, a.shortcut};
    return table;
}

TradeDocumentForm::TradeDocumentForm(const app::FormContext &context, const TradeSettings &settings)
    : TfrmComDj(context, settings.dj), m_trade(settings), m_dataFolder(context.dataFolder)
{
    // Only the entries after the base table's count are added here. For example, with a base table
    // of N entries and one picker plus two extras, mid(N) yields those three.
    const QList<ActionConfig> own = actionTable(settings).mid(TfrmComDj::actionTable().size());
    for (const ActionConfig &config : own)
        actionList()->add(config);
    // The design is built before the actions are connected.
    buildTradeDesign();
    connectTradeActions();
}

void TradeDocumentForm::buildTradeDesign()
{
    // Goods codes are typed in the aBH column with Latin input.
    DBGrid1->setLatinInput(QStringLiteral("aBH"), true);
    addDaysLabel();
    addStatusPanel();
    // The party's code and name edits open its lookup on a double click.
    for (const QString &field : {m_trade.party->codeField, m_trade.party->nameField})
        if (auto *edit = qobject_cast<DBEdit *>(headerControl(field)))
            edit->setLookupHandler([this] { runCommand([this] { openPartyLookup(); }); });
    // Forms with documentButtons work on whole documents. The line insert and delete buttons are
    // hidden, and new and delete are relabelled for the whole document.
    if (m_trade.documentButtons) {
        auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        for (const char *name : {"aInsert", "aDelete"})
            if (QWidget *button = bar ? bar->widgetForAction(action(QString::fromLatin1(name))) : nullptr)
                button->setVisible(false);
        action(QStringLiteral("aNew"))->setIconText(QStringLiteral("开新单"));
        action(QStringLiteral("aDel"))->setIconText(QStringLiteral("删除整单"));
    }
}

// "天" after the credit term.
void TradeDocumentForm::addDaysLabel()
{
    // Forms without a credit term field, such as orders and refunds, get no days label.
    if (m_trade.termField.isEmpty())
        return;
    QWidget *term = headerControl(m_trade.termField);
    if (!term)
        return;
    auto *cell = new QWidget(Panel3);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    auto *days = new QLabel(QStringLiteral("天"), cell);
    days->setObjectName(QStringLiteral("labDays"));
    // replaceWidget hands back the layout item that held the term control. Deleting it frees only
    // that item, not the control, which is then moved into the new cell.
    delete headerLayout()->replaceWidget(term, cell);
    // From here on the term control's parent is the cell, not Panel3. setControlsEnabled relies on
    // this to also disable the cell and its label.
    term->setParent(cell);
    // Stretch 1 lets the edit take the spare width while 天 keeps its natural size.
    row->addWidget(term, 1);
    row->addWidget(days);
}

// pnlZt at the right of the header, over all its rows.
void TradeDocumentForm::addStatusPanel()
{
    pnlZt = new StatusPanel(Panel3);
    QGridLayout *grid = headerLayout();
    // The panel goes in a new column past the last one and spans the current row count. qMax keeps
    // the span at 1 when the grid has no rows yet.
    grid->addWidget(pnlZt, 0, grid->columnCount(), qMax(1, grid->rowCount()), 1, Qt::AlignCenter);
}

void TradeDocumentForm::connectTradeActions()
{
    QMenu *tools = findChild<QMenu *>(QStringLiteral("mnuTools"));
    for (const LinesFromDocument &p : m_trade.pickers) {
        QAction *a = action(p.action);
        // The picker row p is captured by value, so the lambda stays valid after the loop ends.
        connect(a, &QAction::triggered, this, [this, p] { runCommand([&] { takeLinesFrom(p); }); });
        if (tools)
            tools->insertAction(tools->actions().value(0), a);
        PopupMenu1->addAction(a);
    }
    for (const ExtraAction &x : m_trade.actions) {
        QAction *a = action(x.action);
        connect(a, &QAction::triggered, this, [this, x] {
            runCommand([&] {
                // Without a current header record the extra action does nothing.
                if (!ZbSet || !ZbSet->isActive() || ZbSet->isEmpty())
                    return;
                // Party actions (ofParty) get the party's id from the header. The others get the
                // document's own ID.
                const QString key = x.ofParty ? m_trade.party->idField : QStringLiteral("ID");
                x.run(data(), this, data::VarToIntDef(ZbSet->value(key)));
            });
        });
        if (tools)
            tools->insertAction(tools->actions().value(0), a);
        PopupMenu1->addAction(a);
    }
}

bool TradeDocumentForm::isNewDocument() const
{
    // A header counts as new while the data set is inserting, or when the form's mode is A or I.
    // Only new documents get the credit limit check.
    return ZbSet->state() == data::DataSetState::Insert || EditMode == QLatin1String("A")
           || EditMode == QLatin1String("I");
}

void TradeDocumentForm::setIfDifferent(data::DataSet &dataSet, const QString &field, const QVariant &value)
{
    data::Field *f = dataSet.findField(field);
    // An unchanged value leaves the data set alone. This avoids putting it into edit state and
    // avoids firing the data-change hooks again for nothing.
    if (!f || f->value() == value)
        return;
    if (!isEditing(&dataSet))
        dataSet.edit();
    f->setValue(value);
}

// --- the header

void TradeDocumentForm::ZbOnNewRecord(data::DataSet &d)
{
    // The base defaults are set first, so the values below override any of them.
    TfrmComDj::ZbOnNewRecord(d);
    d.fieldByName(QStringLiteral("RQ")).setValue(calendarToday());
    // The salesperson starts empty and the operator is the logged-in user's name.
    d.fieldByName(QStringLiteral("YWY")).setValue(QString());
    d.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
    if (m_trade.defaultWarehouse)
        d.fieldByName(QStringLiteral("CKID")).setValue(app::sharedDefaults().DefaultCkID);
    // The first list item is the default. For cash/credit rows this is "现款", which sZbDataChange
    // turns into type 1.
    if (!m_trade.typeShown.isEmpty() && !m_trade.typeItems.isEmpty())
        d.fieldByName(m_trade.typeShown).setValue(m_trade.typeItems.first());
    if (!m_trade.invoiceTypeShown.isEmpty() && !m_trade.invoiceTypeItems.isEmpty())
        d.fieldByName(m_trade.invoiceTypeShown).setValue(m_trade.invoiceTypeItems.first());
    // Only refund rows set paymentMethodFromList.
    if (m_trade.paymentMethodFromList)
        defaultPaymentMethod(data(), d);
}

void TradeDocumentForm::sZbDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sZbDataChange(source, field);
    // Changes made while the header is not being edited, such as while moving between records, are
    // ignored.
    if (!field || !isEditing(ZbSet))
        return;
    const Party &party = *m_trade.party;
    if (named(field, party.codeField)) {
        // m_resolvingParty makes the change that the resolution itself makes to the code field
        // return here at once, instead of resolving again. An empty code is not resolved.
        if (m_resolvingParty || field->asString().isEmpty())
            return;
        m_resolvingParty = true;
        // Done resets the flag on every way out of this block, including an exception thrown by
        // resolvePartyCode.
        struct Done {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_resolvingParty};
        if (!resolvePartyCode(data(), *ZbSet, party)) {
            // The flag is cleared before the lookup. The code the lookup writes is then resolved
            // normally instead of being skipped.
            m_resolvingParty = false;
            openPartyLookup();
        }
    } else if (named(field, QStringLiteral("YWY"))) {
        // When salespersonName returns a different, non-empty text, it replaces what was typed.
        // The second pass of this hook finds the two equal and stops.
        const QString name = salespersonName(data(), field->asString());
        if (!name.isEmpty() && name != field->asString())
            field->setValue(name);
    } else if (named(field, m_trade.typeShown)) {
        // The stored type is the item's position plus one: "现款" gives 1 and "挂帐" gives 2. A text
        // not in the list gives 0.
        ZbSet->fieldByName(m_trade.typeField).setValue(typeIndex() + 1);
        applyTypeRule();
    } else if (named(field, m_trade.invoiceTypeShown)) {
        // The invoice type is stored the same way: "收据" gives 1, "普通发票" gives 2 and "增值税发票" gives
        // 3.
        setIfDifferent(*ZbSet, QStringLiteral("FPLX"), int(m_trade.invoiceTypeItems.indexOf(field->asString()) + 1));
    } else if (named(field, QStringLiteral("CKID"))) {
        // The warehouse name shown in aCKMC is read again on each warehouse change.
        ZbSet->fieldByName(QStringLiteral("aCKMC"))
            .setValue(data().QueryValue(QStringLiteral("select MC from CK where ID = ") + QString::number(field->asInteger())));
    } else if (followPaymentFields(data(), *ZbSet, *field)) {
        // the payment method brought its account
    } else if (named(field, QStringLiteral("ZT")) && !m_trade.doneField.isEmpty()) {
        // Only order rows have a doneField, so only they show the stopped or completed status
        // here.
        showOrderStatus();
    }
    // A type change or a new total can change both the paid figure and the open figure.
    if (named(field, m_trade.typeField) || named(field, QStringLiteral("JE")))
        showPaidFigures();
}

void TradeDocumentForm::openPartyLookup()
{
    // The lookup is not offered in view mode or on a read-only header.
    if (!ZbSet || EditMode == QLatin1String("V") || ZbSet->isReadOnly())
        return;
    if (choosePartyInLookup(data(), this, m_dataFolder, *ZbSet, *m_trade.party))
        moveFocusOn();
}

int TradeDocumentForm::typeIndex() const
{
    if (m_trade.typeShown.isEmpty() || !ZbSet || !ZbSet->isActive())
        return -1;
    // This is the position of the shown type text in typeItems: 0 for cash, 1 for credit, -1 when
    // the text is not in the list.
    return int(m_trade.typeItems.indexOf(ZbSet->fieldByName(m_trade.typeShown).asString()));
}

void TradeDocumentForm::setControlsEnabled(const QStringList &fields, bool enabled)
{
    for (const QString &field : fields) {
        if (QWidget *control = headerControl(field)) {
            control->setEnabled(enabled);
            if (control->parentWidget() != Panel3)
                control->parentWidget()->setEnabled(enabled); // the cell with its "天"
        }
        // Header labels are found by the name "lab" followed by the field name, such as labSKQX.
        if (auto *label = Panel3->findChild<QLabel *>(QStringLiteral("lab") + field))
            label->setEnabled(enabled);
    }
}

void TradeDocumentForm::applyTypeRule()
{
    if (m_trade.type == TypeKind::None || !ZbSet || !ZbSet->isActive())
        return;
    const int index = typeIndex();
    // type comes from the stored integer field, while index comes from the shown text. On an empty
    // header type is 0, so no cash or paid status appears.
    const int type = ZbSet->isEmpty() ? 0 : int(ZbSet->fieldByName(m_trade.typeField).asInteger());
    pnlZt->clearStatus();
    if (m_trade.type == TypeKind::CashOrCredit) {
        const double total = data::VarToFloatDef(ZbSet->value(QStringLiteral("JE")));
        const double paid = data::VarToFloatDef(ZbSet->value(m_trade.paidField));
        // Cash documents always show the cash status. A credit document shows the paid status only
        // when its total is non-zero and payments have reached it: for example a total of 500 with
        // 500 paid, but not 500 with 300 paid.
        if (type == 1)
            pnlZt->showStatus(m_trade.cashStatus, StatusPanel::Blue);
        else if (type == 2 && total != 0 && total <= paid)
            pnlZt->showStatus(m_trade.paidStatus, StatusPanel::Green);
        // The credit term is editable only for credit. The cash controls below are editable only
        // for the first type item.
        setControlsEnabled(m_trade.creditControls, index == 1);
    }
    setControlsEnabled(m_trade.cashControls, index == 0);
    // Values are cleared only while the header is editable, so viewing a saved document never
    // changes it.
    if (isEditing(ZbSet) && !ZbSet->isReadOnly()) {
        // A cash document has no credit term, so the term is reset to 0.
        if (index == 0 && !m_trade.termField.isEmpty())
            setIfDifferent(*ZbSet, m_trade.termField, 0);
        // Method and account are cleared for credit, and for any refund type other than the first
        // (cash) one.
        if ((m_trade.type == TypeKind::CashOrCredit && index == 1) || (m_trade.type == TypeKind::Refund && index != 0)) {
            setIfDifferent(*ZbSet, QStringLiteral("SFKFSID"), 0);
            setIfDifferent(*ZbSet, QStringLiteral("ZHID"), 0);
        }
    }
    // The lists of enabled lookup boxes are there to choose from.
    if (index == 0)
        for (const char *list : {"Sfkfs", "Zh"})
            if (data::DataSet &ds = data().dataSet(QString::fromLatin1(list)); !ds.isActive())
                ds.open();
}

// What is paid of a cash document is all of it; of a credit one what the payments brought.
void TradeDocumentForm::showPaidFigures()
{
    if (m_trade.type != TypeKind::CashOrCredit || !isEditing(ZbSet))
        return;
    const double total = data::VarToFloatDef(ZbSet->value(QStringLiteral("JE")));
    // Type 1 (cash) counts the whole total as paid. For example, a credit document with a total of
    // 500 and 200 paid shows 200 paid and 300 open.
    const double paid = ZbSet->fieldByName(m_trade.typeField).asInteger() == 1
                            ? total
                            : data::VarToFloatDef(ZbSet->value(m_trade.paidField));
    setIfDifferent(*ZbSet, m_trade.paidShown, paid);
    // Rounding to 2 decimals keeps float noise out of the open amount.
    setIfDifferent(*ZbSet, m_trade.openShown, data::RoundToDecimals(total - paid, 2));
}

void TradeDocumentForm::IniRecord()
{
    // After the base loads the record, the order status and type rule are applied to it.
    TfrmComDj::IniRecord();
    if (!m_trade.doneField.isEmpty())
        showOrderStatus();
    applyTypeRule();
}

// "中止执行" when stopped; "执行完毕" when every line has been delivered (received).
void TradeDocumentForm::showOrderStatus()
{
    // The status is cleared first, so a record with neither condition shows nothing.
    pnlZt->clearStatus();
    if (!ZbSet->isActive() || ZbSet->isEmpty())
        return;
    // The stopped flag takes precedence over delivery progress.
    if (ZbSet->fieldByName(QStringLiteral("ZT")).asBoolean()) {
        pnlZt->showStatus(QStringLiteral("中止执行"), StatusPanel::Red);
        return;
    }
    // An order without lines is never shown as completed.
    if (!MxSet->isActive() || MxSet->isEmpty())
        return;
    // fetchAll makes recordCount cover every line, not just those already fetched.
    MxSet->fetchAll();
    const data::Field &quantity = MxSet->fieldByName(QStringLiteral("SL"));
    const data::Field &done = MxSet->fieldByName(m_trade.doneField);
    // One line short of its quantity is enough to return. For example, lines of 10/10 and 5/4
    // delivered leave no status, while 10/10 and 5/5 give "执行完毕".
    for (int row = 0; row < MxSet->recordCount(); ++row)
        if (data::VarToFloatDef(MxSet->valueAt(row, done)) < data::VarToFloatDef(MxSet->valueAt(row, quantity)))
            return;
    pnlZt->showStatus(QStringLiteral("执行完毕"), StatusPanel::Green);
}

// --- checks before the header is posted

void TradeDocumentForm::ZbBeforePost(data::DataSet &dataSet)
{
    // The cash check runs before the base checks, and the credit limit runs after them, once
    // everything else has passed.
    cashCheck();
    TfrmComDj::ZbBeforePost(dataSet);
    creditLimitCheck(dataSet);
}

// Cash money needs the method and the account it goes through.
void TradeDocumentForm::cashCheck()
{
    // Only rows with a message, and only documents of type 1 (cash), are checked.
    if (m_trade.cashCheckMessage.isEmpty() || ZbSet->fieldByName(m_trade.typeField).asInteger() != 1)
        return;
    if (ZbSet->fieldByName(QStringLiteral("SFKFSID")).asInteger() != 0
        && ZbSet->fieldByName(QStringLiteral("ZHID")).asInteger() != 0)
        return;
    MessageBox::warning(this, m_trade.cashCheckMessage, QStringLiteral("录入错误"));
    // Focus goes to the payment method only when that control is enabled, so it can take the
    // input.
    if (QWidget *method = headerControl(QStringLiteral("SFKFSID")); method && method->isEnabled())
        method->setFocus();
    // Throwing data::Abort leaves ZbBeforePost with an exception, so the header is not posted.
    throw data::Abort();
}

void TradeDocumentForm::creditLimitCheck(data::DataSet &header)
{
    // Only new credit documents (type 2) of rows with creditLimit are checked. Editing a saved
    // document does not check again.
    if (!m_trade.creditLimit || header.fieldByName(m_trade.typeField).asInteger() != 2 || !isNewDocument())
        return;
    data::DataSet &tmp = data().AcquireScratchDataSet();
    double limit = 0, owed = 0;
    {
        // ScratchUse holds the scratch data set for this block. The early return on a missing
        // party leaves through the same scope.
        data::ScratchUse use(tmp);
        tmp.setCommandText(QStringLiteral("select XYED, QMJE from ") + m_trade.party->table + QStringLiteral(" where ID = ")
                           + QString::number(header.fieldByName(m_trade.party->idField).asInteger()));
        tmp.open();
        if (tmp.isEmpty())
            return;
        limit = data::VarToFloatDef(tmp.value(QStringLiteral("XYED")));
        owed = data::VarToFloatDef(tmp.value(QStringLiteral("QMJE")));
    }
    const double total = data::VarToFloatDef(header.value(QStringLiteral("JE")));
    // A limit of 0 means no limit. Otherwise both sides are rounded to 2 decimals: for example,
    // limit 10000 with 8000 owed and a 2500 document gives 10500, so the question is asked.
    if (limit == 0 || data::RoundToDecimals(total + owed, 2) <= data::RoundToDecimals(limit, 2))
        return;
    // Answering anything but Yes (No is the default button) aborts the post.
    if (MessageBox::question(this, QStringLiteral("客户欠款金额已经超过其信用额度, 是否续销售这批货品给该客户?"),
                             QStringLiteral("提醒你"), MessageBox::Yes | MessageBox::No, MessageBox::No)
        != MessageBox::Yes)
        throw data::Abort();
}

// --- the lines

void TradeDocumentForm::MxOnNewRecord(data::DataSet &dataSet)
{
    TfrmComDj::MxOnNewRecord(dataSet);
    dataSet.fieldByName(QStringLiteral("NSL")).setValue(100); // the full price
}

void TradeDocumentForm::sMxDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sMxDataChange(source, field);
    // Only changes the user makes while a line is being edited are handled. LineEditing and the
    // edit state both have to hold.
    if (!field || !LineEditing || !isEditing(MxSet))
        return;
    if (named(field, QStringLiteral("aBH"))) {
        // A cleared code is left alone. A non-empty one is resolved to goods or opens the lookup.
        if (!field->asString().isEmpty())
            resolveGoods(field->asString());
    } else if (named(field, QStringLiteral("SL")) && MxSet->state() == data::DataSetState::Insert) {
        warnAboutStock(data(), this, m_trade, MxSet->fieldByName(QStringLiteral("HPID")).asInteger(), field->asFloat());
    }
}

void TradeDocumentForm::resolveGoods(const QString &code)
{
    // The query text ends in "BH = " and findGoods completes it with the typed code.
    const QVariantMap goods = findGoods(data(), QStringLiteral("select ID, PM, DW, JQJ, JJ from HP where BH = "), code);
    if (goods.isEmpty()) {
        // An unknown code opens the goods lookup with the typed text, in place of the line staying
        // unresolved.
        DBGrid1EditButtonClick();
        return;
    }
    const qint64 id = data::VarToIntDef(goods.value(QStringLiteral("ID")));
    // The cost and purchase price are read before putGoods fills the line.
    const QVariant cost = goods.value(QStringLiteral("JQJ")), purchasePrice = goods.value(QStringLiteral("JJ"));
    putGoods(*MxSet, goods);
    if (m_trade.costPrice)
        MxSet->fieldByName(QStringLiteral("CBDJ")).setValue(data::VarToFloatDef(cost));
    data::Field &price = MxSet->fieldByName(QStringLiteral("DJ"));
    if (m_trade.price == LinePrice::PriceKind)
        price.setValue(GetHpSj(data(), id, app::sharedDefaults().DefaultSjzlID));
    else if (data::VarToFloatDef(price.value()) == 0) // a price already on the line is kept
        price.setValue(data::VarToFloatDef(purchasePrice));
}

// The goods lookup on the line, the cell's text as its search text.
void TradeDocumentForm::DBGrid1EditButtonClick()
{
    if (EditMode == QLatin1String("V") || MxSet->isReadOnly())
        return;
    // An empty grid gets a line appended first, so the lookup has a record to write into.
    if (MxSet->isEmpty() && !isEditing(MxSet))
        MxSet->append();
    const QString typed = MxSet->fieldByName(QStringLiteral("aBH")).asString();
    // The lookup writes the chosen goods into aBH, matched on BH, and starts its search from the
    // typed text.
    tools::HpHelp(this, data(), m_dataFolder, *MxSet, QStringLiteral("aBH"), QStringLiteral("BH"), typed);
    // The cell editor that opened the lookup is gone: the keys go back to the lines.
    DBGrid1->setFocus();
}

// Leaving the refund type for disabled cash controls goes straight to the lines.
bool TradeDocumentForm::FormKeyDown(QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Modifiers other than the keypad one rule the key out, so Enter on the number pad still
    // counts.
    if (enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_trade.type == TypeKind::Refund
        && QApplication::focusWidget() == headerControl(m_trade.typeShown) && typeIndex() != 0) {
        DBGrid1->setFocus();
        return true;
    }
    return TfrmComDj::FormKeyDown(key);
}

// --- lines taken from another document

void TradeDocumentForm::takeLinesFrom(const LinesFromDocument &source)
{
    // Lines are not taken in view mode, without an open header, or into a read-only header.
    if (EditMode == QLatin1String("V") || !ZbSet->isActive() || ZbSet->isReadOnly())
        return;
    app::FormContext context;
    context.parent = this;
    context.data = &data();
    context.dataFolder = m_dataFolder;
    // unique_ptr owns the created form and deletes it on every return. A form that is not a
    // DocumentPicker is deleted unused.
    std::unique_ptr<QWidget> form(app::FormRegistry::instance().create(source.pickerClass, context));
    auto *picker = qobject_cast<DocumentPicker *>(form.get());
    if (!picker)
        return;
    const QDate date = ZbSet->fieldByName(QStringLiteral("RQ")).asDateTime().date();
    // The picker opens filtered on the party's name and on the 30 days up to and including the
    // document's date.
    picker->setOpeningFilter(ZbSet->fieldByName(m_trade.party->nameField).asString(), date.addDays(-30), date);
    // A cancelled picker, or an id of 0 or less, takes nothing.
    if (picker->exec() != QDialog::Accepted || picker->chosenId() <= 0)
        return;
    const qint64 id = picker->chosenId();
    const QString partyCode = picker->chosenPartyCode();
    // The picker is deleted once its choice has been read, before any line is written.
    form.reset();

    struct Line {
        QString code;
        double quantity, price, rate;
    };
    // Lines are collected first, so the scratch data set is released before any line is appended
    // and the line hooks run.
    std::vector<Line> lines;
    {
        data::DataSet &tmp = data().AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(source.linesSql + QString::number(id));
        tmp.open();
        tmp.fetchAll();
        const data::Field &code = tmp.fieldByName(QStringLiteral("aBH"));
        const data::Field &sl = tmp.fieldByName(QStringLiteral("SL"));
        const data::Field &dj = tmp.fieldByName(QStringLiteral("DJ"));
        const data::Field &nsl = tmp.fieldByName(QStringLiteral("NSL"));
        // Only order pickers have a done column. Without one, each line's full quantity is taken.
        const data::Field *done = source.doneField.isEmpty() ? nullptr : &tmp.fieldByName(source.doneField);
        for (int row = 0; row < tmp.recordCount(); ++row) {
            double quantity = data::VarToFloatDef(tmp.valueAt(row, sl));
            if (done) {
                const double delivered = data::VarToFloatDef(tmp.valueAt(row, *done));
                // The remaining quantity is ordered minus done, rounded to 3 decimals. For
                // example, 10 ordered with 4 delivered gives 6, and 10 with 10 delivered is
                // skipped.
                if (delivered >= quantity)
                    continue; // fully delivered
                quantity = data::RoundToDecimals(quantity - delivered, 3);
            }
            lines.push_back({tmp.valueAt(row, code).toString(), quantity, data::VarToFloatDef(tmp.valueAt(row, dj)),
                             data::VarToFloatDef(tmp.valueAt(row, nsl))});
        }
    }
    // A line being edited is posted first, so append does not discard or mix it up with the taken
    // lines.
    if (isEditing(MxSet))
        MxSet->post();
    for (const Line &line : lines) {
        // Each line is appended and posted on its own. Setting aBH triggers the goods resolution
        // in sMxDataChange before quantity and price are written.
        MxSet->append();
        MxSet->fieldByName(QStringLiteral("aBH")).setValue(line.code);
        MxSet->fieldByName(QStringLiteral("SL")).setValue(line.quantity);
        MxSet->fieldByName(QStringLiteral("DJ")).setValue(line.price);
        MxSet->fieldByName(QStringLiteral("NSL")).setValue(line.rate);
        if (!source.doneField.isEmpty())
            MxSet->fieldByName(QStringLiteral("DDID")).setValue(id);
        MxSet->post();
    }
    // The party follows the chosen document.
    if (!partyCode.isEmpty() && ZbSet->fieldByName(m_trade.party->codeField).asString() != partyCode)
        setIfDifferent(*ZbSet, m_trade.party->codeField, partyCode);
}

} // namespace jxc::documents
