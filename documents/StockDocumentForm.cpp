/*
 * Builds the inventory document form on top of TfrmComDj, driven by one StockSettings row. The
 * header and line change handlers call the base handler first. They then fill names from IDs, turn
 * staff codes into names, apply a stock-change kind, resolve goods codes, set line prices by the
 * row's cost rule and warn about stock on new lines. ZbBeforePost refuses a transfer whose two
 * warehouses match by throwing Abort. When the row names a return-process class, the aThgc action
 * saves the document and opens that form over the same header.
 */
#include "documents/StockDocumentForm.h"

#include "app/CurrentUser.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "documents/DjHelpers.h"
#include "documents/HeaderRules.h"
#include "documents/LineLookup.h"
#include "documents/PartyLookup.h"
#include "widgets/DBGrid.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace jxc::documents {

QList<ActionConfig> StockDocumentForm::actionTable(const StockSettings &settings)
{
    // Both extra entries are named aThgc: one opens the return process and one returns everything,
    // depending on which the row sets.
    QList<ActionConfig> table = TfrmComDj::actionTable();
    if (!settings.returnProcessClass.isEmpty())
        table << ActionConfig{QStringLiteral("aThgc"), QStringLiteral("退还过程(&T)"), QKeySequence(Qt::CTRL | Qt::Key_T)};
    if (settings.returnProcess)
        table << ActionConfig{QStringLiteral("aThgc"), QStringLiteral("全部还清(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A)};
    return table;
}

StockDocumentForm::StockDocumentForm(const app::FormContext &context, const StockSettings &settings)
    : TfrmComDj(context, settings.dj), m_stock(settings), m_dataFolder(context.dataFolder)
{
    // Skips as many entries as the base table has and adds only this row's extras.
    for (const ActionConfig &config : actionTable(settings).mid(TfrmComDj::actionTable().size()))
        actionList()->add(config);
    DBGrid1->setLatinInput(QStringLiteral("aBH"), true);
    // An aThgc action goes first in the Tools menu and into the grid's popup. Only the
    // return-process opener is connected here; TfrmThgc connects its own.
    if (QAction *returns = action(QStringLiteral("aThgc"))) {
        if (QMenu *tools = findChild<QMenu *>(QStringLiteral("mnuTools")))
            tools->insertAction(tools->actions().value(0), returns);
        PopupMenu1->addAction(returns);
        if (!settings.returnProcessClass.isEmpty())
            connect(returns, &QAction::triggered, this, [this] { runCommand([this] { openReturnProcess(); }); });
    }
}

qint64 StockDocumentForm::headerId() const
{
    // Gives 0 when the header is missing, closed or empty, so queries keyed on it look for ZBID or
    // ID 0.
    return ZbSet && ZbSet->isActive() && !ZbSet->isEmpty() ? data::VarToIntDef(ZbSet->value(QStringLiteral("ID"))) : 0;
}

// --- the header

void StockDocumentForm::ZbOnNewRecord(data::DataSet &d)
{
    TfrmComDj::ZbOnNewRecord(d);
    // Every new header gets the date and the operator; it gets the default warehouse only when the
    // row asks for one, which transfers, price adjustments and returns do not.
    d.fieldByName(QStringLiteral("RQ")).setValue(calendarToday());
    d.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
    if (m_stock.defaultWarehouse)
        d.fieldByName(QStringLiteral("CKID")).setValue(app::sharedDefaults().DefaultCkID);
}

void StockDocumentForm::sZbDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sZbDataChange(source, field);
    // A null field means no single field changed, and nothing runs while the header is not being
    // edited.
    if (!field || !isEditing(ZbSet))
        return;
    // Each NameOf pairs an ID field with a name field and a table; for example, a change to CKID
    // writes MC from CK into aCKMC.
    for (const NameOf &n : m_stock.names)
        if (named(field, n.idField))
            ZbSet->fieldByName(n.nameField)
                .setValue(data().QueryValue(QStringLiteral("select MC from ") + n.table + QStringLiteral(" where ID = ")
                                            + QString::number(field->asInteger())));
    if (named(field, m_stock.handlerField)) {
        // A typed staff code is replaced by the name; the field stays as typed when no staff
        // member has that code or the text already equals the name.
        const QString name = salespersonName(data(), field->asString());
        if (!name.isEmpty() && name != field->asString())
            field->setValue(name);
    } else if (m_stock.changeKind && named(field, QStringLiteral("QTKCBDLXID"))) {
        applyChangeKind(*field);
    }
}

// The kind's name, its direction (CRLX 2 increases stock, 1 decreases it) and whether goods come back.
void StockDocumentForm::applyChangeKind(const data::Field &kind)
{
    QVariant name, increases, returns;
    {
        data::DataSet &tmp = data().AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(QStringLiteral("select MC, RKL, THBZ from QTKCBDLX where ID = ") + QString::number(kind.asInteger()));
        tmp.open();
        // An unknown kind ID changes nothing.
        if (tmp.isEmpty())
            return;
        name = tmp.value(QStringLiteral("MC"));
        increases = tmp.value(QStringLiteral("RKL"));
        returns = tmp.value(QStringLiteral("THBZ"));
    }
    // Any non-zero RKL picks the incoming values; zero picks the outgoing ones.
    const bool in = data::VarToIntDef(increases) != 0;
    ZbSet->fieldByName(QStringLiteral("aQTKCBDLXMC")).setValue(name);
    ZbSet->fieldByName(QStringLiteral("CRLX")).setValue(in ? 2 : 1);
    ZbSet->fieldByName(QStringLiteral("aCRLX")).setValue(in ? QStringLiteral("入库类(增加库存)") : QStringLiteral("出库类(减少库存)"));
    // A non-zero THBZ shows 需要 in aTH, otherwise 不需要.
    ZbSet->fieldByName(QStringLiteral("aTH")).setValue(data::VarToIntDef(returns) != 0 ? QStringLiteral("需要")
                                                                                        : QStringLiteral("不需要"));
}

void StockDocumentForm::ZbBeforePost(data::DataSet &dataSet)
{
    TfrmComDj::ZbBeforePost(dataSet);
    // Only rows with a same-warehouse message check it, and only when DCCID equals DRCID; for
    // example, a transfer from warehouse 3 to warehouse 3 is refused.
    if (m_stock.sameWarehouseMessage.isEmpty()
        || dataSet.fieldByName(QStringLiteral("DCCID")).asInteger() != dataSet.fieldByName(QStringLiteral("DRCID")).asInteger())
        return;
    MessageBox::warning(this, m_stock.sameWarehouseMessage, QStringLiteral("录入错误"));
    // Focus moves to the source warehouse box, when the form has one, before Abort cancels the
    // post.
    if (QWidget *source = headerControl(QStringLiteral("DCCID")))
        source->setFocus();
    throw data::Abort();
}

// --- the lines

void StockDocumentForm::MxOnNewRecord(data::DataSet &dataSet)
{
    TfrmComDj::MxOnNewRecord(dataSet);
    if (m_stock.returnProcess)
        dataSet.fieldByName(QStringLiteral("RQ")).setValue(calendarToday()); // each return has its own date
}

void StockDocumentForm::sMxDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sMxDataChange(source, field);
    // Reacts only while LineEditing is set and the lines are being edited.
    if (!field || !LineEditing || !isEditing(MxSet))
        return;
    if (named(field, QStringLiteral("aBH"))) {
        // An emptied code triggers no lookup.
        if (!field->asString().isEmpty())
            resolveGoods(field->asString());
    } else if (named(field, QStringLiteral("SL")) && MxSet->state() == data::DataSetState::Insert) {
        warnAboutStock(data(), this, m_stock.warning, MxSet->fieldByName(QStringLiteral("HPID")).asInteger(),
                       field->asFloat());
    }
}

// ZKC in the query is the sum of JCS over every HPKC row of the goods; a revaluation starts from
// it.
void StockDocumentForm::resolveGoods(const QString &code)
{
    // The return process knows only the goods its change moved: a return of
    // anything else would make stock out of nothing.
    const QString sql = m_stock.returnProcess
                            ? QStringLiteral("select H.ID, H.PM, H.DW, H.JQJ, (select sum(JCS) from HPKC where HPID = H.ID) "
                                             "as ZKC from HP H where H.ID in (select HPID from QTKCBD where ZBID = %1) "
                                             "and H.BH = ")
                                  .arg(headerId())
                            : QStringLiteral("select H.ID, H.PM, H.DW, H.JQJ, (select sum(JCS) from HPKC where HPID = H.ID) "
                                             "as ZKC from HP H where H.BH = ");
    const QVariantMap goods = findGoods(data(), sql, code);
    // An unknown code opens the goods lookup instead.
    if (goods.isEmpty()) {
        DBGrid1EditButtonClick();
        return;
    }
    const qint64 id = data::VarToIntDef(goods.value(QStringLiteral("ID")));
    const QVariant cost = goods.value(QStringLiteral("JQJ")), stock = goods.value(QStringLiteral("ZKC"));
    putGoods(*MxSet, goods);
    data::Field &price = MxSet->fieldByName(QStringLiteral("DJ"));
    // The row's cost rule sets DJ. Always copies JQJ, and WhileZero keeps a non-zero price.
    // Revaluation also sets SL and JDJ: goods with JQJ 5.2 and ZKC 30 get SL 30, JDJ 5.2 and DJ
    // 5.2. ChangePrice copies the DJ of the change's own line for that goods.
    switch (m_stock.cost) {
    case LineCost::Always: price.setValue(data::VarToFloatDef(cost)); break;
    case LineCost::WhileZero:
        if (data::VarToFloatDef(price.value()) == 0) // a price typed first is kept
            price.setValue(data::VarToFloatDef(cost));
        break;
    case LineCost::Revaluation:
        MxSet->fieldByName(QStringLiteral("SL")).setValue(data::VarToFloatDef(stock));
        MxSet->fieldByName(QStringLiteral("JDJ")).setValue(data::VarToFloatDef(cost));
        price.setValue(data::VarToFloatDef(cost));
        break;
    case LineCost::ChangePrice:
        price.setValue(data::VarToFloatDef(data().QueryValue(
            QStringLiteral("select DJ from QTKCBD where ZBID = %1 and HPID = %2").arg(headerId()).arg(id))));
        break;
    }
}

// The goods lookup on the line (in the return process, the change's goods only).
void StockDocumentForm::DBGrid1EditButtonClick()
{
    // No lookup in view mode or on a read-only line set.
    if (EditMode == QLatin1String("V") || MxSet->isReadOnly())
        return;
    // An empty grid gets a line appended so the chosen code has a row to land in.
    if (MxSet->isEmpty() && !isEditing(MxSet))
        MxSet->append();
    LineLookup lookup{QStringLiteral("TfrmHpHelp"), QStringLiteral("aBH"), QStringLiteral("BH")};
    if (m_stock.returnProcess) {
        // The return process replaces the lookup's list with the change's own goods. The list is
        // aliased to aBH, so both the key and the target are aBH.
        data::DataSet &goods = data().dataSet(QStringLiteral("QtkcbdHpHelp"));
        goods.close();
        goods.setCommandText(QStringLiteral("select H.BH as aBH, H.PM as aPM, H.DW as aDW from HP H,QTKCBD Q "
                                            "where H.ID=Q.HPID and Q.ZBID = ")
                             + QString::number(headerId()));
        lookup = {QStringLiteral("TfrmQtkcbdHpHelp"), QStringLiteral("aBH"), QStringLiteral("aBH")};
    }
    // The code typed so far seeds the lookup.
    chooseInLookup(data(), this, m_dataFolder, *MxSet, lookup, MxSet->fieldByName(QStringLiteral("aBH")).asString());
}

// --- the return process of an other stock change

void StockDocumentForm::openReturnProcess()
{
    // Needs a current header to return against.
    if (!ZbSet || !ZbSet->isActive() || ZbSet->isEmpty())
        return;
    const bool viewing = EditMode == QLatin1String("V");
    // In view mode nothing is saved. Otherwise, unsaved changes must be saved first; declining, or
    // a save that leaves CanSave set, stops here.
    if (CanSave && !viewing) {
        if (MessageBox::question(this, QStringLiteral("登记'退还过程'之前，必须先保存本单据。现在就保存吗?"),
                                 QStringLiteral("提示"), MessageBox::Yes | MessageBox::No, MessageBox::No)
            != MessageBox::Yes)
            return;
        aSaveExecute();
        if (CanSave)
            return; // not saved: nothing to return against
    }
    app::FormContext context;
    context.parent = this;
    context.data = &data();
    context.dataFolder = m_dataFolder;
    // Created by class name through the registry; the unique_ptr deletes the form whether or not
    // the cast succeeds.
    std::unique_ptr<QWidget> form(app::FormRegistry::instance().create(m_stock.returnProcessClass, context));
    auto *returns = qobject_cast<TfrmComDj *>(form.get());
    if (!returns)
        return;
    // The return process opens in V mode when this form only views, otherwise in M mode.
    returns->EditMode = viewing ? QStringLiteral("V") : QStringLiteral("M");
    returns->NoNavigate = true;
    returns->exec();
    form.reset();
    // Saves again if the document has unsaved changes once the return process has closed.
    if (CanSave)
        aSaveExecute();
    IniRecord(); // THSL as the server now has it
}

} // namespace jxc::documents
