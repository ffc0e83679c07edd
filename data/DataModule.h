#pragma once
// TData, the client's data module: one dataset (with its data source "s" +
// name) for every table that forms edit or look up, in the order and with the
// providers, packet sizes, command texts, calculated fields, converters and
// lookups-opened-first that schema/Datasets describes; the scratch datasets
// Tmp, Tmpf, Tmpl and the pool behind AcquireScratchDataSet; and the SQL and
// record helpers every form calls. Created once with the application's service.

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/ScratchPool.h"
#include "schema/Datasets.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace jxc::data {

class TData : public QObject {
    Q_OBJECT
public:
    explicit TData(Service &service, QObject *parent = nullptr);
    ~TData() override;

    Service &service() const { return m_service; }

    // --- the datasets, by their names ("Xskdzb") and data sources ("sXskdzb")
    const QList<DataSet *> &dataSets() const { return m_dataSets; }
    DataSet &dataSet(const QString &name) const; // throws DataError for an unknown name
    DataSet *findDataSet(const QString &name) const;
    DataSource &dataSource(const QString &name) const; // "sXskdzb" or "Xskdzb"
    DataSet &Tmp() const { return *m_tmp; }
    DataSet &Tmpf() const { return *m_tmpf; }
    DataSet &Tmpl() const { return *m_tmpl; }

    // --- shared helpers; SQL arguments are complete statements whose values
    // were written as literals (QuotedStr, SubstituteFields)
    DataSet &AcquireScratchDataSet();
    int scratchPoolSize() const { return m_pool.size(); }
    void ExecSql(const QString &sql);
    bool RecordExists(const QString &sql);
    // The first column of the first row; with no row "" for a text column, 0
    // for a number or yes/no column, null otherwise.
    QVariant QueryValue(const QString &sql);
    // Copies the first row's columns, in order, into the named fields (";"
    // separated), editing the dataset when it is browsing. No row: with clear,
    // number fields become 0 and text fields empty. True when there was a row.
    bool QueryToFields(const QString &sql, DataSet &dataSet, const QString &fieldNames, bool clear);
    // True when a table of the ";" list holds a row matching its condition (the
    // condition at the same position; a missing or empty one repeats the one
    // before), with "[FIELD]" markers filled from the dataset's current record.
    bool IsInUse(const DataSet &dataSet, const QString &tables, const QString &conditions);
    // Gives the record being inserted the next ID of its table (1 + the largest
    // positive ID); a row the server refuses gets a new one at the next apply.
    void SetID(DataSet &dataSet);

    // --- reporting of rows the server refused on apply
    // The text for a refused row ("已有重复资料!" for a duplicate key).
    static QString reconcileMessage(const RowError &error);
    // Called with that text for each apply that had refused rows; the
    // application shows it. Unset, nothing is shown.
    std::function<void(const QString &message)> ReconcileReporter;

    // The order number of a document line (cDDBH); cached per open of the lines.
    QString orderNumber(const QString &headerTable, qint64 id);

private:
    void createDataSet(const schema::Dataset &entry);

    Service &m_service;
    QList<DataSet *> m_dataSets;
    QHash<QString, DataSet *> m_byName;       // lower-case name
    QHash<QString, DataSource *> m_sources;   // lower-case dataset name
    DataSet *m_tmp = nullptr, *m_tmpf = nullptr, *m_tmpl = nullptr;
    ScratchPool m_pool;
    QHash<QString, QHash<qint64, QString>> m_orderNumbers;
};

} // namespace jxc::data
