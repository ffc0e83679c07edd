/*
 * Builds the client data module. It creates one DataSet and one DataSource for each schema entry
 * served by Datas, in schema order, and indexes both by the lower-cased dataset name. Each dataset
 * is wired up with its converters, calculated fields, lookups opened first and reconcile
 * reporting. The scratch datasets are looked up last, by name. Order numbers for calculated fields
 * go through a cache kept per table, which is emptied whenever any dataset with calculated fields
 * resets.
 */
#include "data/DataModule.h"

#include "data/CalculatedFields.h"
#include "data/DataError.h"
#include "data/DisplayConverters.h"

namespace jxc::data {

TData::TData(Service &service, QObject *parent) : QObject(parent), m_service(service), m_pool(service, this)
{
    setObjectName(QStringLiteral("Data"));
    for (const schema::Dataset &entry : schema::datasets())
        if (entry.server == schema::ServerObject::Datas)
            createDataSet(entry);
    // dataSet throws DataError if the schema has no entry with this name, so a schema without Tmp,
    // Tmpf or Tmpl makes construction fail.
    m_tmp = &dataSet(QStringLiteral("Tmp"));
    m_tmpf = &dataSet(QStringLiteral("Tmpf"));
    m_tmpl = &dataSet(QStringLiteral("Tmpl"));
}

TData::~TData() = default;

void TData::createDataSet(const schema::Dataset &entry)
{
    auto *ds = new DataSet(&m_service, ServerObject::Datas, entry.name, this);
    ds->setProviderName(entry.provider);
    ds->setTableName(entry.table);
    ds->setPacketRecords(entry.packetRecords);
    ds->setCommandText(entry.commandText);
    for (const schema::FieldConverter &c : entry.converters)
        ds->setFieldConverter(c.field, converterByName(c.converter));
    installCalculatedFields(*ds, entry, [this](const QString &table, qint64 id) { return orderNumber(table, id); });
    // The reset of any one such dataset clears the whole cache, for every table, so numbers are
    // queried afresh after each reopen of document lines.
    if (!entry.calculatedFields.empty())
        connect(ds, &DataSet::dataReset, this, [this] { m_orderNumbers.clear(); });
    if (!entry.opensFirst.empty()) {
        // The lookups a document header shows are ready when it opens.
        const std::vector<QString> lookups = entry.opensFirst;
        // Only lookups that are not yet active are opened; one that is already open is neither
        // refreshed nor reopened.
        ds->events.BeforeOpen = [this, lookups](DataSet &) {
            for (const QString &name : lookups)
                if (DataSet *lookup = findDataSet(name); lookup && !lookup->isActive())
                    lookup->open();
        };
    }
    // Each apply with refused rows is reported once, with the text of the first refused row.
    ds->OnReconcileError = [this](DataSet &, const QList<RowError> &errors) {
        if (ReconcileReporter && !errors.isEmpty())
            ReconcileReporter(reconcileMessage(errors.first()));
    };
    auto *source = new DataSource(ds, this);
    source->setObjectName(QStringLiteral("s") + entry.name);
    m_dataSets << ds;
    m_byName.insert(entry.name.toLower(), ds);
    m_sources.insert(entry.name.toLower(), source);
}

DataSet *TData::findDataSet(const QString &name) const
{
    return m_byName.value(name.toLower());
}

DataSet &TData::dataSet(const QString &name) const
{
    DataSet *ds = findDataSet(name);
    if (!ds)
        throw DataError(QStringLiteral("数据集 %1 不存在").arg(name));
    return *ds;
}

DataSource &TData::dataSource(const QString &name) const
{
    QString key = name.toLower();
    DataSource *source = m_sources.value(key);
    // "sXskdzb" is first looked up as "sxskdzb" and, when that fails, as "xskdzb"; a dataset whose
    // own name begins with s is still found by the first lookup.
    if (!source && key.startsWith(u's'))
        source = m_sources.value(key.mid(1));
    if (!source)
        throw DataError(QStringLiteral("数据源 %1 不存在").arg(name));
    return *source;
}

QString TData::reconcileMessage(const RowError &error)
{
    if (error.message.contains(QLatin1String("Key violation")))
        return QStringLiteral("已有重复资料!");
    return error.message;
}

QString TData::orderNumber(const QString &headerTable, qint64 id)
{
    // The cache is keyed by the upper-cased table name, so "xskdzb" and "XSKDZB" share entries.
    auto &cache = m_orderNumbers[headerTable.toUpper()];
    if (const auto it = cache.constFind(id); it != cache.cend())
        return *it;
    const QString number =
        QueryValue(QStringLiteral("select DJBH from ") + headerTable + QStringLiteral(" where ID = ") + QString::number(id))
            .toString();
    // Empty results are not cached, so an ID with no header row is queried again on every call.
    if (!number.isEmpty())
        cache.insert(id, number);
    return number;
}

} // namespace jxc::data
