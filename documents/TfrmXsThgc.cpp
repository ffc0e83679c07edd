// TfrmXsThgc "销售订单提货过程": what the invoices delivered of one sales
// order, read-only. The viewer has read the invoice lines (XsThgc); the header
// is the order current in Xsddzb. It only shows: no save, no moves.

#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"
#include "documents/TfrmComDj.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

namespace jxc::documents {

namespace {

// Every literal in this file is UTF-8, and this turns each into a QString.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The header comes from Xsddzb, with the order number first, and the grid shows the XsThgc invoice
// lines. No number prefix, id assignment or line numbering is set up.
DjSettings deliveriesSettings()
{
    DjSettings s;
    s.formClass = u("TfrmXsThgc");
    s.caption = u("销售订单提货过程");
    s.zbDataSet = u("Xsddzb");
    s.mxDataSet = u("XsThgc");
    s.firstField = u("DJBH");
    s.firstLabel = u("订购单号:");
    s.header = {{.field = u("RQ"), .label = u("日    期:")}, {.field = u("aKHMC"), .label = u("客    户:")}};
    s.columns = {{.field = u("RQ"), .width = 10, .title = u("日期")},      {.field = u("DJBH"), .width = 12, .title = u("单号")},
                 {.field = u("BH"), .width = 10, .title = u("编号")},      {.field = u("PM"), .width = 24, .title = u("品名规格")},
                 {.field = u("DW"), .width = 6, .title = u("单位")},       {.field = u("SL"), .width = 10, .title = u("数量")},
                 {.field = u("DJ"), .width = 10, .title = u("单价")},      {.field = u("NSL"), .width = 6, .title = u("NSL")},
                 {.field = u("JE"), .width = 12, .title = u("金额")}};
    s.FitGridNames = QString();
    s.AssignNewID = false;
    s.LineNoField = QString();
    return s;
}

class TfrmXsThgc : public TfrmComDj {
public:
    explicit TfrmXsThgc(const app::FormContext &context) : TfrmComDj(context, deliveriesSettings())
    {
        // The strip is assumed to be a QHBoxLayout. Each pair is inserted before the strip's last
        // item, so that item stays at the end.
        auto *strip = qobject_cast<QHBoxLayout *>(Panel2->layout());
        const char *const captions[] = {"订单金额:", "已提金额:", "未提金额:"};
        for (int i = 0; i < 3; ++i) {
            auto *caption = new QLabel(u(captions[i]), Panel2);
            m_sums[i] = new QLabel(QStringLiteral("0.00"), Panel2);
            m_sums[i]->setObjectName(QStringLiteral("labSum%1").arg(i + 1));
            // The accessible name is the caption without its trailing colon, for example "订单金额"
            // from "订单金额:".
            m_sums[i]->setAccessibleName(u(captions[i]).chopped(1));
            m_sums[i]->setMinimumWidth(90);
            m_sums[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            strip->insertWidget(strip->count() - 1, caption);
            strip->insertWidget(strip->count() - 1, m_sums[i]);
        }
    }

    // index 0 is the order amount, 1 the delivered amount and 2 what is still to deliver, as the
    // formatted text shown.
    QString sum(int index) const { return m_sums[index]->text(); }

    void FormShow() override
    {
        // Mode V makes the base and lookups treat the form as view-only.
        EditMode = QStringLiteral("V");
        spaceTitle();
        for (DBEdit *edit : Panel3->findChildren<DBEdit *>())
            edit->setDataReadOnly(true);
        // Only the exit, calendar and calculator actions stay usable. Every other action is denied
        // by name.
        for (QAction *a : actionList()->actions())
            if (a->objectName() != QLatin1String("aExit") && a->objectName() != QLatin1String("aCalendar")
                && a->objectName() != QLatin1String("aCalculator"))
                actionList()->deny(a->objectName());
        DBNavigator1->setEnabled(false);
        DBGrid1->setReadOnly(true);
        DBGrid1->setRowSelect(true);
        DBGrid1->setFocus();
        showSums();
    }

private:
    // 订单金额, the amounts delivered, and what is still to deliver.
    void showSums()
    {
        data::DataSet &order = data().dataSet(settings().zbDataSet);
        data::DataSet &lines = data().dataSet(settings().mxDataSet);
        // Without an open, non-empty header the order amount is 0.
        const double total = order.isActive() && !order.isEmpty() ? data::VarToFloatDef(order.value(QStringLiteral("JE"))) : 0;
        double delivered = 0;
        if (lines.isActive()) {
            // fetchAll makes recordCount cover every invoice line before summing. Lines without a
            // JE field add nothing.
            lines.fetchAll();
            if (const data::Field *amount = lines.findField(QStringLiteral("JE")))
                for (int row = 0; row < lines.recordCount(); ++row)
                    delivered += data::RoundToDecimals(data::VarToFloatDef(lines.valueAt(row, *amount)), 2);
        }
        // The open amount can go negative when more was invoiced than ordered. For example, an
        // order of 1000 with 500 delivered shows 1,000.00, 500.00 and 500.00.
        const double values[] = {total, delivered, total - delivered};
        for (int i = 0; i < 3; ++i)
            m_sums[i]->setText(data::Formatter::formatFloat(QStringLiteral("#,0.00"), data::RoundToDecimals(values[i], 2)));
    }

    QLabel *m_sums[3] = {};
};

} // namespace

JXC_REGISTER_FORMS(deliveryHistory)
{
    // The form is registered under the class name, with TfrmComDj as its type, so the registry
    // creates it through the factory lambda.
    app::FormRegistry::instance().add<TfrmComDj>(QStringLiteral("TfrmXsThgc"),
                                                [](const app::FormContext &c) { return new TfrmXsThgc(c); });
}

} // namespace jxc::documents
