#pragma once
// An inventory document: requisition, material return, product receipt, stock
// count, warehouse transfer, other stock change, price adjustment, and the
// return process over an other stock change. On top of the entry base it
// keeps the header's names beside their keys, turns a typed staff code into
// the name, applies a stock-change kind, resolves goods codes and values the
// line, warns about stock and refuses a transfer into its own warehouse.
// What differs between the forms is their StockSettings row (StockForms.cpp).

#include "documents/StockSettings.h"
#include "documents/TfrmComDj.h"

namespace jxc::documents {

class StockDocumentForm : public TfrmComDj {
    Q_OBJECT
public:
    StockDocumentForm(const app::FormContext &context, const StockSettings &settings);

    // The entry base's actions and this row's own.
    static QList<ActionConfig> actionTable(const StockSettings &settings);

    const StockSettings &stock() const { return m_stock; }

    void ZbOnNewRecord(data::DataSet &dataSet) override;
    void sZbDataChange(data::DataSource &source, data::Field *field) override;
    void sMxDataChange(data::DataSource &source, data::Field *field) override;
    void MxOnNewRecord(data::DataSet &dataSet) override;
    void ZbBeforePost(data::DataSet &dataSet) override;
    void DBGrid1EditButtonClick() override;

    // The other stock change's "退还过程(&T)": saves first when asked, then
    // shows the return process over this change and reloads the lines.
    void openReturnProcess();

protected:
    QString dataFolder() const { return m_dataFolder; }
    qint64 headerId() const;

private:
    void resolveGoods(const QString &code);
    void applyChangeKind(const data::Field &kind);

    StockSettings m_stock;
    QString m_dataFolder;
};

} // namespace jxc::documents
