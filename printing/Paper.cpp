/*
 * Maps the layout's paper names to sizes in millimetres and to the QPageSize a printer takes. The
 * named sizes are kept in one table and compared without regard to case.
 */
#include "printing/Paper.h"

namespace jxc::printing::paper {

namespace {
struct Named {
    const char *name;
    QPageSize::PageSizeId id;
    double width, length;
};
// B4 and B5 are the JIS sizes: 257 x 364 and 182 x 257.
const Named kSizes[] = {
    {"A3", QPageSize::A3, 297, 420},     {"A4", QPageSize::A4, 210, 297},     {"A5", QPageSize::A5, 148, 210},
    {"B4", QPageSize::JisB4, 257, 364}, {"B5", QPageSize::JisB5, 182, 257},
};
} // namespace

QStringList names()
{
    QStringList out;
    for (const Named &n : kSizes)
        out << QLatin1String(n.name);
    // The custom entry comes last, after the table's sizes; the paper tab treats the last item as
    // custom.
    out << customName();
    return out;
}

QSizeF sizeOf(const QString &name)
{
    for (const Named &n : kSizes)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return {n.width, n.length};
    return {};
}

QPageSize pageSize(const QString &name, const QSizeF &customMm)
{
    for (const Named &n : kSizes)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QPageSize(n.id);
    // Any name not in the table, not only the custom one, gets an exact size from customMm.
    return QPageSize(customMm, QPageSize::Millimeter, customName(), QPageSize::ExactMatch);
}

} // namespace jxc::printing::paper
