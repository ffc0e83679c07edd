/*
 * Builds the document tests' setup: a temporary directory holds a fresh database served in-process
 * by LocalService, the fixture logs in as SYS and makes that login the current user, then creates
 * the data module over the service and seeds goods, warehouses and staff by SQL. addRequisition
 * writes a saved header and its numbered lines straight through the service. open readies the Llzb
 * header dataset and shows a TfrmLlTest on it, which the caller then owns. The destructor resets
 * the current user.
 */
#pragma once
// The document tests' world: an in-process server on a fresh database with a
// few goods, warehouses and staff, the data module, and the requisition form.

#include "schema/Datasets.h"
#include "server/net/LocalService.h"
#include "tests/KeyInput.h"
#include "tests/app/AppTestSupport.h"
#include "tests/documents/Requisition.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace jxc::test {

// Members are destroyed in reverse order, so data goes before service, and service before the
// temporary directory that holds its database file.
struct DocumentFixture {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    DocumentFixture()
    {
        service = std::make_unique<LocalService>(dir.filePath(QStringLiteral("data.db")));
        const LoginResult login = service->login(QStringLiteral("SYS"), QString(), QStringLiteral("test"));
        app::currentUser() = app::CurrentUser{login.id, login.code, login.name, login.group, QStringLiteral("test")};
        data = std::make_unique<data::TData>(*service);
        // Staff are inserted with BH out of ID order, so the JSR pick list, ordered by BH, shows
        // 张三 before 李四.
        for (const char *statement : {
                 "insert into HPLB (ID, MC) values (1, '原料')",
                 "insert into CK (ID, XH, MC) values (1, 1, '主仓库')",
                 "insert into CK (ID, XH, MC) values (2, 2, '二号仓')",
                 "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (1, '6901', 1, '螺丝', '个', 1, 0)",
                 "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (2, '6902', 1, '螺母', '个', 1, 0)",
                 "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (3, 'A100', 1, '垫片', '片', 1, 0)",
                 "insert into YG (ID, BH, XM) values (1, '02', '李四')",
                 "insert into YG (ID, BH, XM) values (2, '01', '张三')",
             })
            sql(QString::fromUtf8(statement));
    }
    ~DocumentFixture() { app::currentUser() = app::CurrentUser(); }

    void sql(const QString &statement) { service->execute(ServerObject::Datas, QStringLiteral("pTmp"), statement); }
    QVariant value(const QString &query) { return data->QueryValue(query); }
    // A Null result converts to 0, and the count is narrowed to int.
    int count(const QString &query) { return int(data->QueryValue(query).toLongLong()); }

    // A saved requisition with lines of (goods ID, SL, DJ), numbered HH 1..n.
    void addRequisition(int id, const QString &number, const QDate &date, const QList<std::tuple<int, double, double>> &lines)
    {
        // JE is the sum of SL × DJ, e.g. lines (1, 2, 3) and (2, 1, 4.5) give 2×3 + 1×4.5 = 10.5.
        double total = 0;
        for (const auto &[goods, sl, dj] : lines)
            total += sl * dj;
        // The date goes in as a #yyyy-MM-dd# literal, and the warehouse is always 1.
        sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (%1, '%2', #%3#, 1, %4)")
                .arg(id)
                .arg(number, date.toString(QStringLiteral("yyyy-MM-dd")))
                .arg(total));
        // Pre-incremented, so lines get HH 1..n in list order, each repeating the header's date
        // and warehouse.
        int hh = 0;
        for (const auto &[goods, sl, dj] : lines)
            sql(QStringLiteral("insert into LL (ZBID, HH, RQ, CKID, HPID, SL, DJ) values (%1, %2, #%3#, 1, %4, %5, %6)")
                    .arg(id)
                    .arg(++hh)
                    .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(goods)
                    .arg(sl)
                    .arg(dj));
    }

    // The requisition form on the header list, shown and active, in the given mode.
    std::unique_ptr<TfrmLlTest> open(const QString &mode)
    {
        data::DataSet &headers = data->dataSet(QStringLiteral("Llzb"));
        // Opened only the first time; an already active dataset keeps its query and current record
        // across calls.
        if (!headers.isActive()) {
            headers.setCommandText(schema::datasetByName(QStringLiteral("Llzb"))->query + QStringLiteral("order by Z.DJBH"));
            headers.open();
        }
        app::FormContext context;
        context.data = data.get();
        auto form = std::make_unique<TfrmLlTest>(context);
        showInMode(*form, mode);
        return form;
    }

    // Shows the form in the mode, the active window.
    static void showInMode(documents::TfrmComDj &form, const QString &mode)
    {
        form.EditMode = mode;
        form.show();
        QApplication::setActiveWindow(&form);
        // A form that never becomes active only logs a warning, and the caller goes on.
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("the form did not become active");
    }
};

} // namespace jxc::test
