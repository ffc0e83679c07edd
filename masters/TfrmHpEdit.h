#pragma once
// TfrmHpEdit: the goods dialog. Besides the goods record it edits the opening
// quantity in each warehouse (sgKc "期初库存") and the price at each level
// (sgSj "售价"); the record, its stock rows and its price rows are sent in one
// server call, after every grid cell has been read as a number.

#include "masters/TfrmComEdit.h"

class QTableWidget;

namespace jxc::masters {

class TfrmHpEdit : public TfrmComEdit {
    Q_OBJECT
public:
    static const EditLayout &layout();

    TfrmHpEdit(data::TData *data, QWidget *parent);

    QTableWidget *sgKc = nullptr;
    QTableWidget *sgSj = nullptr;

    void FormShow() override;
    void dsOnNewRecord(data::DataSet &dataSet) override;
    void sDataChange(data::DataSource &source, data::Field *field) override;
    void dsAfterScroll(data::DataSet &dataSet) override;
    void MyAfterApplyUpdates() override;

    bool SaveChanges() override;
    bool hasUnsentChanges() const override;
    void dropUnsentChanges() override;

    // The grids' columns.
    enum StockColumn { KcID, KcFlag, KcStored, KcName, KcQuantity };
    enum PriceColumn { SjID, SjFlag, SjName, SjPrice };

private:
    void loadGrids();
    bool gridsChanged() const;
    // Every cell read as a number; false (after the message) at the first bad one.
    bool readGrids(QList<double> &quantities, QList<double> &prices);
    void stageStockAndPrices(qint64 goodsId, const QList<double> &quantities, const QList<double> &prices);
    void lockServerPrices();
    bool pricesEditable() const;

    bool m_openingAmountChanged = false;
    bool m_hasDocumentLines = false;
    QStringList m_loadedKc, m_loadedSj;
};

} // namespace jxc::masters
