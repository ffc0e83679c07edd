/*
 * Builds the report data module attached to a TData. It holds one read-only dataset and data
 * source per schema entry on the DatasBb server object, each indexed by lower-cased name.
 * Converters named in the report field declarations are bound at construction. describeFields
 * applies labels, tags, widths and formats after each open and fails when a declared field is
 * missing from the result.
 */
#include "reports/TDataBb.h"

#include "data/CalculatedFields.h"
#include "data/DataError.h"
#include "data/DataModule.h"
#include "data/DisplayConverters.h"
#include "reports/ReportFields.h"
#include "schema/Datasets.h"

namespace jxc::reports {

namespace {

// YWYGetText lives in this module, so it is resolved here; every other name goes to the shared
// converter table.
data::Field::GetTextHandler converterNamed(const QString &name)
{
    if (name == QLatin1StringView("YWYGetText"))
        return &YWYGetText;
    return data::converterByName(name);
}

void bindConverters(data::DataSet &ds)
{
    const ReportFieldSet *set = reportFieldsOf(ds.name());
    if (!set)
        return;
    // Fields whose converter string is empty keep their default text.
    for (const ReportField &rf : set->fields)
        if (*rf.converter)
            ds.setFieldConverter(QString::fromLatin1(rf.name), converterNamed(QString::fromLatin1(rf.converter)));
}

} // namespace

QString YWYGetText(const data::Field &field, bool)
{
    const QString name = field.asString();
    return name.trimmed().isEmpty() ? QStringLiteral("其他") : name;
}

TDataBb &TDataBb::of(data::TData &data)
{
    // The module is a direct QObject child of the data module, so a second call finds it instead
    // of building another set of datasets.
    if (auto *existing = data.findChild<TDataBb *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TDataBb(data);
}

TDataBb::TDataBb(data::TData &data) : QObject(&data), m_data(data)
{
    setObjectName(QStringLiteral("DataBb"));
    for (const schema::Dataset &entry : schema::datasets()) {
        if (entry.server != schema::ServerObject::DatasBb)
            continue;
        auto *ds = new data::DataSet(&data.service(), ServerObject::DatasBb, entry.name, this);
        ds->setProviderName(entry.provider);
        ds->setPacketRecords(entry.packetRecords);
        ds->setReadOnly(true);
        bindConverters(*ds);
        data::installCalculatedFields(*ds, entry, {});
        auto *source = new data::DataSource(ds, this);
        source->setObjectName(QStringLiteral("s") + entry.name);
        m_dataSets << ds;
        m_byName.insert(entry.name.toLower(), ds);
        m_sources.insert(entry.name.toLower(), source);
    }
}

data::DataSet &TDataBb::dataSet(const QString &name) const
{
    if (data::DataSet *ds = m_byName.value(name.toLower()))
        return *ds;
    throw data::DataError(QStringLiteral("没有报表数据集 ") + name);
}

data::DataSource &TDataBb::dataSource(const QString &name) const
{
    QString key = name.toLower();
    // A name starting with s that is not itself a key is retried without the s. So "sKhXsHz",
    // lower-cased to "skhxshz", falls back to "khxshz", the same source "KhXsHz" finds.
    if (!m_sources.contains(key) && key.startsWith(QLatin1Char('s')))
        key = key.mid(1);
    if (data::DataSource *s = m_sources.value(key))
        return *s;
    throw data::DataError(QStringLiteral("没有报表数据源 ") + name);
}

void TDataBb::describeFields(data::DataSet &dataSet)
{
    const ReportFieldSet *set = reportFieldsOf(dataSet.name());
    if (!set || !dataSet.isActive())
        return;
    for (const ReportField &rf : set->fields) {
        const QString name = QString::fromLatin1(rf.name);
        data::Field *f = dataSet.findField(name);
        // Calculated fields are rejected as well: each declared field must come from the query
        // result itself.
        if (!f || f->isCalculated())
            throw data::DataError(dataSet.name() + QStringLiteral(": 字段 ") + name + QStringLiteral(" 不在查询结果中"));
        f->setDisplayLabel(QString::fromUtf8(rf.label));
        f->setTag(rf.tag);
        if (rf.type == schema::Type::Text && rf.width > 0)
            f->setSize(rf.width);
        f->setDisplayFormat(QString::fromLatin1(rf.format));
    }
}

} // namespace jxc::reports
