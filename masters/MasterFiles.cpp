// The master file lists: one row each. Warehouses and price levels add their
// own delete rules; customers, suppliers and staff are lists with a record
// card whose rows "查看方式：" chooses.

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/MasterLists.h"
#include "widgets/MessageBox.h"

namespace jxc::masters {

namespace {

// clang-format off
// The eight headers that name an account and a payment method.
#define CASH_HEADERS "CGSHZB; CGTHZB; CGFKZB; XSKDZB; XSTHZB; XSSKZB; FYKZZB; QTSRZB"

// Fields in order: form class, caption, dataset, grid columns, tables checked before a delete,
// their where conditions with [ID] for the row's ID, and the edit dialog class.
const ListConfig kDq{"TfrmDq", "地区资料", "Dq", {{"MC", "名称"}}, "KH", "DQID = [ID]", "TfrmDqEdit"};
// Ten tables are checked, SFKFS, the eight CASH_HEADERS and YHCKQK. The where string splits at its
// semicolons into ten entries: ZHID = [ID], eight empty ones, and a last one that matches either
// of two account columns.
const ListConfig kZh{"TfrmZh", "帐户资料", "Zh",
    {{"MC", "帐户名称"}, {"YHL", "类别", 10}, {"KHYH", "开户银行"}, {"YHZH", "银行帐号"}, {"QMJE", "余额"}},
    "SFKFS; " CASH_HEADERS "; YHCKQK", "ZHID = [ID];;;;;;;;;ZCZHID = [ID] or ZRZHID = [ID]", "TfrmZhEdit"};
// The only shown row that sets searchWholeDataSet to false. Every other row keeps the default,
// true.
const ListConfig kSfkfs{"TfrmSfkfs", "收付款方式", "Sfkfs", {{"MC", "名称"}, {"aZHMC", "缺省帐户"}},
    CASH_HEADERS, "SFKFSID = [ID]", "TfrmSfkfsEdit", false};
const ListConfig kSrzclb{"TfrmSrzclb", "收入支出类别", "Srzclb",
    {{"BH", "编号"}, {"MC", "名称"}, {"SRL", "类别", 6}, {"BZ", "说明"}}, "FYKZ; QTSR", "SRZCLBID = [ID]",
    "TfrmSrzclbEdit"};
// Ten tables against ten where entries, the last one covering both warehouse columns of the
// transfer header. FitGridNames is DBGrid1. TfrmCk also adds HPKC at delete time.
const ListConfig kCk{"TfrmCk", "仓库资料", "Ck", {{"XH", "序号", 6}, {"MC", "名称"}, {"WZ", "位置"}, {"BZ", "说明"}},
    "CGSHZB; CGTHZB; XSKDZB; XSTHZB; LLZB; TLZB; CPJCZB; KCPDZB; QTKCBDZB; CKDBZB",
    "CKID = [ID];;;;;;;;;DCCID = [ID] or DRCID = [ID]", "TfrmCkEdit", true, "DBGrid1"};
const ListConfig kHplb{"TfrmHplb", "货品类别", "Hplb", {{"MC", "名称"}, {"BZ", "说明"}}, "HP", "HPLBID = [ID]",
    "TfrmHplbEdit"};
// Empty delete lists: TfrmSjzlZl does its own HPSJ check and takes the prices along instead.
const ListConfig kSjzlZl{"TfrmSjzlZl", "售价种类", "Sjzl", {{"XH", "序号", 6}, {"MC", "名称"}, {"BZ", "说明"}}, "", "",
    "TfrmSjzlZlEdit"};
const ListConfig kBm{"TfrmBm", "部门资料", "Bm", {{"MC", "名称"}}, "YG", "BMID = [ID]", "TfrmBmEdit"};
const ListConfig kYglb{"TfrmYglb", "员工类别", "Yglb", {{"MC", "名称"}}, "YG", "YGLBID = [ID]", "TfrmYglbEdit"};
const ListConfig kQtkcbdlx{"TfrmQtkcbdlx", "其它库存变动类型", "Qtkcbdlx",
    {{"MC", "名称"}, {"RKL", "类别", 8}, {"THBZ", "退还标志", 8}}, "QTKCBDZB", "QTKCBDLXID = [ID]",
    "TfrmQtkcbdlxEdit"};
const ListConfig kHphsff{"TfrmHphsff", "货品核算方法", "Hphsff", {{"MC", "名称"}, {"LB", "货品属性", 10}}, "HP",
    "HPHSFFID = [ID]", "TfrmHphsffEdit"};

// Columns that give only a field name have no title or width here. ZT is the one column with the
// tick flag set, so applyListConfig shows it as a tick. The where string has two entries against
// four tables.
const ListConfig kKh{"TfrmKh", "客户资料", "Kh",
    {{"BH"}, {"MC"}, {"QC"}, {"aDQMC"}, {"LXR"}, {"DH"}, {"CZ"}, {"DZ"}, {"YB"}, {"WZ"}, {"DY"}, {"KHYH"},
     {"YHZH"}, {"NSH"}, {"YXJE"}, {"QMJE"}, {"aSJJE"}, {"XYED"}, {"ZT", nullptr, 0, true}, {"BZ"}},
    "XSKDZB; XSDDZB; XSSKZB; XSTHZB", "KHID = [ID] and ID > 0; KHID = [ID]", "TfrmKhEdit"};
const ListConfig kGys{"TfrmGys", "供应商资料", "Gys",
    {{"BH"}, {"MC"}, {"QC"}, {"LXR"}, {"DH"}, {"CZ"}, {"DZ"}, {"YB"}, {"WZ"}, {"DY"}, {"KHYH"}, {"YHZH"},
     {"NSH"}, {"YXJE"}, {"QMJE"}, {"aSJJE"}, {"ZT", nullptr, 0, true}, {"BZ"}},
    "CGSHZB; CGDDZB; CGFKZB; CGTHZB", "GYSID = [ID] and ID > 0; GYSID = [ID]", "TfrmGysEdit"};
// No tables or conditions, so no reference check runs before a staff row is deleted.
const ListConfig kYg{"TfrmYg", "员工资料", "Yg",
    {{"BH"}, {"XM"}, {"XB"}, {"aBMMC"}, {"aYGLBMC"}, {"ZW"}, {"CSRQ"}, {"XL"}, {"DH"}, {"BP"}, {"ZZ"}, {"SFZH"},
     {"JG"}, {"YB"}, {"RZRQ"}, {"aJSFF", nullptr, 8}, {"JBGZ"}, {"aYWYBZ", nullptr, 10}, {"aLZ", nullptr, 10},
     {"BZ"}},
    "", "", "TfrmYgEdit"};

// The entries are used by index: 0 for kKh, 1 for kGys, 2 for kYg. Each has three items and three
// clauses, and the third clause is empty, which lists all rows. Each select ends in a space and
// each orderBy starts with one, so mode 0 of entry 1 gives "select *,QMJE-YXJE as aSJJE from GYS
// where not ZT order by BH".
const ViewModes kPartnerModes[] = {
    {{"&1.使用中", "&2.非使用中", "&3.全部"},
     "select K.*,D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE from KH K inner join DQ D on K.DQID=D.ID ",
     {"where not K.ZT", "where K.ZT", ""}, " order by K.BH"},
    {{"&1.使用中", "&2.非使用中", "&3.全部"}, "select *,QMJE-YXJE as aSJJE from GYS ",
     {"where not ZT", "where ZT", ""}, " order by BH"},
    {{"&1.在职", "&2.已离职", "&3.全部"},
     "select Y.*, B.MC as aBMMC, L.MC as aYGLBMC, iif(YWYBZ, '是', '否') as aYWYBZ, "
     "switch(JSFF=1, '月薪', JSFF=2, '计件') as aJSFF, iif(LZ, '是', '否') as aLZ from YG Y, BM B, YGLB L, "
     "Y left join B on Y.BMID = B.ID, Y left join L on Y.YGLBID = L.ID ",
     {"where not Y.LZ", "where Y.LZ", ""}, " order by BH"},
};
// clang-format on

// Warehouses: a warehouse still holding stock of any goods is kept too.
class TfrmCk : public TfrmMasterFile {
public:
    using TfrmMasterFile::TfrmMasterFile;

    // Adds HPKC to the delete guard only for this delete, and only when the row's warehouse has an
    // HPKC row with a nonzero QCS or JCS.
    void aDelExecute() override
    {
        // Copies taken so that both exits can put the configured guard back.
        const QString tables = DelCheckTables, conditions = DelCheckWhere;
        // The stock query runs only when there is a current row, since it needs that row's ID.
        if (MainDataSet && !MainDataSet->isEmpty()
            && dataModule()->RecordExists(QStringLiteral("select * from HPKC where CKID = %1 and (QCS <> 0 or JCS <> 0)")
                                              .arg(MainDataSet->fieldByName(QStringLiteral("ID")).asInteger()))) {
            // One more table and a matching condition, so both lists grow by one entry.
            DelCheckTables += QStringLiteral("; HPKC");
            DelCheckWhere += QStringLiteral("; CKID = [ID]");
        }
        try {
            TfrmMasterFile::aDelExecute();
        } catch (...) {
            // On any exception the guard is restored before rethrowing, so HPKC is not left in the
            // guard for the next row.
            DelCheckTables = tables;
            DelCheckWhere = conditions;
            throw;
        }
        DelCheckTables = tables;
        DelCheckWhere = conditions;
    }
};

// Price levels: deleting one deletes its selling prices, in the same transaction.
class TfrmSjzlZl : public TfrmMasterFile {
public:
    using TfrmMasterFile::TfrmMasterFile;

    void aDelExecute() override
    {
        // An empty list has no row to delete, and deleteWithRow below reads the row's ID.
        if (!MainDataSet || MainDataSet->isEmpty())
            return;
        // The question only appears when HPSJ rows refer to this level. No is the default button,
        // and any answer other than Yes ends the delete.
        if (dataModule()->IsInUse(*MainDataSet, QStringLiteral("HPSJ"), QStringLiteral("SJZLID = [ID]"))
            && MessageBox::question(this, QStringLiteral("删除此项资料后，与此相关的售价资料会同时被删除，继续吗?"),
                                    QStringLiteral("资料删除"), MessageBox::Yes | MessageBox::No, MessageBox::No)
                   != MessageBox::Yes)
            return;
        TfrmMasterFile::aDelExecute();
    }

    // Marks every HPSJ row of the current level deleted on the Hpsj dataset and returns that
    // dataset, so its deletions go along with the row's.
    QList<data::DataSet *> deleteWithRow() override
    {
        data::DataSet &prices = dataModule()->dataSet(QStringLiteral("Hpsj"));
        // Only the two key columns are selected, which is enough to delete the rows.
        markDeleted(prices, QStringLiteral("select SJZLID, HPID from HPSJ where SJZLID = %1")
                                .arg(MainDataSet->fieldByName(QStringLiteral("ID")).asInteger()));
        return {&prices};
    }
};

// The factory captures the config by reference. Every config here is a namespace-scope constant
// that lives as long as the program. formClass is the registry key.
template <typename Form>
void registerList(const ListConfig &config)
{
    app::FormRegistry::instance().add<Form>(QString::fromLatin1(config.formClass), [&config](const app::FormContext &c) {
        return new Form(c, config);
    });
}

// modes is captured by reference as well, and it points into the static kPartnerModes array.
void registerCardList(const ListConfig &config, const ViewModes &modes)
{
    app::FormRegistry::instance().add<TfrmCardList>(
        QString::fromLatin1(config.formClass),
        [&config, &modes](const app::FormContext &c) { return new TfrmCardList(c, config, modes); });
}

} // namespace

// Any unsent changes from an earlier use of the dataset are cancelled before it is reopened on
// sql.
void markDeleted(data::DataSet &dataSet, const QString &sql)
{
    if (dataSet.isActive())
        dataSet.cancelUpdates();
    dataSet.close();
    dataSet.setCommandText(sql);
    // Rows are fetched 1000 per packet while everything is read, and the dataset's own packet size
    // is then put back for later opens.
    const int packet = dataSet.packetRecords();
    dataSet.setPacketRecords(1000);
    dataSet.open();
    dataSet.fetchAll();
    dataSet.setPacketRecords(packet);
    // From the last row: each delete then leaves the rows before it in place.
    while (!dataSet.isEmpty()) {
        dataSet.last();
        dataSet.remove();
    }
}

JXC_REGISTER_FORMS(masterFiles)
{
    // These nine lists need nothing beyond their ListConfig. Warehouses and price levels register
    // their subclasses below.
    for (const ListConfig *config : {&kDq, &kZh, &kSfkfs, &kSrzclb, &kHplb, &kBm, &kYglb, &kQtkcbdlx, &kHphsff})
        registerList<TfrmMasterFile>(*config);
    registerList<TfrmCk>(kCk);
    registerList<TfrmSjzlZl>(kSjzlZl);
    // The index into kPartnerModes must match the entry's select, which is KH, GYS and YG in that
    // order.
    registerCardList(kKh, kPartnerModes[0]);
    registerCardList(kGys, kPartnerModes[1]);
    registerCardList(kYg, kPartnerModes[2]);
}

} // namespace jxc::masters
