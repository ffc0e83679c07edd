/*
 * Builds, once, the fixed catalog of client datasets. Each entry names a dataset, the server
 * object serving it, its provider, its table, and its list and load-one queries. Entries also
 * carry converters, calculated fields and the datasets opened first. DatasetList appends
 * data-module entries in a fixed order, with helpers for plain tables, document headers and lines,
 * lookups that copy another entry's provider, and client-SQL datasets. The report module then adds
 * its free-SQL datasets and their chart-label copies. datasets() keeps the built vector for the
 * whole program, and two lookups search it by name or by provider and server.
 */
#include "schema/Datasets.h"

#include <string>

namespace jxc::schema {

namespace {

// UTF-8 is required because several query texts carry Chinese literals.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Appends datasets in order; each call returns the new entry for further settings.
class DatasetList {
public:
    // Holds a reference to the caller's vector, so the list must not outlive it. Every entry it
    // adds is stamped with the one server object given here.
    explicit DatasetList(std::vector<Dataset> &out, ServerObject server) : m_out(out), m_server(server) {}

    // A dataset on its own table: provider "p" + name, own query "select * from <table>" unless given.
    Dataset &table(const char *name, const char *table, const char *query = nullptr)
    {
        Dataset &d = add(name);
        d.table = u(table);
        // A null query gives the whole table, e.g. "select * from KH" for table KH; a query that
        // is given is stored as is.
        d.query = query ? u(query) : QString(QStringLiteral("select * from ") + d.table);
        return d;
    }

    // A dataset whose provider runs only the SQL the client sends.
    Dataset &freeSql(const char *name, const char *provider = nullptr)
    {
        Dataset &d = add(name);
        // Without a provider the entry keeps add()'s "p" + name. With one, e.g. "pTmp", it points
        // at another entry's provider, so several datasets share it.
        if (provider) d.provider = u(provider);
        return d;
    }

    // A lookup dataset that shares the provider of its table's dataset.
    Dataset &sharing(const char *name, const char *provider)
    {
        // The owner's fields are copied before add() because push_back may reallocate the vector
        // and leave owner dangling. After add(), owner is used only as a null check. The search
        // covers only entries of this list's server already added.
        const Dataset *owner = find(u(provider));
        Dataset shared = owner ? *owner : Dataset{};
        Dataset &d = add(name); // may move the owner
        // When no entry has that provider, the new entry keeps its own "p" + name provider and no
        // table or query.
        if (owner) {
            d.provider = shared.provider;
            d.table = shared.table;
            d.query = shared.query;
            // Name and server stay the new entry's own; calculated fields and opensFirst are not
            // copied.
            d.converters = shared.converters;
        }
        return d;
    }

    // A document header listed by `list`; `idColumn` completes the load-one query.
    Dataset &header(const char *name, const char *table, const char *list, const char *idColumn = "Z.ID")
    {
        Dataset &d = this->table(name, table, list);
        // byIdQuery extends the list query, and the caller appends the header's ID. A list must
        // therefore end in a space and have no where clause of its own, or the texts run together.
        d.byIdQuery = d.query + QStringLiteral("where ") + u(idColumn) + QStringLiteral(" = ");
        return d;
    }

    // Document lines: `query` lists them, completed by "where <zbid> = " and the header's ID.
    Dataset &lines(const char *name, const char *table, const QString &query, const char *zbid = "ZBID")
    {
        Dataset &d = add(name);
        d.table = u(table);
        d.query = query;
        // The line query lists all lines; byIdQuery appends "where ZBID = " so the caller can
        // restrict it to one header's ID. The payment and receipt lines pass M.ZBID because their
        // queries join a second table.
        d.byIdQuery = query + QStringLiteral("where ") + u(zbid) + QStringLiteral(" = ");
        return d;
    }

private:
    Dataset &add(const char *name)
    {
        Dataset d;
        d.name = u(name);
        d.provider = QStringLiteral("p") + d.name;
        d.server = m_server;
        m_out.push_back(std::move(d));
        // The returned reference points into m_out and stays valid only until the next add(). Each
        // caller finishes with one entry before adding the next.
        return m_out.back();
    }
    const Dataset *find(const QString &provider) const
    {
        // Returns the earliest entry with that provider on this server.
        for (const Dataset &d : m_out)
            if (d.provider == provider && d.server == m_server) return &d;
        return nullptr;
    }

    std::vector<Dataset> &m_out;
    ServerObject m_server;
};

// Lines of a goods document with the goods' code, name and unit joined.
QString goodsLineQuery(const char *lineTable)
{
    // The trailing space lets lines() append its where clause.
    return QStringLiteral("select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW from ") + u(lineTable) +
           QStringLiteral(" M, HP H, M inner join H on M.HPID=H.ID ");
}

// Order lines with the quantity delivered (received) against them and what is
// still open. A line no document filled has delivered 0, not Null, so that its
// whole quantity shows as open.
QString orderLineQuery(const char *lineTable, const char *fillingTable, const char *done, const char *open)
{
    const QString t = u(lineTable), f = u(fillingTable), d = u(done), o = u(open);
    // The filling lines are those pointing at this order (DDID = header ID) for the same goods.
    // The subquery is written out twice because isnull tests it before its value is used.
    const QString sum = QStringLiteral("(select sum(SL) from ") + f + QStringLiteral(" where DDID=M.ZBID and HPID=M.HPID)");
    // For example, an order line of SL 10 filled by 3 and 4 gives done 7 and open 3. Filled by 12
    // it gives done 12 and open 0, never negative. Left unfilled it gives done 0 and open 10.
    return QStringLiteral("select M.*, (select HH from ") + t + QStringLiteral(" where ") + t +
           QStringLiteral(".ZBID=M.ZBID and ") + t + QStringLiteral(".HH=M.HH) as TMP, iif(isnull(") + sum +
           QStringLiteral("), 0, ") + sum + QStringLiteral(") as ") + d + QStringLiteral(", iif(M.SL > ") +
           d + QStringLiteral(", M.SL - ") + d + QStringLiteral(", 0) as ") + o +
           QStringLiteral(", H.BH as aBH, H.PM as aPM, H.DW as aDW from ") + t +
           QStringLiteral(" M, HP H, M inner join H on M.HPID=H.ID ");
}

// Expense and income lines with the category's code and name joined.
QString cashLineQuery(const char *lineTable)
{
    // Joins SRZCLB on M.SRZCLBID for the category's code and name as aBH and aMC.
    return QStringLiteral("select M.*, L.BH as aBH, L.MC as aMC from ") + u(lineTable) +
           QStringLiteral(" M, SRZCLB L, M inner join L on M.SRZCLBID=L.ID ");
}

// The list query of the header of a one-warehouse stock document.
QString stockHeaderQuery(const char *headerTable)
{
    // Joins CK on Z.CKID for the warehouse name aCKMC. It serves the four one-warehouse documents
    // in addDataModule's loop.
    return QStringLiteral("select Z.*, C.MC as aCKMC from ") + u(headerTable) +
           QStringLiteral(" Z, CK C, Z inner join C on Z.CKID = C.ID ");
}

// Only converts the UTF-8 names; source stays empty for calculations that name none.
CalculatedField calc(const char *field, Calculation c, const char *source = "")
{
    return {u(field), c, u(source)};
}
FieldConverter conv(const char *field, const char *converter)
{
    return {u(field), u(converter)};
}

// For lines that carry NSL: cJE is computed as Calculation::AmountWithRate, and NSL is shown
// through NSLGetText.
void withRate(Dataset &d)
{
    d.calculatedFields.push_back(calc("cJE", Calculation::AmountWithRate));
    d.converters.push_back(conv("NSL", "NSLGetText"));
}
// For stock documents without NSL: only cJE, as Calculation::Amount, and no converter.
void withAmount(Dataset &d)
{
    d.calculatedFields.push_back(calc("cJE", Calculation::Amount));
}
void opens(Dataset &d, std::initializer_list<const char *> names)
{
    // Names are appended in the given order after any already listed, e.g. Sfkfs then Ck for
    // purchase receipts.
    for (const char *n : names)
        d.opensFirst.push_back(u(n));
}

// clang-format off
const char *const kKhList = "select K.*,D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE from KH K inner join DQ D on K.DQID=D.ID";
const char *const kGysList = "select *,QMJE-YXJE as aSJJE from GYS ";
// aZKCL sums JCS over every warehouse of the goods, and is Null for goods with no HPKC row.
const char *const kHpList = "select H.*, (select top 1 0 from HP ) as Tmp, (select sum(JCS) from HPKC where HPID=H.ID) as aZKCL, iif(ZT,'是','否') as aZT, switch(HPSXID=1,'库存商品', HPSXID=2,'服务/劳务', HPSXID=3,'其它收入', HPSXID=4,'其它支出', HPSXID=5,'折扣') as aHPSX, L.MC as aHPLBMC from HP H inner join HPLB L on H.HPLBID=L.ID ";
const char *const kYgList = "select Y.*, B.MC as aBMMC, L.MC as aYGLBMC, iif(YWYBZ, '是', '否') as aYWYBZ, switch(JSFF=1, '月薪', JSFF=2, '计件') as aJSFF, iif(LZ, '是', '否') as aLZ from YG Y, BM B, YGLB L, Y left join B on Y.BMID = B.ID, Y left join L on Y.YGLBID = L.ID ";
// The account kind and the category kind as the converters show them; the default account's name.
const char *const kZhList = "select *, iif(YHL, '银行存款类', '现金类') as aYHL from ZH";
const char *const kSfkfsList = "select S.*, Z.MC as aZHMC from SFKFS S left join ZH Z on S.ZHID = Z.ID";
const char *const kSrzclbList = "select *, iif(SRL, '收入类', '支出类') as aSRL from SRZCLB";
// Shapes of the goods form's stock and price grids; the form sets the real command text.
const char *const kHpCkXx = "select MC, 0.0000001 as JCS from CK order by XH";
const char *const kHpSjXx = "select MC, 0.0000001  as SJ from SJZL order by XH";

const char *const kCgddzb = "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aGYSBH, K.MC as aGYSMC from CGDDZB Z, GYS K, Z inner join K on Z.GYSID = K.ID ";
// YFJE1 is the whole amount for a cash purchase (CGLX=1) and the recorded paid amount otherwise.
// MFJE is what remains: a credit purchase of 500 with 200 paid gives 300, and a cash one gives 0.
const char *const kCgshzb = "select Z.*, iif(CGLX=1, JE, YFJE) as YFJE1, JE - YFJE1 as MFJE, switch(CGLX=1,'现款', CGLX=2,'挂帐') as aCGLX, switch(FPLX=1,'收据', FPLX=2,'普通发票', FPLX=3,'增值税发票') as aFPLX, K.BH as aGYSBH, K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGSHZB Z,GYS K,CK C, SFKFS S, ZH H, Z inner join K on Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ";
const char *const kCgfkzb = "select Z.*, switch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX, K.BH as aGYSBH, K.MC as aGYSMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGFKZB Z, GYS K, SFKFS S, ZH H, Z inner join K on Z.GYSID = K.ID, Z inner join S on Z.SFKFSID = S.ID, Z inner join H on Z.ZHID = H.ID ";
const char *const kCgthzb = "select Z.*, switch(THLX=1,'供应商退现款', THLX=2,'退款转入预付款') as aTHLX, K.BH as aGYSBH, K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGTHZB Z, GYS K, CK C, SFKFS S, ZH H, Z inner join K on Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ";
const char *const kXsddzb = "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aKHBH, K.MC as aKHMC from XSDDZB Z, KH K, Z inner join K on Z.KHID = K.ID ";
const char *const kXskdzb = "select Z.*, iif(XSLX=1, JE, YSJE) as YSJE1, JE - YSJE1 as MSJE, switch(XSLX=1,'现款', XSLX=2,'挂帐') as aXSLX, switch(FPLX=1,'收据', FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX, K.BH as aKHBH, K.MC as aKHMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from XSKDZB Z,KH K,CK C, SFKFS S, ZH H, Z inner join K on Z.KHID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ";
const char *const kXsskzb = "select Z.*, switch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX, K.BH as aKHBH, K.MC as aKHMC, S.MC as aSFKFSMC, H.MC as aZHMC from XSSKZB Z, KH K, SFKFS S, ZH H, Z inner join K on Z.KHID = K.ID, Z inner join S on Z.SFKFSID = S.ID, Z inner join H on Z.ZHID = H.ID ";
const char *const kXsthzb = "select Z.*, switch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX, K.BH as aKHBH, K.MC as aKHMC, C.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC from XSTHZB Z,KH K,CK C,SFKFS S,ZH H, Z inner join K on Z.KHID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ";
const char *const kChtjzb = "select * from CHTJZB ";
const char *const kCkdbzb = "select Z.*, DC.MC as aDCCMC, DR.MC as aDRCMC from CKDBZB Z,CK DC,CK DR, Z inner join DC on Z.DCCID = DC.ID, Z inner join DR on Z.DRCID = DR.ID ";
const char *const kQtkcbdzb = "select Z.*, C.MC as aCKMC, L.MC as aQTKCBDLXMC, iif(L.RKL,'入库类(增加库存)', '出库类(减少库存)') as aCRLX, iif(L.THBZ,'需要', '不需要') as aTH from QTKCBDZB Z, CK C, QTKCBDLX L, Z inner join C on Z.CKID = C.ID, Z inner join L on Z.QTKCBDLXID = L.ID ";
const char *const kFykzzb = "select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC from FYKZZB Z, SFKFS S, ZH H, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ";
const char *const kQtsrzb = "select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC from QTSRZB Z, SFKFS S, ZH H, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ";
const char *const kYhckqk = "select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from YHCKQK Z, ZH ZC, ZH ZR, Z left join ZC on Z.ZCZHID = ZC.ID, Z left join ZR on Z.ZRZHID = ZR.ID ";
// aYSJE and aMSJE take this line's amount back out of the invoice's received total. For example,
// invoice 1000 with 600 received, including this line's 200, gives aYSJE 400 and aMSJE 600.
const char *const kXsskLines = "select M.*, D.DJBH as aDDBH, D.RQ+D.SKQX as aSKQX, D.JE as aDDJE, D.YSJE - M.JE as aYSJE, D.JE - D.YSJE + M.JE as aMSJE from XSSK M, XSKDZB D, M inner join D on M.DDID=D.ID ";
const char *const kCgfkLines = "select M.*, D.DJBH as aDDBH, D.RQ as aDDRQ, D.JE as aDDJE, D.YFJE - M.JE as aYFJE, D.JE - D.YFJE + M.JE as aMFJE from CGFK M, CGSHZB D, M inner join D on M.DDID=D.ID ";
// Pickers: orders whose execution was not stopped and that still have a line not
// fully delivered (received); invoices and receipts without the parties' opening items.
const char *const kCgddHelp = "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aGYSBH, K.MC as aGYSMC from CGDDZB Z, GYS K, Z inner join K on Z.GYSID = K.ID where not Z.ZT and Z.ID in (select M.ZBID from CGDD M where M.SL > iif(isnull((select sum(SL) from CGSH where DDID = M.ZBID and HPID = M.HPID)), 0, (select sum(SL) from CGSH where DDID = M.ZBID and HPID = M.HPID)))";
// An order is offered while Z.ZT is false and some line's SL exceeds the XSKD quantity summed for
// that order and goods, Null counting as 0.
const char *const kXsddHelp = "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aKHBH, K.MC as aKHMC from XSDDZB Z, KH K, Z inner join K on Z.KHID = K.ID where not Z.ZT and Z.ID in (select M.ZBID from XSDD M where M.SL > iif(isnull((select sum(SL) from XSKD where DDID = M.ZBID and HPID = M.HPID)), 0, (select sum(SL) from XSKD where DDID = M.ZBID and HPID = M.HPID)))";
// clang-format on

std::string withoutOpeningItems(const char *list)
{
    // The lists passed here end in a space and have no where clause. The returned std::string is a
    // temporary, so its c_str() lives only through the table() call, which copies it.
    return std::string(list) + "where Z.ID > 0";
}

void addDataModule(std::vector<Dataset> &out)
{
    DatasetList l(out, ServerObject::Datas);
    // Order matters for provider lookups. Tmp comes before the free-SQL entries that name pTmp,
    // and each table entry comes before the Help entries that share its provider, because
    // sharing() finds only entries already added.
    l.freeSql("Tmp");
    l.freeSql("Tmpf");
    l.freeSql("Tmpl");
    // These three also set commandText to their whole table; the other entries leave it at its
    // default.
    l.table("AppUserGroup", "AppUserGroup").commandText = QStringLiteral("select * from AppUserGroup");
    l.table("AppUser", "AppUser").commandText = QStringLiteral("select * from AppUser");
    l.table("AppGroupDesktopClass", "AppGroupDesktopClass").commandText =
        QStringLiteral("select * from AppGroupDesktopClass");
    l.table("AppSelect", "AppSelect");
    l.table("AppLog", "AppLog");
    l.table("Dq", "DQ");
    {
        Dataset &d = l.table("AppMenu", "AppMenu");
        // Menu rows come ordered by mIndex, and mCaption goes through AppMenumCaptionGetText.
        d.commandText = QStringLiteral("select * from AppMenu order by mIndex");
        d.converters.push_back(conv("mCaption", "AppMenumCaptionGetText"));
    }
    l.table("Kh", "KH", kKhList);
    l.table("Gys", "GYS", kGysList);
    l.table("Zh", "ZH", kZhList).converters.push_back(conv("YHL", "ZhYHLGetText"));
    opens(l.table("Sfkfs", "SFKFS", kSfkfsList), {"Zh"});
    l.table("Srzclb", "SRZCLB", kSrzclbList).converters.push_back(conv("SRL", "SrzclbSRLGetText"));
    l.table("Hplb", "HPLB");
    l.table("Sjzl", "SJZL");
    l.table("Cyjsdw", "CYJSDW");
    l.table("Hphsff", "HPHSFF").converters.push_back(conv("LB", "ConverHphsff"));
    l.table("Ck", "CK");
    l.table("Bm", "BM");
    l.table("Yglb", "YGLB");
    l.table("Yg", "YG", kYgList).converters.push_back(conv("JSFF", "YgJSFFGetText"));
    // HPSXID uses the same ConverHphsff converter as Hphsff's LB.
    l.table("Hp", "HP", kHpList).converters.push_back(conv("HPSXID", "ConverHphsff"));
    {
        Dataset &d = l.table("Qtkcbdlx", "QTKCBDLX");
        d.converters = {conv("RKL", "QtkcbdlxRKLGetText"), conv("THBZ", "QtkcbdlxTHBZGetText")};
    }
    l.table("HpCkXx", "CK", kHpCkXx);
    l.table("HpSjXx", "SJZL", kHpSjXx);
    // Only these two entries set packetRecords.
    l.table("Hpkc", "HPKC").packetRecords = 5;
    l.table("Hpsj", "HPSJ").packetRecords = 5;
    l.header("Cgddzb", "CGDDZB", kCgddzb);
    // Purchase order lines get the received quantity aSHSL and the open quantity aMSSL from the
    // CGSH lines that point at the order.
    withRate(l.lines("Cgdd", "CGDD", orderLineQuery("CGDD", "CGSH", "aSHSL", "aMSSL")));
    opens(l.header("Cgfkzb", "CGFKZB", kCgfkzb), {"Sfkfs"});
    // GysHelp and HpHelp copy Gys's and Hp's provider, table, query and converters, so each opens
    // the same provider as its table.
    l.sharing("GysHelp", "pGys");
    l.sharing("HpHelp", "pHp");
    {
        Dataset &d = l.lines("Cgsh", "CGSH", goodsLineQuery("CGSH"));
        withRate(d);
        // cDDBH is computed from CGDDZB as Calculation::OrderNumber; Xskd does the same from
        // XSDDZB.
        d.calculatedFields.push_back(calc("cDDBH", Calculation::OrderNumber, "CGDDZB"));
    }
    opens(l.header("Cgshzb", "CGSHZB", kCgshzb), {"Sfkfs", "Ck"});
    l.table("CgddHelp", "CGDDZB", kCgddHelp);
    // The payment lines' query joins the invoice table, so the where column is qualified to the
    // line alias M.
    l.lines("Cgfk", "CGFK", u(kCgfkLines), "M.ZBID");
    withRate(l.lines("Cgth", "CGTH", goodsLineQuery("CGTH")));
    opens(l.header("Cgthzb", "CGTHZB", kCgthzb), {"Sfkfs", "Ck"});
    l.header("Xsddzb", "XSDDZB", kXsddzb);
    withRate(l.lines("Xsdd", "XSDD", orderLineQuery("XSDD", "XSKD", "aYTSL", "aMTSL")));
    l.freeSql("ClientDataSet1").provider.clear(); // unused: neither provider nor columns
    l.sharing("KhHelp", "pKh");
    l.table("XsddHelp", "XSDDZB", kXsddHelp);
    opens(l.header("Xsskzb", "XSSKZB", kXsskzb), {"Sfkfs"});
    l.lines("Xssk", "XSSK", u(kXsskLines), "M.ZBID");
    {
        Dataset &d = l.lines("Xskd", "XSKD", goodsLineQuery("XSKD"));
        withRate(d);
        d.calculatedFields.push_back(calc("cDDBH", Calculation::OrderNumber, "XSDDZB"));
    }
    opens(l.header("Xskdzb", "XSKDZB", kXskdzb), {"Sfkfs", "Ck"});
    withRate(l.lines("Xsth", "XSTH", goodsLineQuery("XSTH")));
    opens(l.header("Xsthzb", "XSTHZB", kXsthzb), {"Sfkfs", "Ck"});
    struct Stock {
        const char *header, *headerTable, *lines, *lineTable;
    };
    for (const Stock &s :
         {Stock{"Llzb", "LLZB", "Ll", "LL"}, Stock{"Tlzb", "TLZB", "Tl", "TL"},
          Stock{"Cpjczb", "CPJCZB", "Cpjc", "CPJC"}, Stock{"Kcpdzb", "KCPDZB", "Kcpd", "KCPD"}}) {
        // list holds the UTF-8 bytes only through the header() call, which copies them back into a
        // QString. constData() must not be kept past this iteration.
        const QByteArray list = stockHeaderQuery(s.headerTable).toUtf8();
        opens(l.header(s.header, s.headerTable, list.constData()), {"Ck"});
        withAmount(l.lines(s.lines, s.lineTable, goodsLineQuery(s.lineTable)));
    }
    // Its list is a plain select without the Z alias, so the load-one column is ID.
    l.header("Chtjzb", "CHTJZB", kChtjzb, "ID");
    l.lines("Chtj", "CHTJ", goodsLineQuery("CHTJ"))
        .calculatedFields.push_back(calc("cJE", Calculation::RevaluationAmount));
    opens(l.header("Ckdbzb", "CKDBZB", kCkdbzb), {"Ck"});
    withAmount(l.lines("Ckdb", "CKDB", goodsLineQuery("CKDB")));
    opens(l.header("Qtkcbdzb", "QTKCBDZB", kQtkcbdzb), {"Ck", "Qtkcbdlx"});
    withAmount(l.lines("Qtkcbd", "QTKCBD", goodsLineQuery("QTKCBD")));
    l.lines("Fykz", "FYKZ", cashLineQuery("FYKZ"));
    opens(l.header("Fykzzb", "FYKZZB", kFykzzb), {"Sfkfs"});
    l.sharing("SrzclbHelp", "pSrzclb");
    l.lines("Qtsr", "QTSR", cashLineQuery("QTSR"));
    opens(l.header("Qtsrzb", "QTSRZB", kQtsrzb), {"Sfkfs"});
    opens(l.header("Yhckqk", "YHCKQK", kYhckqk), {"Zh"});
    // Picker over the same list as Xskdzb, limited to positive IDs. As a table() entry it gets no
    // byIdQuery, converters or opensFirst.
    l.table("XskdHelp", "XSKDZB", withoutOpeningItems(kXskdzb).c_str());
    // By provider lookup, pTmp resolves to Tmp itself, whose name matches.
    l.freeSql("XsSkgc", "pTmp");
    l.freeSql("CgFkgc", "pTmp");
    l.table("CgshHelp", "CGSHZB", withoutOpeningItems(kCgshzb).c_str());
    withAmount(l.lines("Thgc", "THGC", goodsLineQuery("THGC")));
    l.freeSql("QtkcbdHpHelp", "pTmp");
    l.freeSql("XsThgc", "pTmp");
}

// Report datasets: the report forms set the command text before each open.
void addReportDataModule(std::vector<Dataset> &out)
{
    // Every entry here belongs to DatasBb, so lookups for the data module's server never return
    // these.
    DatasetList l(out, ServerObject::DatasBb);
    const char *const names[] = {
        "KhXsHz",   "KhXsMx",   "HpXsHz",   "HpXsMx",   "YwyXsHz", "YwyXsMx", "DqXsHz", "DqXsMx", "HplbXsHz",
        "HplbXsMx", "HpXsMlHz", "HpXsMlMx", "XsMlAdjs", "YwyYjtj", "XsddQk",  "XsMsdj", "XsMlNb", "XsMlNbMx",
        "GysGhHz",  "GysGhMx",  "HpCgHz",   "HpCgMx",   "YwyCgHz", "YwyCgMx", "CgddQk", "CgMfDj", "CkkcMx",
        "CkkcHz",   "HpCwb",    "YfkZb",    "YfkZlfx",  "YskZb",   "YskZlfx", "YskMx",  "YfkMx",  "YskZlMx",
        "YfkZlMx",  "ZlFxt",    "RqLsz",    "GysLsz",   "KhLsz",   "SzLsz",   "CkLsz",  "YyqkHz", "SzHz",
        "XjyhHz",   "SzMx",     "XjyhMx",   "Yylrb",    "JdqYsk",  "CqYsk",   "JdqYfk", "CqYfk"};
    // Each report dataset gets provider "p" + its name and no table or query.
    for (const char *n : names)
        l.freeSql(n);
    auto find = [&out](const char *n) -> Dataset & {
        for (Dataset &d : out)
            if (d.server == ServerObject::DatasBb && d.name == QLatin1StringView(n)) return d;
        // The lambda returns the first DatasBb entry with exactly that name, compared
        // case-sensitively. Every name used below must be in names, or it reaches Q_UNREACHABLE.
        Q_UNREACHABLE();
    };
    find("HpCwb").provider = QStringLiteral("pXsMsdj");
    // No entry here is named Fxt, so a provider lookup of pFxt falls back to ZlFxt as the first
    // match. pXsMsdj still resolves to XsMsdj by name.
    find("ZlFxt").provider = QStringLiteral("pFxt");

    // Chart labels are copies of the name columns.
    const std::pair<const char *, std::vector<const char *>> copies[] = {
        {"MC",
         {"KhXsHz", "DqXsHz", "HplbXsHz", "GysGhHz", "YfkZb", "YskZb", "ZlFxt", "RqLsz", "YyqkHz", "SzHz",
          "XjyhHz", "Yylrb"}},
        {"PM",
         {"HpXsHz", "HpXsMlHz", "YwyYjtj", "XsMlNbMx", "HpCgHz", "CkkcHz", "YskMx", "YskZlMx", "YfkZlMx",
          "KhLsz", "SzLsz", "CkLsz", "SzMx", "XjyhMx", "CqYsk", "JdqYfk", "CqYfk"}},
        {"YWY", {"YwyXsHz", "XsMsdj", "YwyCgHz", "CgMfDj", "HpCwb"}},
    };
    for (const auto &[field, users] : copies)
        for (const char *n : users)
            find(n).calculatedFields.push_back({QString(QStringLiteral("c") + QLatin1StringView(field)),
                                                Calculation::Copy, QLatin1StringView(field)});
}

std::vector<Dataset> buildDatasets()
{
    std::vector<Dataset> out;
    // The data module goes first, so datasetByName finds its entries ahead of any report entry of
    // the same name.
    addDataModule(out);
    addReportDataModule(out);
    return out;
}

} // namespace

const std::vector<Dataset> &datasets()
{
    // Built on the first call; the language initializes a function-local static once, even with
    // concurrent callers. The reference stays valid for the rest of the program.
    static const std::vector<Dataset> all = buildDatasets();
    return all;
}

const Dataset *datasetByName(QStringView name)
{
    // The match is case-insensitive across both servers and returns the first entry in build
    // order, so "kh" finds Kh.
    for (const Dataset &d : datasets())
        if (name.compare(d.name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

const Dataset *datasetByProvider(QStringView provider, ServerObject server)
{
    // An empty provider matches nothing, so an entry whose provider was cleared, such as
    // ClientDataSet1, is never found this way.
    if (provider.isEmpty()) return nullptr;
    const Dataset *first = nullptr;
    for (const Dataset &d : datasets()) {
        if (d.server != server || provider.compare(d.provider, Qt::CaseInsensitive) != 0) continue;
        // Among entries with this provider on this server, the one named after the provider minus
        // its first character wins, so pKh picks Kh over KhHelp. Otherwise the first in build
        // order is returned.
        if (provider.mid(1).compare(d.name, Qt::CaseInsensitive) == 0) return &d;
        if (!first) first = &d;
    }
    return first;
}

} // namespace jxc::schema
