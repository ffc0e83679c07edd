#pragma once
// A goods document of sales or purchases with a party: orders, invoices and
// goods receipts, returns. On top of the entry base it resolves the party and
// goods codes, keeps the salesperson's name, applies the cash/credit or refund
// type to the header's controls and status, checks cash documents and credit
// limits before saving, warns about stock, takes lines from a picked document
// and opens the document's history. What differs between the forms is their
// TradeSettings row (TradeForms.cpp).

#include "documents/TfrmComDj.h"
#include "documents/TradeSettings.h"

namespace jxc::documents {

class StatusPanel;

class TradeDocumentForm : public TfrmComDj {
    Q_OBJECT
public:
    TradeDocumentForm(const app::FormContext &context, const TradeSettings &settings);

    // The entry base's actions and this row's own.
    static QList<ActionConfig> actionTable(const TradeSettings &settings);

    const TradeSettings &trade() const { return m_trade; }
    StatusPanel *pnlZt = nullptr;

    void ZbOnNewRecord(data::DataSet &dataSet) override;
    void sZbDataChange(data::DataSource &source, data::Field *field) override;
    void sMxDataChange(data::DataSource &source, data::Field *field) override;
    void MxOnNewRecord(data::DataSet &dataSet) override;
    void ZbBeforePost(data::DataSet &dataSet) override;
    void IniRecord() override;
    void DBGrid1EditButtonClick() override;
    bool FormKeyDown(QKeyEvent &key) override;

    // The party lookup on the header (the "…" button, a double click on the
    // code or name, an unknown code); after OK the focus moves on.
    void openPartyLookup();
    // Appends the lines of a document chosen in the picker (aXzdd, aShd).
    void takeLinesFrom(const LinesFromDocument &source);
    // The status panel, the enabled controls and the values the type decides.
    void applyTypeRule();

private:
    void buildTradeDesign();
    void addStatusPanel();
    void addDaysLabel();
    void connectTradeActions();
    void resolveGoods(const QString &code);
    void showPaidFigures();
    void showOrderStatus();
    void cashCheck();
    void creditLimitCheck(data::DataSet &header);
    int typeIndex() const;
    void setControlsEnabled(const QStringList &fields, bool enabled);
    void setIfDifferent(data::DataSet &dataSet, const QString &field, const QVariant &value);
    bool isNewDocument() const;

    TradeSettings m_trade;
    QString m_dataFolder;
    bool m_resolvingParty = false;
};

} // namespace jxc::documents
