#pragma once
// A small book for the reports: two regions, three customers (one name with
// a quote), two goods, a salesperson, and sales, returns and other documents
// in December 2026, one invoice in November.

#include "../masters/MastersFixture.h"

#include "reports/TDataBb.h"

namespace jxc::test {

inline QStringList reportRows()
{
    return {
        "insert into DQ (ID, MC) values (1, '华东')",
        "insert into DQ (ID, MC) values (2, 'O''Neil区')",
        "insert into HPLB (ID, MC) values (1, '原料')",
        "insert into CK (ID, XH, MC) values (1, 1, '主仓库')",
        "insert into CK (ID, XH, MC) values (2, 2, '二号仓')",
        "insert into SFKFS (ID, MC) values (1, '现金')",
        "insert into ZH (ID, MC) values (1, '现金帐户')",
        "insert into ZH (ID, MC) values (2, '工行')",
        "insert into KH (ID, BH, MC, DQID) values (1, 'K001', '甲公司', 1)",
        "insert into KH (ID, BH, MC, DQID) values (2, 'K002', '乙''s公司', 2)",
        "insert into KH (ID, BH, MC, DQID) values (3, 'K003', '丙公司', 1)",
        "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (1, '6901', 1, '螺丝', '个', 1, 0)",
        "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (2, '6902', 1, '螺母', '个', 1, 0)",
        "insert into YG (ID, BH, XM, YWYBZ) values (1, '01', '张三', 1)",
        // invoice 1: K001 on credit, 150.00 by 张三
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, SFKFSID, ZHID, YWY, JE) values "
        "(1, 'XK2612010001', #2026-12-01#, 1, 2, 1, 1, 1, '张三', 150)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, CBDJ) values (1, 1, #2026-12-01#, 1, 1, 10, 10, 100, 6)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, CBDJ) values (1, 2, #2026-12-01#, 1, 2, 5, 10, 100, 6)",
        // invoice 2: K002 cash, 2 x 12.5 at 80% = 20.00, no salesperson
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, SFKFSID, ZHID, JE) values "
        "(2, 'XK2612030001', #2026-12-03#, 2, 1, 1, 1, 1, 20)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, CBDJ) values (2, 1, #2026-12-03#, 1, 1, 2, 12.5, 80, 6)",
        // return 1: K001 gives 3 back, 30.00
        "insert into XSTHZB (ID, DJBH, RQ, KHID, CKID, THLX, SFKFSID, ZHID, JE) values "
        "(1, 'XT2612050001', #2026-12-05#, 1, 1, 2, 1, 1, 30)",
        "insert into XSTH (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (1, 1, #2026-12-05#, 1, 1, 3, 10, 100)",
        // invoice 3: November, outside the December range
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, SFKFSID, ZHID, JE) values "
        "(3, 'XK2611200001', #2026-11-20#, 1, 2, 1, 1, 1, 100)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, CBDJ) values (3, 1, #2026-11-20#, 1, 1, 1, 100, 100, 6)",
    };
}

class ReportsFixture : public MastersFixture {
public:
    explicit ReportsFixture(const QStringList &extra = {}) : MastersFixture(reportRows() + extra) {}

    reports::TDataBb &bb() { return reports::TDataBb::of(*data); }

    // The rows of a query as "A|B|C" texts, in the server's order.
    QStringList rows(const QString &sql, const QStringList &columns)
    {
        data::DataSet &ds = data->AcquireScratchDataSet();
        ds.close();
        ds.setCommandText(sql);
        ds.open();
        ds.fetchAll();
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row) {
            QStringList values;
            for (const QString &c : columns) {
                const QVariant v = ds.valueAt(row, ds.fieldByName(c));
                values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << values.join(QLatin1Char('|'));
        }
        ds.close();
        return out;
    }
};

} // namespace jxc::test
