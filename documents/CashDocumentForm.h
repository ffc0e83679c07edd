#pragma once
// The expense and the other income: amounts booked to categories of one kind
// (expense or income) out of or into an account. On top of the entry base it
// fills the payment method's default account, keeps the names beside their
// keys, turns a typed staff code into the name and resolves category codes
// among the document's kind only. The two forms are rows of CashForms.cpp.

#include "documents/TfrmComDj.h"

namespace jxc::documents {

struct CashSettings {
    DjSettings dj;
    bool income = false;   // the categories with SRL true, else those with SRL false
    QString lookupCaption; // "选择收支类别 - 支出类"
};

const std::vector<CashSettings> &cashForms();
const CashSettings *cashForm(const QString &formClass);

class CashDocumentForm : public TfrmComDj {
    Q_OBJECT
public:
    CashDocumentForm(const app::FormContext &context, const CashSettings &settings);

    void ZbOnNewRecord(data::DataSet &dataSet) override;
    void sZbDataChange(data::DataSource &source, data::Field *field) override;
    void sMxDataChange(data::DataSource &source, data::Field *field) override;
    void DBGrid1EditButtonClick() override;

private:
    void resolveCategory(const QString &code);

    CashSettings m_cash;
    QString m_dataFolder;
};

} // namespace jxc::documents
