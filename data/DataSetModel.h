#pragma once
// A table model over a DataSet for grids: one column per field, display texts
// through the fields' formats and converters, edits through the dataset, rows
// fetched packet by packet as the view scrolls (canFetchMore / fetchMore).
// The dataset's cursor and the view's current row follow each other through
// currentRowChanged() and setCurrentRow(). Nothing here reads every row.

#include "data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace jxc::data {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Qt::UserRole gives the field's raw value.
    static constexpr int ValueRole = Qt::UserRole;

    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    Field *fieldAt(int column) const;
    int columnOf(const QString &fieldName) const; // -1 when absent

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    int currentRow() const;
    // Moves the dataset to row (posting a pending edit); false when refused.
    bool setCurrentRow(int row);
    // What the user typed into a cell, through the dataset; throws DataError,
    // ServiceError or Abort like the dataset does.
    void setCellText(const QModelIndex &index, const QString &text);

Q_SIGNALS:
    void currentRowChanged(int row);
    void errorOccurred(const QString &message); // from setData, setCurrentRow or fetchMore

private:
    void reset();
    void onRowsFetched(int first, int last);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void onFieldChanged();
    void onRecordChanged();
    void onControlsEnabled();
    void report(const std::exception &error);

    QPointer<DataSet> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace jxc::data
