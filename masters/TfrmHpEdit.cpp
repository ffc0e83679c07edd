/*
 * Implements the goods edit dialog. TfrmComEdit builds the fields of kHpEdit, and this class adds
 * a grid of opening stock per warehouse and a grid of selling price per price level. On each
 * scroll and after each apply, it locks the purchase prices when documents already use the item
 * and reloads both grids from HPKC and HPSJ, keeping their texts to tell later whether they
 * changed. SaveChanges checks the grids, derives the opening weighted price, stages the grid
 * values into the Hpkc and Hpsj datasets, and applies them together with the goods row. It then
 * writes the typed purchase prices when allowed and shows the server's values.
 */
#include "masters/TfrmHpEdit.h"

#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"
#include "masters/FormSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {

using K = EditKind;

// clang-format off
const EditLayout kHpEdit{"TfrmHpEdit", "货品资料", "Hp",
    {{.field = "BH", .label = "编号", .placeholder = "例：lsd 或 A001"},
     {.field = "HPLBID", .label = "类别", .kind = K::Lookup, .list = "Hplb", .note = "（类别可重新设置）"},
     {.field = "PM", .label = "货品名+型号", .placeholder = "例：螺丝钉 M6", .fullRow = true},
     {.field = "DW", .label = "单位", .kind = K::Combo, .choices = {"个", "台", "张", "份", "瓶", "只", "袋", "桶"},
      .placeholder = "可直接输入单位"},
     {.field = "HPHSFFID", .label = "核算方法", .kind = K::Lookup, .list = "Hphsff"},
     {.field = "HPSXID", .label = "货品属性", .readOnly = true},
     {"JJ", "最近进价"}, {"JJJ", "旧进价"},
     {.field = "JQJ", .label = "加权价", .note = "(核算成本用)"},
     {"QCJE", "期初金额"},
     {"SX", "库存上限"}, {"XX", "库存下限"},
     {.field = "ZT", .label = "非使用中", .kind = K::Check}},
    2, "BH;PM;HPHSFFID;HPLBID", {{"注：红色必填", true}}, "PM", {"Hplb", "Hphsff"},
    {{"HPLBID", "aHPLBMC", "HPLB"}}};
// clang-format on

const char *const kGoodsLineTables = "CGDD; CGSH; CGTH; XSDD; XSKD; XSTH; LL; TL; CPJC; QTKCBD; KCPD; CHTJ; CKDB";

// Returns a grid with no row header, a stretched last column and every edit trigger; cells that
// must not change are made with readOnlyItem.
QTableWidget *makeGrid(QWidget *parent, const char *name, const QString &caption, int columns)
{
    auto *grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(caption);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return grid;
}

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString quantityText(const QVariant &v)
{
    return data::Formatter::formatFloat(QStringLiteral("#,0.###"), data::VarToFloatDef(v));
}

// Collects the texts of one column, blank for a cell without an item; gridsChanged compares these
// snapshots.
QStringList column(const QTableWidget *grid, int c)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return out;
}

// A cell as a number: thousands separators ignored, empty is 0.
std::optional<double> cellNumber(const QString &text)
{
    // Only blank or whitespace text counts as empty; any other text that parseFloat rejects yields
    // no value, which readGrids reports as an input error.
    if (text.trimmed().isEmpty())
        return 0.0;
    return data::Formatter::parseFloat(text);
}

} // namespace

const EditLayout &TfrmHpEdit::layout()
{
    return kHpEdit;
}

TfrmHpEdit::TfrmHpEdit(data::TData *data, QWidget *parent) : TfrmComEdit(data, kHpEdit, parent)
{
    if (QWidget *w = control(QStringLiteral("JQJ")))
        w->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    auto *row = new QHBoxLayout;
    auto *stock = new QGroupBox(QStringLiteral("期初库存"), this);
    stock->setObjectName(QStringLiteral("gbKc"));
    auto *stockLayout = new QVBoxLayout(stock);
    sgKc = makeGrid(stock, "sgKc", QStringLiteral("期初库存"), 5);
    // The stock grid holds the key, a flag and the stored quantity, all hidden, then the warehouse
    // name and the editable opening quantity. loadGrids writes the key and flag to columns 0 and
    // 1.
    sgKc->setHorizontalHeaderLabels({QString(), QString(), QString(), QStringLiteral("仓库"), QStringLiteral("期初数量")});
    for (int c : {KcID, KcFlag, KcStored})
        sgKc->setColumnHidden(c, true);
    stockLayout->addWidget(sgKc);
    auto *prices = new QGroupBox(QStringLiteral("售价"), this);
    prices->setObjectName(QStringLiteral("gbSj"));
    auto *priceLayout = new QVBoxLayout(prices);
    sgSj = makeGrid(prices, "sgSj", QStringLiteral("售价"), 4);
    // The price grid holds the hidden key and flag, then the level name and the editable price.
    sgSj->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("售价种类"), QStringLiteral("售价")});
    for (int c : {SjID, SjFlag})
        sgSj->setColumnHidden(c, true);
    priceLayout->addWidget(sgSj);
    row->addWidget(stock);
    row->addWidget(prices);
    extraLayout()->addLayout(row);
}

void TfrmHpEdit::FormShow()
{
    TfrmComEdit::FormShow();
    // The warehouse (level) name takes half of each grid.
    sgKc->setColumnWidth(KcName, sgKc->viewport()->width() / 2);
    sgSj->setColumnWidth(SjName, sgSj->viewport()->width() / 2);
    // Running dsAfterScroll here loads the lock and the grids for the record the dialog opens on,
    // whether or not a scroll followed the open.
    if (dataSet())
        dsAfterScroll(*dataSet());
}

void TfrmHpEdit::dsOnNewRecord(data::DataSet &dataSet)
{
    TfrmComEdit::dsOnNewRecord(dataSet);
    // New items start with costing method 1. HPSXID, which is read-only in the dialog, is set from
    // the costing method only in sDataChange.
    dataSet.fieldByName(QStringLiteral("HPHSFFID")).setValue(1);
}

void TfrmHpEdit::sDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComEdit::sDataChange(source, field);
    data::DataSet *ds = dataSet();
    // Changes are handled only for a named field, and only while the goods record is being edited
    // or inserted.
    if (!field || !ds || (ds->state() != data::DataSetState::Edit && ds->state() != data::DataSetState::Insert))
        return;
    const QString name = field->fieldName().toUpper();
    if (name == QLatin1String("HPHSFFID")) {
        // The goods kind follows the costing method.
        const QVariant kind = dataModule()->QueryValue(
            QStringLiteral("select LB from HPHSFF where ID = %1").arg(field->asInteger()));
        ds->fieldByName(QStringLiteral("HPSXID")).setValue(kind);
    } else if (name == QLatin1String("QCJE")) {
        // The flag is cleared again on each scroll and after each apply.
        m_openingAmountChanged = true;
    }
}

void TfrmHpEdit::dsAfterScroll(data::DataSet &dataSet)
{
    TfrmComEdit::dsAfterScroll(dataSet);
    // A record reached by scrolling has no opening-amount change yet; its lock and grids are taken
    // from the server for this record.
    m_openingAmountChanged = false;
    lockServerPrices();
    loadGrids();
}

bool TfrmHpEdit::pricesEditable() const
{
    // Reflects the last lockServerPrices call: true unless that call found document lines of the
    // item.
    return !m_hasDocumentLines;
}

// Purchase prices and the weighted price are the server's once documents use the goods.
void TfrmHpEdit::lockServerPrices()
{
    data::DataSet *ds = dataSet();
    // The lock is looked up only for a stored item. In Insert, on an empty dataset or with no
    // dataset, the prices stay editable. IsInUse tests the document tables with HPID = [ID].
    m_hasDocumentLines = ds && ds->state() != data::DataSetState::Insert && !ds->isEmpty()
                         && dataModule()->IsInUse(*ds, QString::fromLatin1(kGoodsLineTables), QStringLiteral("HPID = [ID]"));
    for (const char *name : {"JJ", "JJJ", "JQJ"})
        if (auto *e = qobject_cast<DBEdit *>(control(QString::fromLatin1(name))))
            e->setDataReadOnly(m_hasDocumentLines);
}

void TfrmHpEdit::loadGrids()
{
    data::DataSet *ds = dataSet();
    // A new or missing record uses id 0 and queries no stored rows, so every value cell of both
    // grids starts blank.
    const bool existing = ds && ds->state() != data::DataSetState::Insert && !ds->isEmpty();
    const qint64 id = existing ? ds->fieldByName(QStringLiteral("ID")).asInteger() : 0;
    data::TData &dm = *dataModule();

    // One query for the stored rows of the item, one for the warehouses (levels).
    auto storedOf = [&](const QString &sql) {
        // Maps the key of each stored row (its first column) to its value (its second column); the
        // map is empty for a new item.
        QHash<qint64, QVariant> stored;
        if (!existing)
            return stored;
        data::DataSet &tmp = dm.AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(sql);
        tmp.open();
        tmp.fetchAll();
        for (int row = 0; row < tmp.recordCount(); ++row)
            stored.insert(tmp.valueAt(row, *tmp.field(0)).toLongLong(), tmp.valueAt(row, *tmp.field(1)));
        return stored;
    };
    // Builds one grid row per warehouse or price level in XH order. For example, take warehouses 1
    // and 2, with a stored HPKC row for warehouse 1 holding QCS 5. Row 1 gets key 1, flag 0,
    // stored text 5 and the quantity formatted with "#,0.###". Row 2 gets key 2, flag 1, stored 0
    // and a blank quantity.
    auto fill = [&](QTableWidget *grid, const QString &listSql, const QHash<qint64, QVariant> &stored, bool stock) {
        data::DataSet &tmp = dm.AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(listSql);
        tmp.open();
        tmp.fetchAll();
        grid->setRowCount(tmp.recordCount());
        const data::Field &idField = tmp.fieldByName(QStringLiteral("ID"));
        const data::Field &nameField = tmp.fieldByName(QStringLiteral("MC"));
        for (int row = 0; row < tmp.recordCount(); ++row) {
            const qint64 key = tmp.valueAt(row, idField).toLongLong();
            const bool has = stored.contains(key);
            const QString shown = has ? quantityText(stored.value(key)) : QString();
            grid->setItem(row, 0, readOnlyItem(QString::number(key)));
            // Flag "0" marks a warehouse or level with a stored row, and "1" one without.
            grid->setItem(row, 1, readOnlyItem(has ? QStringLiteral("0") : QStringLiteral("1")));
            if (stock) {
                grid->setItem(row, KcStored, readOnlyItem(has ? data::VarToNumberText(stored.value(key)) : QStringLiteral("0")));
                grid->setItem(row, KcName, readOnlyItem(tmp.displayTextAt(row, nameField)));
                grid->setItem(row, KcQuantity, new QTableWidgetItem(shown));
            } else {
                grid->setItem(row, SjName, readOnlyItem(tmp.displayTextAt(row, nameField)));
                grid->setItem(row, SjPrice, new QTableWidgetItem(shown));
            }
        }
    };
    fill(sgKc, QStringLiteral("select * from CK order by XH"),
         storedOf(QStringLiteral("select CKID, QCS from HPKC where HPID = %1").arg(id)), true);
    fill(sgSj, QStringLiteral("select * from SJZL order by XH"),
         storedOf(QStringLiteral("select SJZLID, SJ from HPSJ where HPID = %1").arg(id)), false);
    // The snapshot is taken after filling, so a freshly loaded grid never counts as changed.
    m_loadedKc = column(sgKc, KcQuantity);
    m_loadedSj = column(sgSj, SjPrice);
}

bool TfrmHpEdit::gridsChanged() const
{
    // Texts are compared, not numbers, so retyping a shown 5 as 5.0 counts as a change.
    return column(sgKc, KcQuantity) != m_loadedKc || column(sgSj, SjPrice) != m_loadedSj;
}

bool TfrmHpEdit::hasUnsentChanges() const
{
    return TfrmComEdit::hasUnsentChanges() || gridsChanged();
}

void TfrmHpEdit::dropUnsentChanges()
{
    TfrmComEdit::dropUnsentChanges();
    // Staged stock and price rows are cancelled only when their datasets exist and are open; the
    // grids are then reloaded from the server.
    for (const char *name : {"Hpkc", "Hpsj"})
        if (data::DataSet *ds = dataModule()->findDataSet(QString::fromLatin1(name)); ds && ds->isActive())
            ds->cancelUpdates();
    loadGrids();
}

bool TfrmHpEdit::readGrids(QList<double> &quantities, QList<double> &prices)
{
    auto read = [this](QTableWidget *grid, int nameColumn, int valueColumn, const QString &what, QList<double> &out) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Every value cell exists because loadGrids creates one per row.
            const std::optional<double> v = cellNumber(grid->item(row, valueColumn)->text());
            // The first bad cell stops reading: a warning names the warehouse or level and the
            // value, and the cursor is put on that cell. The price grid is read only when every
            // stock cell is valid.
            if (!v) {
                MessageBox::warning(this,
                                    QStringLiteral("'%1'的%2输入错误，请输入数字!")
                                        .arg(grid->item(row, nameColumn)->text(), what),
                                    QStringLiteral("录入错误"));
                grid->setFocus();
                grid->setCurrentCell(row, valueColumn);
                return false;
            }
            out << *v;
        }
        return true;
    };
    return read(sgKc, KcName, KcQuantity, QStringLiteral("期初数量"), quantities)
           && read(sgSj, SjName, SjPrice, QStringLiteral("售价"), prices);
}

void TfrmHpEdit::stageStockAndPrices(qint64 goodsId, const QList<double> &quantities, const QList<double> &prices)
{
    // Only what the grids say is staged: rows of the item are modified, missing
    // ones inserted. The current stock (JCS) is the server's and never sent.
    auto stage = [&](const char *dataSetName, const QString &sql, const char *keyField, const char *valueField,
                     QTableWidget *grid, const QList<double> &values) {
        // Pending changes are dropped and the dataset is reopened on the item's stored rows, so
        // each save stages from a fresh copy.
        data::DataSet &ds = dataModule()->dataSet(QString::fromLatin1(dataSetName));
        if (ds.isActive())
            ds.cancelUpdates();
        ds.close();
        ds.setHeaderLinkField(QStringLiteral("HPID"));
        ds.setCommandText(sql);
        ds.open();
        ds.fetchAll();
        QHash<qint64, int> rowOf;
        // rowOf maps each stored key to its 0-based row; setRecNo below takes that row plus one.
        for (int row = 0; row < ds.recordCount(); ++row)
            rowOf.insert(ds.valueAt(row, ds.fieldByName(QString::fromLatin1(keyField))).toLongLong(), row);
        for (int row = 0; row < grid->rowCount(); ++row) {
            const qint64 key = grid->item(row, 0)->text().toLongLong();
            if (const auto it = rowOf.constFind(key); it != rowOf.cend()) {
                ds.setRecNo(*it + 1);
                // An unchanged value is not staged, so an untouched stored row sends nothing.
                if (ds.fieldByName(QString::fromLatin1(valueField)).asFloat() == values[row])
                    continue;
                ds.edit();
            } else {
                // A key with no stored row gets a new row even for a blank cell, which reads as 0,
                // so a price level left empty is stored with price 0.
                ds.append();
                ds.fieldByName(QString::fromLatin1(keyField)).setValue(key);
                ds.fieldByName(QStringLiteral("HPID")).setValue(goodsId);
            }
            ds.fieldByName(QString::fromLatin1(valueField)).setValue(values[row]);
            ds.post();
        }
    };
    stage("Hpkc", QStringLiteral("select CKID, HPID, QCS from HPKC where HPID = %1").arg(goodsId), "CKID", "QCS", sgKc,
          quantities);
    stage("Hpsj", QStringLiteral("select SJZLID, HPID, SJ from HPSJ where HPID = %1").arg(goodsId), "SJZLID", "SJ", sgSj,
          prices);
}

bool TfrmHpEdit::SaveChanges()
{
    data::DataSet &goods = *dataSet();
    QList<double> quantities, prices;
    // The grids are checked before anything is changed, so a bad cell leaves the goods record and
    // the datasets as they were.
    if (!readGrids(quantities, prices))
        return false; // nothing sent
    // The opening weighted price from the grid's opening total.
    double totalOpening = 0;
    for (double q : quantities)
        totalOpening += q;
    if (totalOpening != 0) {
        // For example, an opening amount QCJE of 100 over quantities 3 and 5 gives 100 / 8 = 12.5,
        // and 1000 over 3 gives 333.33. With a total of 0, QCJQJ is left as it is.
        const double cost = data::RoundToDecimals(goods.fieldByName(QStringLiteral("QCJE")).asFloat() / totalOpening, 2);
        // The goods record is edited only when the rounded value differs from the one it holds.
        if (goods.fieldByName(QStringLiteral("QCJQJ")).asFloat() != cost) {
            goods.edit();
            goods.fieldByName(QStringLiteral("QCJQJ")).setValue(cost);
            goods.post();
        }
    }
    const qint64 id = goods.fieldByName(QStringLiteral("ID")).asInteger();
    // The lock and the typed purchase prices are read before staging and the apply, so they
    // reflect the dialog as it stood before saving.
    const bool writePrices = pricesEditable();
    const QVariantList typedPrices{goods.fieldByName(QStringLiteral("JJ")).value(),
                                   goods.fieldByName(QStringLiteral("JJJ")).value(),
                                   goods.fieldByName(QStringLiteral("JQJ")).value()};
    stageStockAndPrices(id, quantities, prices);
    data::DataSet &stock = dataModule()->dataSet(QStringLiteral("Hpkc"));
    data::DataSet &levelPrices = dataModule()->dataSet(QStringLiteral("Hpsj"));
    bool saved = false;
    try {
        // The goods row and the staged stock and price rows go to applyOrReport in one call.
        saved = applyOrReport({&goods, &stock, &levelPrices});
    } catch (...) {
        // Staged rows are dropped before the exception propagates, so a later save stages them
        // anew from the grids.
        stock.cancelUpdates();
        levelPrices.cancelUpdates();
        throw;
    }
    if (!saved) {
        // Staged again from the grids at the next try.
        stock.cancelUpdates();
        levelPrices.cancelUpdates();
        return false;
    }
    const qint64 savedId = goods.fieldByName(QStringLiteral("ID")).asInteger();
    // The purchase and weighted prices typed while no document uses the goods
    // are its starting prices; the server keeps them from then on.
    if (writePrices)
        dataModule()->ExecSql(QStringLiteral("update HP set JJ = %1, JJJ = %2, JQJ = %3 where ID = %4")
                                  .arg(data::VarToNumberText(typedPrices[0]), data::VarToNumberText(typedPrices[1]),
                                       data::VarToNumberText(typedPrices[2]))
                                  .arg(savedId));
    // Hands the saved item's current stock total, its prices and QCJQJ, as read from the server,
    // to showServerValues under their field names.
    showServerValues(QStringLiteral("select (select sum(JCS) from HPKC where HPID = H.ID) as aZKCL, JJ, JJJ, JQJ, QCJQJ "
                                    "from HP H where ID = %1")
                         .arg(savedId),
                     {QStringLiteral("aZKCL"), QStringLiteral("JJ"), QStringLiteral("JJJ"), QStringLiteral("JQJ"),
                      QStringLiteral("QCJQJ")});
    return true;
}

void TfrmHpEdit::MyAfterApplyUpdates()
{
    TfrmComEdit::MyAfterApplyUpdates();
    // After an apply, the flag is cleared, the lock is recomputed, and the grids and their
    // snapshot are reloaded, so gridsChanged is false again.
    m_openingAmountChanged = false;
    lockServerPrices();
    loadGrids();
}

JXC_REGISTER_FORMS(goodsDialog)
{
    app::FormRegistry::instance().add<TfrmHpEdit>(QStringLiteral("TfrmHpEdit"), [](const app::FormContext &c) {
        return new TfrmHpEdit(c.data, c.parent);
    });
}

} // namespace jxc::masters
