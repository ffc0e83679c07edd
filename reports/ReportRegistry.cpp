// Registers the range dialogs, the reports of every family and the report
// centre with the shell's form registry.

#include "app/FormRegistry.h"
#include "reports/AgeingDialogs.h"
#include "reports/RangeDialogs.h"
#include "reports/ReportForms.h"
#include "reports/TfrmBbzx.h"

namespace jxc::reports {

JXC_REGISTER_FORMS(reports)
{
    using app::FormContext;
    // Each add pairs a class name with a factory that takes the form context. The template
    // argument is the base type the shell sees the new form as, so summaries register as
    // TfrmComTjfx and details as TfrmComMx.
    auto &registry = app::FormRegistry::instance();
    registry.add<TfrmComForm>(QStringLiteral("TfrmRqdsz"), [](const FormContext &c) { return new TfrmRqdsz(c); });
    registry.add<TfrmComForm>(QStringLiteral("TfrmNdsz"), [](const FormContext &c) { return new TfrmNdsz(c); });
    // One registration per config row. The row's formClass becomes the registered name, and the
    // lambda captures the row by reference, so every dialog it creates is built from that row.
    for (const EntityRangeConfig &config : entityRangeConfigs())
        registry.add<TfrmComForm>(QString::fromLatin1(config.formClass),
                                  [&config](const FormContext &c) { return new TfrmEntityRqd(c, config); });
    // This has no class of its own: a generic range dialog is titled, renamed frmCkRqd and given a
    // warehouse row before it is handed to the shell.
    registry.add<TfrmComForm>(QStringLiteral("TfrmCkRqd"), [](const FormContext &c) {
        auto *d = new TfrmRangeDialog(c, QStringLiteral("查看日期"), QStringLiteral("提示"));
        d->setObjectName(QStringLiteral("frmCkRqd"));
        d->addWarehouseRow();
        return d;
    });
    for (const AgeingDialogConfig &config : ageingDialogConfigs())
        registry.add<TfrmComForm>(QString::fromLatin1(config.formClass),
                                  [&config](const FormContext &c) { return new TfrmZlfxSz(c, config); });
    registry.add<TfrmComForm>(QStringLiteral("TfrmJdqSz"), [](const FormContext &c) { return new TfrmJdqSz(c); });
    for (const NameRangeConfig &config : nameRangeConfigs())
        registry.add<TfrmComForm>(QString::fromLatin1(config.formClass),
                                  [&config](const FormContext &c) { return new TfrmNameRqd(c, config); });
    // Reports are one class per kind, specialised by the row passed in, so adding a summary or
    // detail report means adding a row, not a registration here.
    for (const SummaryConfig &config : summaryConfigs())
        registry.add<TfrmComTjfx>(QString::fromLatin1(config.formClass),
                                  [&config](const FormContext &c) { return new TfrmBbSummary(c, config); });
    for (const DetailConfig &config : detailConfigs())
        registry.add<TfrmComMx>(QString::fromLatin1(config.formClass),
                                [&config](const FormContext &c) { return new TfrmBbDetail(c, config); });
    registry.add<TfrmBbzx>(QStringLiteral("TfrmBbzx"), [](const FormContext &c) { return new TfrmBbzx(c); });
}

} // namespace jxc::reports
