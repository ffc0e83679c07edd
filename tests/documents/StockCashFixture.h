#pragma once
// The inventory and cash documents' world: the trade fixture (goods 螺丝 with
// 40 in stock, SX 50 and XX 10; accounts 现金 and 工行 with their payment
// methods) plus a cost of 2.00 for 螺丝, 10 of 螺母 in the second warehouse,
// an outbound stock-change kind that needs its goods back and an inbound one,
// expense and income categories, and a form of any registered class opened
// on its header dataset.

#include "documents/CashDocumentForm.h"
#include "documents/StockDocumentForm.h"
#include "tests/documents/TradeFixture.h"

namespace jxc::test {

struct StockCashFixture : TradeFixture {
    StockCashFixture()
    {
        for (const char *statement : {
                 "update HP set QCJE = 80, QCJQJ = 2 where ID = 1",
                 "insert into HPKC (CKID, HPID, QCS) values (2, 2, 10)",
                 "insert into QTKCBDLX (ID, MC, RKL, THBZ) values (1, '借出', 0, 1)",
                 "insert into QTKCBDLX (ID, MC, RKL, THBZ) values (2, '盘盈', 1, 0)",
                 "insert into SRZCLB (ID, BH, MC, SRL) values (1, '01', '办公费', 0)",
                 "insert into SRZCLB (ID, BH, MC, SRL) values (2, '02', '利息', 1)",
                 "insert into SRZCLB (ID, BH, MC, SRL) values (3, 'X''1', '杂费', 0)",
             })
            sql(QString::fromUtf8(statement));
    }

    static const documents::DjSettings &settingsOf(const QString &formClass)
    {
        if (const documents::StockSettings *s = documents::stockForm(formClass))
            return s->dj;
        return documents::cashForm(formClass)->dj;
    }

    // The form of that class on its header dataset (one document or all), shown and active.
    std::unique_ptr<documents::TfrmComDj> open(const QString &formClass, const QString &mode, qint64 id = 0)
    {
        const documents::DjSettings &s = settingsOf(formClass);
        data::DataSet &headers = data->dataSet(s.zbDataSet);
        headers.close();
        const schema::Dataset *d = schema::datasetByName(s.zbDataSet);
        headers.setCommandText(id > 0 ? d->byIdQuery + QString::number(id) : d->query + QStringLiteral("order by DJBH"));
        headers.open();
        app::FormContext context;
        context.data = data.get();
        std::unique_ptr<documents::TfrmComDj> form(
            qobject_cast<documents::TfrmComDj *>(app::FormRegistry::instance().create(formClass, context)));
        showInMode(*form, mode);
        return form;
    }

    double stock(int goods, int warehouse)
    {
        return value(QStringLiteral("select sum(JCS) from HPKC where HPID = %1 and CKID = %2").arg(goods).arg(warehouse))
            .toDouble();
    }
    double balance(int account) { return value(QStringLiteral("select QMJE from ZH where ID = %1").arg(account)).toDouble(); }
};

} // namespace jxc::test
