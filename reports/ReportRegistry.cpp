// Registers the range dialogs, the reports of every family and the report
// centre with the shell's form registry.

#include "app/FormRegistry.h"
#include "reports/RangeDialogs.h"
#include "reports/ReportForms.h"
#include "reports/TfrmBbzx.h"

namespace jxc::reports {

JXC_REGISTER_FORMS(reports)
{
    using app::FormContext;
    auto &registry = app::FormRegistry::instance();
    registry.add<TfrmComForm>(QStringLiteral("TfrmRqdsz"), [](const FormContext &c) { return new TfrmRqdsz(c); });
    registry.add<TfrmComForm>(QStringLiteral("TfrmNdsz"), [](const FormContext &c) { return new TfrmNdsz(c); });
    for (const EntityRangeSpec &spec : entityRangeSpecs())
        registry.add<TfrmComForm>(QString::fromLatin1(spec.formClass),
                                  [&spec](const FormContext &c) { return new TfrmEntityRqd(c, spec); });
    for (const NameRangeSpec &spec : nameRangeSpecs())
        registry.add<TfrmComForm>(QString::fromLatin1(spec.formClass),
                                  [&spec](const FormContext &c) { return new TfrmNameRqd(c, spec); });
    for (const SummarySpec &spec : summarySpecs())
        registry.add<TfrmComTjfx>(QString::fromLatin1(spec.formClass),
                                  [&spec](const FormContext &c) { return new TfrmBbSummary(c, spec); });
    for (const DetailSpec &spec : detailSpecs())
        registry.add<TfrmComMx>(QString::fromLatin1(spec.formClass),
                                [&spec](const FormContext &c) { return new TfrmBbDetail(c, spec); });
    registry.add<TfrmBbzx>(QStringLiteral("TfrmBbzx"), [](const FormContext &c) { return new TfrmBbzx(c); });
}

} // namespace jxc::reports
