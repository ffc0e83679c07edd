// Printing: laying 10,000 goods rows of 10 columns out on A4 with page
// subtotals, total and alternating row colours (rows already fetched) and the
// page list's memory; the first page of a 2,500-page preview on screen and a
// page turn; a 250-page PDF, its time and size.

#include "data/DataModule.h"
#include "printing/DataSetRows.h"
#include "printing/InitialLayout.h"
#include "printing/PrintOutput.h"
#include "printing/TfrmPreview.h"
#include "printing/TrptSetPrint.h"
#include "server/net/LocalService.h"
#include "widgets/Application.h"
#include "widgets/ChineseFonts.h"
#include "widgets/DBGrid.h"
#include "widgets/TColor.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace jxc;
using namespace jxc::printing;

namespace {

// The ten goods fields laid out as columns, in this order; each must be a field of the goods data
// set, since layout() asks it for every column's label and numeric kind.
const char *const kPrinted[] = {"BH", "PM", "DW", "JJ", "JJJ", "JQJ", "QCJE", "SX", "XX", "aZKCL"};

// Members are destroyed in reverse order, so the grid goes before the source it is bound to, the
// data module before the service, and the temporary folder holding the database file last.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;
    data::DataSet *goods = nullptr;
    std::unique_ptr<data::DataSource> source;
    std::unique_ptr<DBGrid> grid;

    Fixture()
    {
        service = std::make_unique<LocalService>(dir.filePath(QStringLiteral("bench.db")));
        service->login(QStringLiteral("SYS"), QString(), QStringLiteral("bench"));
        const auto sql = [this](const QString &s) { service->execute(ServerObject::Datas, QStringLiteral("pTmp"), s); };
        sql(QStringLiteral("insert into HPLB (ID, MC) values (1, '五金')"));
        sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ, JQJ, QCJE, SX, XX) values (1, 'H000001', "
                           "'不锈钢六角螺栓 M8x40', '个', 1, 1.25, 1.2, 1.22, 1250, 1000, 10)"));
        // Doubles the table from its one seed row: rows takes 1, 2, 4 … 4096, thirteen passes,
        // leaving IDs 1 to 8192; JJ and QCJE grow with ID so the copies differ in their figures,
        // while BH stays the same on every row.
        for (int rows = 1; rows < 8192; rows *= 2)
            sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ, JQJ, QCJE, SX, XX) select ID + %1, BH, "
                               "PM, DW, HPLBID, JJ + ID, JJJ, JQJ, QCJE + ID, SX, XX from HP")
                    .arg(rows));
        // Tops the table up to 10,000 rows, 8192 + 1808, the copies taking IDs 8193 to 10000.
        sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ, JQJ, QCJE, SX, XX) select top 1808 ID + "
                           "8192, BH, PM, DW, HPLBID, JJ, JJJ, JQJ, QCJE, SX, XX from HP order by ID"));
        data = std::make_unique<data::TData>(*service);
        goods = &data->dataSet(QStringLiteral("Hp"));
        goods->open();
        goods->fetchAll();
        source = std::make_unique<data::DataSource>(goods);
        grid = std::make_unique<DBGrid>();
        grid->setDataSource(source.get());
    }

    // Starts from initialLayout over the ten columns (PM 160 wide, the rest 64), then turns on
    // page subtotals, checks every total entry and colours odd rows, so each run lays out the
    // fullest report.
    PrintLayout layout() const
    {
        LayoutContext c;
        c.ownerCaption = QStringLiteral("货品资料");
        for (const char *field : kPrinted) {
            GridColumn g;
            g.fieldName = QLatin1String(field);
            g.title = goods->fieldByName(g.fieldName).displayLabel();
            g.width = QLatin1String(field) == QLatin1String("PM") ? 160 : 64;
            c.columns << g;
        }
        c.isNumeric = [this](const QString &f) { return goods->fieldByName(f).isNumeric(); };
        PrintLayout l = initialLayout(c);
        l.subtotal = true;
        for (TotalEntry &e : l.totalList)
            e.checked = true;
        l.odd.colour = tcolor::fromColor(QColor(255, 255, 200));
        return l;
    }
};

// Built on the first call, which comes from a benchmark after main has made the Application the
// grid needs; every benchmark here makes that call before its timed loop.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Rows made up on the spot, for reports larger than the database holds.
class GeneratedRows : public RowSource {
public:
    explicit GeneratedRows(int rows) : m_rows(rows) {}
    // BH, PM and DW are text, left aligned; any other name is numeric, right aligned, with a
    // two-decimal thousands format.
    FieldInfo field(const QString &name) const override
    {
        const bool numeric = name != u"BH" && name != u"PM" && name != u"DW";
        return {true, numeric, numeric ? QStringLiteral("#,0.00") : QString(), numeric ? Qt::AlignRight : Qt::AlignLeft};
    }
    int rowCount() override { return m_rows; }
    void bind(const QStringList &fields) override { m_fields = fields; }
    // Writes one entry per bound field, so both arrays must hold at least that many. Numbers are
    // row × 1.25 + index, e.g. row 4, index 5 gives 10 and the text "10.00"; the first three
    // fields get a text naming the row instead, which agrees with field() only when BH, PM and DW
    // are bound first, as in kPrinted.
    void readRow(int row, QString *texts, double *numbers) override
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            numbers[i] = row * 1.25 + i;
            texts[i] = i < 3 ? QStringLiteral("货品 %1").arg(row) : QString::number(numbers[i], 'f', 2);
        }
    }

private:
    int m_rows;
    QStringList m_fields;
};

// Lays out generated rows with the fixture's layout, for page counts beyond the 10,000 stored
// goods.
ReportPages generated(int rows)
{
    GeneratedRows source(rows);
    return TrptSetPrint(fixture().layout(), {}, {}, QStringLiteral("货品资料")).run(source);
}

void BM_LayOut10000Rows(benchmark::State &state)
{
    Fixture &f = fixture();
    const PrintLayout layout = f.layout();
    for (auto _ : state) {
        // mallinfo2().uordblks is glibc's count of heap bytes in use; the growth between the two
        // reads, taken while pages is still alive, is reported as the page list's memory.
        const size_t before = mallinfo2().uordblks;
        DataSetRows rows(*f.goods, f.grid.get());
        const ReportPages pages = TrptSetPrint(layout, {}, {}, QStringLiteral("货品资料")).run(rows);
        const size_t after = mallinfo2().uordblks;
        state.counters["pages"] = pages.pageCount();
        state.counters["rows"] = double(pages.rows.size());
        state.counters["page list MB"] = double(after - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_LayOut10000Rows)->Unit(benchmark::kMillisecond);

void BM_PreviewFirstPageOf2500(benchmark::State &state)
{
    // 2500 × 31 generated rows, aimed at about 2,500 pages; the counter reports the count actually
    // laid out. The layout runs outside the loop, so only building and painting the preview are
    // timed.
    const ReportPages pages = generated(2500 * 31);
    state.counters["pages"] = pages.pageCount();
    for (auto _ : state) {
        TfrmPreview preview(pages);
        preview.resize(1000, 800);
        QImage screen(preview.size(), QImage::Format_RGB32);
        preview.render(&screen); // lays the window out and paints the page in view
        benchmark::DoNotOptimize(screen.bits());
    }
}
BENCHMARK(BM_PreviewFirstPageOf2500)->Unit(benchmark::kMillisecond);

void BM_PreviewTurnPage(benchmark::State &state)
{
    const ReportPages pages = generated(2500 * 31);
    TfrmPreview preview(pages);
    preview.resize(1000, 800);
    QImage screen(preview.pageView()->size(), QImage::Format_RGB32);
    int page = 0;
    for (auto _ : state) {
        // The increment comes before the modulo, so the first turn goes to page 1, and the count
        // wraps back to page 0 after the last page.
        preview.showPage(++page % pages.pageCount());
        preview.pageView()->render(&screen);
    }
    state.counters["paints per turn"] = double(preview.pageView()->paintCount()) / double(state.iterations());
}
BENCHMARK(BM_PreviewTurnPage)->Unit(benchmark::kMillisecond);

void BM_Pdf250Pages(benchmark::State &state)
{
    const ReportPages pages = generated(250 * 31);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // The same file is rewritten each iteration; its size is read after the loop, from the last
    // write.
    for (auto _ : state)
        output::writePdf(pages, path);
    state.counters["pages"] = pages.pageCount();
    state.counters["MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Pdf250Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen only when no platform is set, so a run can still choose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    fonts::installChineseSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
