#pragma once
// The document tests' world: an in-process server on a fresh database with a
// few goods, warehouses and staff, the data module, and a small requisition
// form on LLZB/LL whose code column resolves HP.BH, as the document forms do.

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "schema/Datasets.h"
#include "documents/TfrmComDj.h"
#include "server/net/LocalService.h"
#include "tests/KeyInput.h"
#include "tests/app/AppTestSupport.h"
#include "widgets/DBGrid.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace jxc::test {

inline QDateTime day(const QDate &d)
{
    return QDateTime(d, QTime(0, 0), Qt::UTC); // the wire's local calendar date
}

inline documents::DjSettings requisitionSettings()
{
    using documents::HeaderControl;
    documents::DjSettings s;
    s.formClass = QStringLiteral("TfrmLl");
    s.caption = QStringLiteral("领料单");
    s.zbDataSet = QStringLiteral("Llzb");
    s.mxDataSet = QStringLiteral("Ll");
    s.numberPrefix = QStringLiteral("LL");
    s.firstField = QStringLiteral("RQ");
    s.firstLabel = QStringLiteral("日期:");
    s.header = {{QStringLiteral("DJBH")},
                {QStringLiteral("CKID"), HeaderControl::Lookup, {}, 1, QStringLiteral("Ck"), QStringLiteral("ID"),
                 QStringLiteral("MC")},
                {QStringLiteral("JSR"), HeaderControl::Pick, {}, 1, {}, {}, {}, QStringLiteral("select XM from YG order by BH")},
                {QStringLiteral("BZ"), HeaderControl::Edit, {}, 2}};
    s.columns = {{QStringLiteral("aBH"), false, true},
                 {QStringLiteral("aPM"), true},
                 {QStringLiteral("aDW"), true},
                 {QStringLiteral("SL")},
                 {QStringLiteral("DJ")},
                 {QStringLiteral("cJE"), true}};
    s.totals = {{QStringLiteral("JE"), QStringLiteral("SL; DJ"), &documents::stockAmount}};
    s.totalFields = {QStringLiteral("JE")};
    s.LinkFields = QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID");
    s.ZbMustFields = QStringLiteral("DJBH; RQ; CKID");
    s.MxMustFields = QStringLiteral("ABH; SL");
    s.MxHelpFields = QStringLiteral("ABH");
    return s;
}

// The requisition of the tests: a typed code is resolved in HP; an unknown one
// (or leaving the code empty) counts as opening the goods lookup.
class TfrmLlTest : public documents::TfrmComDj {
public:
    explicit TfrmLlTest(const app::FormContext &context, documents::DjSettings settings = requisitionSettings())
        : TfrmComDj(context, settings)
    {
        DBGrid1->setLatinInput(QStringLiteral("aBH"), true);
    }

    int lookups = 0;

    void ZbOnNewRecord(data::DataSet &d) override
    {
        TfrmComDj::ZbOnNewRecord(d);
        d.fieldByName(QStringLiteral("RQ")).setValue(day(QDate::currentDate()));
        d.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
        d.fieldByName(QStringLiteral("CKID")).setValue(1);
    }
    void sMxDataChange(data::DataSource &source, data::Field *field) override
    {
        TfrmComDj::sMxDataChange(source, field);
        if (!field || field->fieldName().compare(QLatin1String("aBH"), Qt::CaseInsensitive) != 0 || !LineEditing
            || field->asString().isEmpty())
            return;
        if (!data().QueryToFields(QStringLiteral("select ID, PM, DW from HP where BH = ") + data::QuotedStr(field->asString()),
                                  *MxSet, QStringLiteral("HPID; aPM; aDW"), false))
            DBGrid1EditButtonClick();
    }
    void DBGrid1EditButtonClick() override { ++lookups; }
};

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
    int count(const QString &query) { return int(data->QueryValue(query).toLongLong()); }

    // A saved requisition with lines of (goods ID, SL, DJ), numbered HH 1..n.
    void addRequisition(int id, const QString &number, const QDate &date, const QList<std::tuple<int, double, double>> &lines)
    {
        double total = 0;
        for (const auto &[goods, sl, dj] : lines)
            total += sl * dj;
        sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (%1, '%2', #%3#, 1, %4)")
                .arg(id)
                .arg(number, date.toString(QStringLiteral("yyyy-MM-dd")))
                .arg(total));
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
        if (!headers.isActive()) {
            headers.setCommandText(schema::datasetByName(QStringLiteral("Llzb"))->query + QStringLiteral("order by Z.DJBH"));
            headers.open();
        }
        app::FormContext context;
        context.data = data.get();
        auto form = std::make_unique<TfrmLlTest>(context);
        form->EditMode = mode;
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the form did not become active");
        return form;
    }
};

} // namespace jxc::test
