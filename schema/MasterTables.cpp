// Master data: regions, customers, suppliers, accounts, payment methods,
// income and expense categories, goods with stock and prices, warehouses,
// departments, staff and the small lookup files. The a... columns are filled
// by the list queries (see Datasets.cpp), the c... columns by the forms.
#include "schema/ColumnBuilders.h"

namespace jxc::schema {

using namespace build;

namespace {

// Customers and suppliers share their address block.
void addContactColumns(std::vector<Column> &c)
{
    // Appends after whatever the caller has already placed, so in both KH and GYS the contact
    // block follows the name columns, and reordering here reorders both tables. Widths count GBK
    // bytes: DZ at 40 holds 40 ASCII or 20 Chinese characters.
    c.push_back(text("LXR", 16, "联系人"));
    c.push_back(text("DH", 20, "电话"));
    c.push_back(text("CZ", 20, "传真"));
    c.push_back(text("DZ", 40, "地址"));
    c.push_back(text("YB", 6, "邮编"));
    c.push_back(text("WZ", 40, "网址"));
    c.push_back(text("DY", 40, "电子邮箱"));
    c.push_back(text("KHYH", 30, "开户银行"));
    c.push_back(text("YHZH", 20, "银行帐号"));
    c.push_back(text("NSH", 20, "纳税号"));
}

// The column list starts empty in the initializer and is filled through the reference below,
// because the shared contact block is appended to an existing vector.
Table customers()
{
    // Members in order: name, caption, columns (filled below), the key column ID, then indexes on
    // BH and DQID.
    Table t{"KH", "客户", {}, {"ID"}, {index({"BH"}), index({"DQID"})}};
    auto &c = t.columns;
    // aDQMC is 12 bytes wide, the same as DQ.MC, so any region name stored there fits.
    c = {id(),
         text("BH", 12, "编号"),
         text("MC", 20, "简称"),
         text("QC", 40, "全称"),
         integer("DQID", "所属地区").internal(),
         text("aDQMC", 12, "所属地区")};
    addContactColumns(c);
    c.push_back(money("QCJE", "期初应收款"));
    c.push_back(money("YXJE", "预收金额").kept());
    c.push_back(money("QMJE", "应收金额").kept());
    c.push_back(money("aSJJE", "实际欠款"));
    c.push_back(number("XYED", "信用额度", "#,#.##")); // shows nothing for 0
    c.push_back(yesNo("ZT", "非使用中").internal());
    c.push_back(text("BZ", 40, "备注"));
    c.push_back(integer("ITMP").internal());
    return t;
}

Table suppliers()
{
    // Same shape as KH without the region: there is no DQID, aDQMC or XYED, a single BH index, and
    // BZ is 50 bytes instead of 40.
    Table t{"GYS", "供应商", {}, {"ID"}, {index({"BH"})}};
    auto &c = t.columns;
    c = {id(), text("BH", 12, "编号"), text("MC", 20, "简称"), text("QC", 40, "全称")};
    addContactColumns(c);
    c.push_back(money("QCJE", "期初应付款"));
    c.push_back(money("YXJE", "预付金额").kept());
    c.push_back(money("QMJE", "应付金额").kept());
    c.push_back(money("aSJJE", "实际欠款"));
    c.push_back(yesNo("ZT", "非使用中").internal());
    c.push_back(text("BZ", 50, "备注"));
    c.push_back(integer("ITMP"));
    return t;
}

} // namespace

// Appends the master tables in this order after whatever out already holds; Catalogue::table
// returns the first table of a name, so a later table with a duplicate name would never be found.
void addMasterTables(std::vector<Table> &out)
{
    out.push_back({"DQ", "地区", {id(), text("MC", 12, "名称")}, {"ID"}, {}});

    out.push_back(customers());
    out.push_back(suppliers());

    // YHL stays internal and aYHL, 255 bytes wide, carries its shown text; the same pair of
    // columns recurs for SRL, JSFF, YWYBZ, LZ and HPSX.
    out.push_back(
        {"ZH",
         "帐户",
         {id(), text("MC", 20, "帐户名称"), yesNo("YHL", "类别").internal(), // true: bank, false: cash
          text("aYHL", 255, "类别"), text("KHYH", 40, "开户银行"), text("YHZH", 20, "银行帐号"),
          money("QCJE", "期初余额"), money("QMJE", "余额").kept(), integer("ITMP")},
         {"ID"},
         {}});

    // ZHID (label 缺省帐户) is visible rather than internal and has its own index; aZHMC carries the
    // same label.
    out.push_back({"SFKFS",
                   "收付款方式",
                   {integer("ID"), // shown to users
                    text("MC", 16, "名称"), integer("ZHID", "缺省帐户"), text("aZHMC", 20, "缺省帐户")},
                   {"ID"},
                   {index({"ZHID"})}});

    // BH is only 6 bytes wide, enough for six ASCII characters or three Chinese ones.
    out.push_back({"SRZCLB",
                   "收支类别",
                   {id(), text("BH", 6, "编号"), text("MC", 20, "名称"),
                    yesNo("SRL", "类别").internal(), // true: income, false: expense
                    text("aSRL", 255, "类别"), text("BZ", 32, "说明")},
                   {"ID"},
                   {index({"BH"})}});

    out.push_back({"HPLB", "货品类别", {id(), text("MC", 16, "名称"), text("BZ", 30, "说明")}, {"ID"}, {}});

    // XH (序号) is indexed here and in CK, the two small files that carry one.
    out.push_back({"SJZL",
                   "售价种类",
                   {id(), integer("XH", "序号"), text("MC", 16, "名称"), text("BZ", 30, "说明")},
                   {"ID"},
                   {index({"XH"})}});

    // The only master table with an empty key list: its single MC column, 8 bytes wide, is indexed
    // but is also the whole row.
    out.push_back({"CYJSDW", "常用计算单位", {text("MC", 8, "计算单位")}, {}, {index({"MC"})}});

    // LB carries the label 货品属性, as HP.HPSXID does, whose own comment ties that value to the
    // valuation method.
    out.push_back({"HPHSFF",
                   "核算方法",
                   {id(), text("MC", 20, "名称"), integer("LB", "货品属性").internal()},
                   {"ID"},
                   {}});

    out.push_back({"CK",
                   "仓库",
                   {id(), integer("XH", "序号"), text("MC", 16, "名称"), text("WZ", 40, "位置"),
                    text("BZ", 40, "说明")},
                   {"ID"},
                   {index({"XH"})}});

    out.push_back({"BM", "部门", {id(), text("MC", 12, "名称")}, {"ID"}, {}});

    out.push_back({"YGLB", "员工类别", {id(), text("MC", 32, "名称")}, {"ID"}, {}});

    // Department and staff category each appear three times: the internal ID, an a... column from
    // the list query and a c... column that the form fills, with 16 bytes for each name. XB at 2
    // bytes fits one Chinese character.
    out.push_back({"YG",
                   "员工",
                   {id(),
                    text("BH", 4, "编号"),
                    text("XM", 8, "姓名"),
                    text("XB", 2, "性别"),
                    integer("BMID").internal(),
                    text("aBMMC", 16, "部门"),
                    text("cBMMC", 16, "部门"),
                    integer("YGLBID").internal(),
                    text("aYGLBMC", 16, "员工类别"),
                    text("cYGLBMC", 16, "员工类别"),
                    text("ZW", 10, "职务"),
                    date("CSRQ", "出生日期"),
                    text("XL", 10, "学历"),
                    text("DH", 20, "联系电话"),
                    text("BP", 15, "传唤机号"),
                    text("ZZ", 40, "住址"),
                    text("SFZH", 18, "身份证号"),
                    text("JG", 20, "籍贯"),
                    text("YB", 6, "邮编"),
                    date("RZRQ", "入职日期"),
                    integer("JSFF", "工资计算方法").internal(), // 1 monthly salary, 2 piece rate
                    text("aJSFF", 255, "工资计算方法"),
                    money("JBGZ", "基本工资"),
                    yesNo("YWYBZ", "是否业务员").internal(),
                    text("aYWYBZ", 255, "是否业务员"),
                    yesNo("LZ", "是否已离职").internal(),
                    text("aLZ", 255, "是否已离职"),
                    text("BZ", 30, "备注")},
                   {"ID"},
                   {index({"BH"}), index({"BMID"}), index({"YGLBID"})}});

    // BH 20, PM 40 and DW 4 match the widths of aBH, aPM and aDW that every goods line joins in,
    // so a joined value fits the line column.
    out.push_back({"HP",
                   "货品",
                   {id(),
                    text("BH", 20, "编号"),
                    integer("HPLBID", "类别").internal(),
                    text("aHPLBMC", 16, "类别"),
                    text("cHPLBMC", 16, "类别"),
                    text("PM", 40, "品名规格"),
                    text("DW", 4, "单位"),
                    integer("HPHSFFID", "核算方法").internal(),
                    integer("HPSXID", "货品属性").internal(), // 1 to 5, from the valuation method
                    text("aHPSX", 255, "货品属性"),
                    quantity("aZKCL", "总库存量"),
                    quantity("JJ", "最近进价").kept(),
                    quantity("JJJ", "旧进价").kept(),
                    quantity("JQJ", "加权价").kept(),
                    quantity("QCJQJ"),
                    money("QCJE", "期初金额"),
                    quantity("SX", "库存上限"),
                    quantity("XX", "库存下限"),
                    yesNo("ZT", "非使用中"),
                    text("aZT", 255, "是否非使用中"),
                    integer("ITMP").internal()},
                   {"ID"},
                   {index({"BH"}), index({"HPLBID"})}});

    // One row per warehouse and goods item.
    out.push_back({"HPKC",
                   "货品库存",
                   {integer("CKID"), integer("HPID"), quantity("QCS"), quantity("JCS").kept()},
                   {"CKID", "HPID"},
                   {index({"HPID"})}});

    // One row per price kind and goods item.
    out.push_back({"HPSJ",
                   "货品售价",
                   {integer("SJZLID"), integer("HPID"), quantity("SJ")},
                   {"SJZLID", "HPID"},
                   {index({"HPID"})}});

    // RKL and THBZ are internal yes/no flags with no a... text column beside them.
    out.push_back({"QTKCBDLX",
                   "其它库存变动类型",
                   {id(), text("MC", 20, "名称"), yesNo("RKL", "类别").internal(), // true: inbound
                    yesNo("THBZ", "退还标志").internal()},
                   {"ID"},
                   {}});
}

} // namespace jxc::schema
