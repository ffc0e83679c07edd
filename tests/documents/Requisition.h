#pragma once
// The requisition form of the document tests and benchmarks: LLZB/LL with the
// settings of the stock documents, a code column that resolves HP.BH, and an
// unknown or empty code counted as opening the goods lookup.

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "documents/TfrmComDj.h"
#include "widgets/DBGrid.h"

#include <QDate>
#include <QDateTime>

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
                {QStringLiteral("CKID"), HeaderControl::Lookup, QStringLiteral("领料仓:"), 1, QStringLiteral("Ck"), QStringLiteral("ID"),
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

} // namespace jxc::test
