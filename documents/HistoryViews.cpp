// The read-only histories of one document, one row each: what the invoices
// delivered of a sales order (TfrmXsThgc), what the receipts collected of a
// sales invoice (TfrmXsSkgc) and what the payments paid of a purchase receipt
// (TfrmCgFkgc). The viewer has read the history's lines; the header is the
// document current in its list's dataset. They only show: no save, no moves.

#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"
#include "documents/StatusPanel.h"
#include "documents/TfrmComDj.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace jxc::documents {

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One history form: the view settings it is built from, the three captions of its sum strip, and
// the fields that choose its status.
struct HistoryConfig {
    DjSettings dj;
    QStringList sumCaptions; // the document's amount, what the history brought, what is left
    QString amountField;     // the history line's share: "JE", "BCJE"
    // When typeField is empty, no StatusPanel is created, and showSums then shows neither status.
    QString typeField = {};  // "XSLX": 1 is cash, which the history does not settle; empty: no status
    QString cashStatus = {}, doneStatus = {};
};

LineColumn column(const char *field, int width, const char *title)
{
    return {.field = u(field), .width = width, .title = u(title)};
}

// Builds view-only settings. The first field is always DJBH, FitGridNames and LineNoField are
// cleared, and AssignNewID is false.
DjSettings view(const char *formClass, const char *caption, const char *header, const char *lines,
                const char *firstLabel, std::vector<HeaderControl> controls, std::vector<LineColumn> columns)
{
    DjSettings s;
    s.formClass = u(formClass);
    s.caption = u(caption);
    s.zbDataSet = u(header);
    s.mxDataSet = u(lines);
    s.firstField = u("DJBH");
    s.firstLabel = u(firstLabel);
    s.header = std::move(controls);
    s.columns = std::move(columns);
    s.FitGridNames = QString();
    s.AssignNewID = false;
    s.LineNoField = QString();
    return s;
}

// Receipts of an invoice or payments of a purchase receipt.
std::vector<LineColumn> settlementColumns(const char *number, const char *date, const char *share)
{
    // The column order is number, date, total and share; only the titles differ between receipts
    // and payments.
    return {column("DJBH", 12, number), column("RQ", 10, date), column("ZJE", 12, "总金额"), column("BCJE", 12, share)};
}

std::vector<HistoryConfig> makeRows()
{
    std::vector<HistoryConfig> rows;
    // The order history sums its lines' JE and has no type field, so it never shows a status.
    rows.push_back({view("TfrmXsThgc", "销售订单提货过程", "Xsddzb", "XsThgc", "订购单号:",
                         {{.field = u("RQ"), .label = u("日    期:")}, {.field = u("aKHMC"), .label = u("客    户:")}},
                         {column("RQ", 10, "日期"), column("DJBH", 12, "单号"), column("BH", 10, "编号"),
                          column("PM", 24, "品名规格"), column("DW", 6, "单位"), column("SL", 10, "数量"),
                          column("DJ", 10, "单价"), column("NSL", 6, "NSL"), column("JE", 12, "金额")}),
                    {u("订单金额:"), u("已提金额:"), u("未提金额:")},
                    u("JE")});
    rows.push_back({view("TfrmXsSkgc", "销售单收款过程", "Xskdzb", "XsSkgc", "销售单号:",
                         {{.field = u("RQ"), .label = u("日    期:")},
                          {.field = u("aKHMC"), .label = u("客    户:")},
                          {.field = u("BZ"), .label = u("备    注:")}},
                         settlementColumns("收款单号", "收款日期", "本次收款")),
                    {u("销售单金额:"), u("已收金额:"), u("未收金额:")},
                    u("BCJE"),
                    u("XSLX"),
                    u("现款销售"),
                    u("收款完毕")});
    rows.push_back({view("TfrmCgFkgc", "采购单付款过程", "Cgshzb", "CgFkgc", "收货单号:",
                         {{.field = u("RQ"), .label = u("日    期:")}, {.field = u("aGYSMC"), .label = u("客户:")}},
                         settlementColumns("单号", "日期", "本次付款")),
                    {u("采购单金额:"), u("已收金额:"), u("未收金额:")},
                    u("BCJE"),
                    u("CGLX"),
                    u("现款采购"),
                    u("付款完毕")});
    return rows;
}

const std::vector<HistoryConfig> &historyViews()
{
    // The rows are built once, on first use. Registration lambdas hold references into this
    // vector, so it must outlive every form, which the static guarantees.
    static const std::vector<HistoryConfig> rows = makeRows();
    return rows;
}

class HistoryView : public TfrmComDj {
public:
    HistoryView(const app::FormContext &context, const HistoryConfig &config)
        : TfrmComDj(context, config.dj), m_config(config)
    {
        auto *strip = qobject_cast<QHBoxLayout *>(Panel2->layout());
        for (int i = 0; i < 3; ++i) {
            // value(i) yields an empty caption when fewer than three captions are given.
            const QString caption = config.sumCaptions.value(i);
            auto *label = new QLabel(caption, Panel2);
            m_sums[i] = new QLabel(QStringLiteral("0.00"), Panel2);
            // The object names are labSum1 to labSum3. The accessible name is the caption without
            // ":", for example "订单金额" from "订单金额:".
            m_sums[i]->setObjectName(QStringLiteral("labSum%1").arg(i + 1));
            m_sums[i]->setAccessibleName(QString(caption).remove(u':'));
            m_sums[i]->setMinimumWidth(90);
            m_sums[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setBuddy(m_sums[i]);
            // Each pair is inserted before the strip's last item, which keeps that item at the end
            // and the pairs in order: caption 1, sum 1, caption 2, and so on.
            strip->insertWidget(strip->count() - 1, label);
            strip->insertWidget(strip->count() - 1, m_sums[i]);
        }
        if (!config.typeField.isEmpty()) {
            m_status = new StatusPanel(Panel3);
            QGridLayout *grid = headerLayout();
            // The status goes into a new column to the right of the header grid and spans all its
            // current rows, at least one.
            grid->addWidget(m_status, 0, grid->columnCount(), qMax(1, grid->rowCount()), 1, Qt::AlignCenter);
        }
    }

    void FormShow() override
    {
        EditMode = QStringLiteral("V");
        spaceTitle();
        for (DBEdit *edit : Panel3->findChildren<DBEdit *>())
            edit->setDataReadOnly(true);
        // Every action except aExit, aCalendar and aCalculator is denied, so nothing can be saved,
        // moved or printed from the view.
        for (QAction *a : actionList()->actions())
            if (a->objectName() != QLatin1String("aExit") && a->objectName() != QLatin1String("aCalendar")
                && a->objectName() != QLatin1String("aCalculator"))
                actionList()->deny(a->objectName());
        DBNavigator1->setEnabled(false);
        DBGrid1->setReadOnly(true);
        DBGrid1->setRowSelect(true);
        DBGrid1->setFocus();
        // The sums are computed once here, from whichever header row and lines are current at show
        // time.
        showSums();
    }

private:
    // The document's amount, the shares of its history, and what is left; a cash
    // document is settled at once and has no history to sum.
    void showSums()
    {
        data::DataSet &header = data().dataSet(settings().zbDataSet);
        data::DataSet &lines = data().dataSet(settings().mxDataSet);
        const bool hasHeader = header.isActive() && !header.isEmpty();
        // For a cash document (type 1), the cash status is shown in blue and the method returns at
        // once. The sum labels keep their previous text, "0.00" on first show.
        if (m_status && hasHeader && header.fieldByName(m_config.typeField).asInteger() == 1) {
            m_status->showStatus(m_config.cashStatus, StatusPanel::Blue);
            return;
        }
        const double total = hasHeader ? data::VarToFloatDef(header.value(QStringLiteral("JE"))) : 0;
        double settled = 0;
        if (lines.isActive()) {
            // fetchAll comes first so that recordCount covers every line, not only those already
            // fetched.
            lines.fetchAll();
            // Without the amount field, settled stays 0 and the whole total shows as left.
            if (const data::Field *amount = lines.findField(m_config.amountField))
                for (int row = 0; row < lines.recordCount(); ++row)
                    settled += data::RoundToDecimals(data::VarToFloatDef(lines.valueAt(row, *amount)), 2);
        }
        const double values[] = {total, settled, total - settled};
        for (int i = 0; i < 3; ++i)
            m_sums[i]->setText(data::Formatter::formatFloat(QStringLiteral("#,0.00"), data::RoundToDecimals(values[i], 2)));
        // The remainder is rounded before the comparison, so floating-point residue such as 1e-12
        // still counts as fully settled and shows the green status.
        if (m_status && hasHeader && data::RoundToDecimals(total - settled, 2) == 0)
            m_status->showStatus(m_config.doneStatus, StatusPanel::Green);
    }

    const HistoryConfig &m_config;
    QLabel *m_sums[3] = {};
    StatusPanel *m_status = nullptr;
};

} // namespace

// Each row is registered under its formClass with the TfrmComDj kind. The factory captures the row
// by reference into the static vector.
JXC_REGISTER_FORMS(historyViews)
{
    for (const HistoryConfig &row : historyViews())
        app::FormRegistry::instance().add<TfrmComDj>(row.dj.formClass,
                                                    [&row](const app::FormContext &c) { return new HistoryView(c, row); });
}

} // namespace jxc::documents
