// TfrmHp "货品资料": the goods list. Its information panel shows the record
// card and, for the current goods item, the stock in each warehouse and the
// price at each level. Deleting an item deletes its stock and price rows in
// the same transaction.

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/FormSupport.h"
#include "masters/MasterLists.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {

// clang-format off
const char *const kGoodsLineTables = "CGDD; CGSH; CGTH; XSDD; XSKD; XSTH; LL; TL; CPJC; QTKCBD; KCPD; CHTJ; CKDB";

// aHPLBMC and aZKCL are columns computed by the queries of kHpModes. kGoodsLineTables with the
// condition HPID = [ID] names the document tables checked for rows of the item; TfrmHpEdit uses
// the same pair to lock the purchase prices.
const ListConfig kHp{"TfrmHp", "货品资料", "Hp",
    {{"BH"}, {"aHPLBMC"}, {"PM"}, {"DW", nullptr, 6}, {"HPSXID", nullptr, 10}, {"aZKCL"}, {"JJ"}, {"JJJ"}, {"JQJ"},
     {"SX"}, {"XX"}, {"ZT", nullptr, 0, true}},
    kGoodsLineTables, "HPID = [ID]", "TfrmHpEdit"};
// The three view modes pick items in use (ZT false), items not in use (ZT true) or all of them.
// Each where clause narrows the shared select, which joins HPLB for the category name aHPLBMC,
// sums the current stock JCS of HPKC into aZKCL, and turns ZT and HPSXID into text.
const ViewModes kHpModes{{"&1.使用中", "&2.非使用中", "&3.全部"},
    "select H.*, (select top 1 0 from HP ) as Tmp, (select sum(JCS) from HPKC where HPID=H.ID) as aZKCL, "
    "iif(ZT,'是','否') as aZT, switch(HPSXID=1,'库存商品', HPSXID=2,'服务/劳务', HPSXID=3,'其它收入', "
    "HPSXID=4,'其它支出', HPSXID=5,'折扣') as aHPSX, L.MC as aHPLBMC from HP H inner join HPLB L on H.HPLBID=L.ID ",
    {"where not H.ZT", "where H.ZT", ""}, " order by BH"};
// clang-format on

struct SmallGrid {
    const char *name;
    const char *caption;
    // Names both the data module's dataset, which reopen requeries, and its data source, which the
    // grid shows.
    const char *dataSet;
    // Field of the value column; it is right-aligned and gets the display format "#,0.###" on each
    // reopen.
    const char *valueField;
    const char *nameTitle;
    const char *valueTitle;
};
const SmallGrid kStockGrid{"DBGrid2", "存货信息", "HpCkXx", "JCS", "仓库", "库存量"};
const SmallGrid kPriceGrid{"DBGrid3", "售价信息", "HpSjXx", "SJ", "售价种类", "售价"};

class TfrmHp : public TfrmCardList {
public:
    // Only the caption of aList changes. The constructor below repeats it on the action because
    // the inherited constructor builds aList from TfrmComLbzl's table.
    static QList<ActionConfig> actionTable()
    {
        QList<ActionConfig> actions = TfrmComLbzl::actionTable();
        for (ActionConfig &a : actions)
            if (a.name == QLatin1String("aList"))
                a.caption = QStringLiteral("其它信息(&I)");
        return actions;
    }

    TfrmHp(const app::FormContext &context) : TfrmCardList(context, kHp, kHpModes)
    {
        // These settings swap the default margins, giving a wider title column and a narrower gap
        // beside values. With KeepsTopRow off no top row is saved, and with DefaultWidthIsOwn a
        // missing saved width keeps the panel's own width.
        CardTitleMargin = 28;
        CardValueMargin = 8;
        KeepsTopRow = false;
        DefaultWidthIsOwn = true;
        QAction *list = action(QStringLiteral("aList"));
        list->setText(QStringLiteral("其它信息(&I)"));
        if (QToolButton *b = toolButton(QStringLiteral("aList"))) {
            b->setText(QStringLiteral(" 其它信息 "));
            b->setAccessibleName(QStringLiteral("其它信息"));
        }
        StringGrid1->setAccessibleName(QStringLiteral("其它信息"));
        // The stock and price grids go below StringGrid1 in pnlList, stock first.
        m_stock = addSmallGrid(kStockGrid);
        m_prices = addSmallGrid(kPriceGrid);
    }

    // Each of these overrides runs the inherited step, which refills the card, and then requeries
    // the two small grids for the current item.
    void dsAfterScroll(data::DataSet &dataSet) override
    {
        TfrmCardList::dsAfterScroll(dataSet);
        showGoodsInfo();
    }
    void aNewExecute() override
    {
        TfrmCardList::aNewExecute();
        showGoodsInfo();
    }
    void aModifyExecute() override
    {
        TfrmCardList::aModifyExecute();
        showGoodsInfo();
    }
    void aSearchExecute() override
    {
        TfrmCardList::aSearchExecute();
        showGoodsInfo();
    }
    void aListExecute() override
    {
        TfrmCardList::aListExecute();
        showGoodsInfo();
    }
    void FormShow() override
    {
        TfrmCardList::FormShow();
        showGoodsInfo();
    }

    void pnlListResize() override
    {
        TfrmCardList::pnlListResize();
        // Both grids split their width evenly after keeping 28 pixels free: a grid 301 wide gets
        // 136 for names and 137 for values. Grids with fewer than two columns are left alone.
        for (DBGrid *grid : {m_stock, m_prices}) {
            GridColumns columns = grid->columns();
            if (columns.size() < 2)
                continue;
            const int width = grid->width();
            columns[0].width = (width - 28) / 2;
            columns[1].width = width - columns[0].width - 28;
            grid->setColumns(columns);
        }
    }

    // The stock and price rows of the goods item go with it.
    QList<data::DataSet *> deleteWithRow() override
    {
        // Only the key columns are selected. markDeleted stages the item's HPKC and HPSJ rows as
        // deletions in the Hpkc and Hpsj datasets, which are returned so they go with the goods
        // row.
        const qint64 id = MainDataSet->fieldByName(QStringLiteral("ID")).asInteger();
        data::DataSet &stock = dataModule()->dataSet(QStringLiteral("Hpkc"));
        data::DataSet &prices = dataModule()->dataSet(QStringLiteral("Hpsj"));
        markDeleted(stock, QStringLiteral("select CKID, HPID from HPKC where HPID = %1").arg(id));
        markDeleted(prices, QStringLiteral("select SJZLID, HPID from HPSJ where HPID = %1").arg(id));
        return {&stock, &prices};
    }

private:
    DBGrid *addSmallGrid(const SmallGrid &config)
    {
        auto *caption = new QLabel(QString::fromUtf8(config.caption), pnlList);
        caption->setObjectName(QStringLiteral("lab") + QString::fromLatin1(config.name));
        auto *grid = new DBGrid(pnlList);
        grid->setObjectName(QString::fromLatin1(config.name));
        grid->setAccessibleName(caption->text());
        grid->setRowSelect(true);
        grid->setReadOnly(true);
        components::setTag(grid, 1); // no per-user column layouts
        data::DataSource &source = dataModule()->dataSource(QString::fromLatin1(config.dataSet));
        grid->setDataSource(&source);
        GridColumn name, value;
        name.fieldName = QStringLiteral("MC");
        name.title = QString::fromUtf8(config.nameTitle);
        value.fieldName = QString::fromLatin1(config.valueField);
        value.title = QString::fromUtf8(config.valueTitle);
        value.alignment = Qt::AlignRight;
        grid->setColumns({name, value});
        // Each small grid is at most 130 pixels high, so StringGrid1, added with stretch 1, takes
        // the rest of the panel.
        grid->setMaximumHeight(130);
        auto *layout = static_cast<QVBoxLayout *>(pnlList->layout());
        layout->addWidget(caption);
        layout->addWidget(grid);
        return grid;
    }

    // Reopens the two small grids for the current goods item; without one they
    // list every warehouse and level with a tiny placeholder of numeric type.
    void showGoodsInfo()
    {
        // The requery is skipped only when the panel is hidden and aList is unchecked. FormShow's
        // settings can check aList before the panel becomes visible.
        if (!pnlList->isVisible() && !action(QStringLiteral("aList"))->isChecked())
            return;
        const bool hasRow = MainDataSet && MainDataSet->isActive() && !MainDataSet->isEmpty();
        const QString id = hasRow ? QString::number(MainDataSet->fieldByName(QStringLiteral("ID")).asInteger()) : QString();
        reopen(kStockGrid, hasRow ? QStringLiteral("select MC, (select JCS from HPKC where CKID = CK.ID and HPID = %1) as JCS "
                                                   "from CK order by XH").arg(id)
                                  : QStringLiteral("select MC, 0.0000001 as JCS from CK order by XH"));
        reopen(kPriceGrid, hasRow ? QStringLiteral("select MC, (select SJ from HPSJ where SJZLID = SJZL.ID and HPID = %1) "
                                                   "as SJ from SJZL order by XH").arg(id)
                                  : QStringLiteral("select MC, 0.0000001  as SJ from SJZL order by XH"));
    }

    void reopen(const SmallGrid &config, const QString &sql)
    {
        data::DataSet &ds = dataModule()->dataSet(QString::fromLatin1(config.dataSet));
        // The dataset is closed before its command text is replaced. The grid follows through its
        // data source, which stays bound to this dataset.
        ds.close();
        ds.setCommandText(sql);
        ds.open();
        if (data::Field *f = ds.findField(QString::fromLatin1(config.valueField)))
            f->setDisplayFormat(QStringLiteral("#,0.###"));
    }

    DBGrid *m_stock = nullptr;
    DBGrid *m_prices = nullptr;
};

} // namespace

JXC_REGISTER_FORMS(goodsList)
{
    app::FormRegistry::instance().add<TfrmHp>(QStringLiteral("TfrmHp"),
                                             [](const app::FormContext &c) { return new TfrmHp(c); });
}

} // namespace jxc::masters
