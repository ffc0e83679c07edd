/*
 * Builds the shared setup for the printing tests. An in-memory service holds two tables of
 * generated sales lines, and two datasets open them with display labels and formats. Two grids on
 * a HostForm show the datasets through data sources. dialog() wires a print dialog to the host,
 * fixtureLayout() builds the starting layout for DBGrid1, and render() lays the lines out into
 * pages. FakeRows feeds the renderer from plain values without any dataset.
 */
#pragma once
// The printing tests' fixture: about 95 sales lines with quantities and
// amounts on the in-memory server, shown in the grid of a small host form that
// offers an item of its own, and a program folder of its own.

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "printing/DataSetRows.h"
#include "printing/InitialLayout.h"
#include "printing/PrintHost.h"
#include "printing/SystemItems.h"
#include "printing/TrptSetPrint.h"
#include "printing/RowSource.h"
#include "printing/TfrmSetPrint.h"
#include "widgets/DBGrid.h"
#include "widgets/demo/FixtureService.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace printtest {

using namespace jxc;

// Names of goods of every length, Chinese and Latin.
inline QString goodsName(int i)
{
    static const char *const names[] = {"圆珠笔", "不锈钢六角螺栓 M8x40", "打印纸 A4 70g", "笔记本", "订书机",
                                        "文件夹 (蓝色)", "墨盒 HP-803 黑色大容量", "胶水", "剪刀", "便利贴"};
    // Cycles through the ten names by i % 10, so row 1 gets the second name and row 10 the first.
    return QString::fromUtf8(names[i % 10]);
}

// Builds count rows numbered from 1, with values given in the column order ID, BH, PM, DW, SL, DJ,
// JE, SJE. For row 20, quantity = 20 % 7 + 1 = 7 and price = 1.25 * (20 % 13 + 1) = 10. That gives
// JE 70, SJE 70 * 1.13 = 79.1 and BH "H020".
inline fixture::Table salesLines(int count)
{
    using schema::Type;
    fixture::Table t;
    const std::tuple<const char *, Type, int> columns[] = {{"ID", Type::Integer, 0}, {"BH", Type::Text, 12},
                                                          {"PM", Type::Text, 40},    {"DW", Type::Text, 4},
                                                          {"SL", Type::Double, 0},   {"DJ", Type::Double, 0},
                                                          {"JE", Type::Double, 0},   {"SJE", Type::Double, 0}};
    for (const auto &[name, type, width] : columns)
        t.columns << ColumnMeta{QLatin1String(name), type, width, QString()};
    for (int i = 1; i <= count; ++i) {
        // Quantities run from 1 to 7 and prices from 1.25 to 16.25, so amounts vary from row to
        // row.
        const double quantity = i % 7 + 1;
        const double price = 1.25 * (i % 13 + 1);
        t.rows << Row{i, QStringLiteral("H%1").arg(i, 3, 10, QLatin1Char('0')), goodsName(i), QStringLiteral("个"),
                      quantity, price, quantity * price, quantity * price * 1.13};
    }
    return t;
}

// A list form with two grids: the lines (DBGrid1) and a one-row summary (DBGrid2).
class HostForm : public QWidget, public printing::PrintItemOwner {
public:
    HostForm()
    {
        setObjectName(QStringLiteral("frmHost"));
        setWindowTitle(QStringLiteral("销售明细"));
    }
    // Ignores the grid and always returns the same single item. The tests find it after the system
    // items and a separator.
    QList<printing::PrintItem> printItems(const DBGrid *) const override
    {
        return {{QStringLiteral("客户"), QStringLiteral("北京某某商贸有限公司"), 20}};
    }
    // Both pointers are set by PrintFixture and parented to the form, which deletes them; they
    // stay null until then.
    DBGrid *grid1 = nullptr;
    DBGrid *grid2 = nullptr;
};

struct PrintFixture {
    // Each fixture gets its own temporary folder, removed when the fixture goes, so layout files
    // written by one test never reach another.
    QTemporaryDir folder;
    fixture::FixtureService service;
    // These are declared after the service and before the host. Members are destroyed in reverse,
    // so the grids go first, then the sources, then the datasets they point at.
    std::unique_ptr<data::DataSet> lines, summary;
    std::unique_ptr<data::DataSource> linesSource, summarySource;
    std::unique_ptr<HostForm> host;

    // The summary table always has one row; the default of 95 lines makes the lines span several
    // pages.
    explicit PrintFixture(int rows = 95)
    {
        service.addTable(QStringLiteral("pLines"), salesLines(rows));
        service.addTable(QStringLiteral("pSummary"), salesLines(1));
        lines = std::make_unique<data::DataSet>(&service, ServerObject::Datas, QStringLiteral("Lines"));
        summary = std::make_unique<data::DataSet>(&service, ServerObject::Datas, QStringLiteral("Summary"));
        for (data::DataSet *ds : {lines.get(), summary.get()}) {
            // Both datasets get the same labels and formats, so a layout stored for one grid names
            // fields the other also has.
            ds->open();
            const std::pair<const char *, const char *> labels[] = {{"ID", "序"},   {"BH", "编号"},     {"PM", "品名规格"},
                                                                    {"DW", "单位"}, {"SL", "数量"},     {"DJ", "单价"},
                                                                    {"JE", "金额"}, {"SJE", "含税金额"}};
            for (const auto &[name, label] : labels)
                ds->fieldByName(QLatin1String(name)).setDisplayLabel(QString::fromUtf8(label));
            // ID stays in the dataset but is hidden, which is why a new layout holds 7 of the 8
            // columns.
            ds->fieldByName(QStringLiteral("ID")).setVisible(false);
            // Quantities and prices show up to three decimals, amounts exactly two, all with
            // thousands grouping.
            ds->fieldByName(QStringLiteral("SL")).setDisplayFormat(QStringLiteral("#,0.###"));
            ds->fieldByName(QStringLiteral("DJ")).setDisplayFormat(QStringLiteral("#,0.###"));
            ds->fieldByName(QStringLiteral("JE")).setDisplayFormat(QStringLiteral("#,0.00"));
            ds->fieldByName(QStringLiteral("SJE")).setDisplayFormat(QStringLiteral("#,0.00"));
        }
        linesSource = std::make_unique<data::DataSource>(lines.get());
        summarySource = std::make_unique<data::DataSource>(summary.get());
        host = std::make_unique<HostForm>();
        // Created with the form as parent, so destroying host deletes both grids.
        host->grid1 = new DBGrid(host.get());
        host->grid1->setObjectName(QStringLiteral("DBGrid1"));
        host->grid1->setDataSource(linesSource.get());
        host->grid2 = new DBGrid(host.get());
        host->grid2->setObjectName(QStringLiteral("DBGrid2"));
        host->grid2->setDataSource(summarySource.get());
    }

    QString programFolder() const { return folder.path(); }
    // Report is not created here; tests that write layout files directly must make it first.
    QString reportFolder() const { return folder.filePath(QStringLiteral("Report")); }

    // The print dialog of a print request, not shown yet.
    std::unique_ptr<printing::TfrmSetPrint> dialog(int previewMode, DBGrid *grid = nullptr)
    {
        // The caller owns the dialog. PrintGrid falls back to DBGrid1 and PrintDataSet is taken
        // from that grid, so the two always match. previewMode is stored as given; the tests pass
        // 0 for print and 1 for preview.
        auto d = std::make_unique<printing::TfrmSetPrint>(host.get());
        d->OwnerForm = host.get();
        d->PrintGrid = grid ? grid : host->grid1;
        d->PrintDataSet = d->PrintGrid->dataSet();
        d->PreviewMode = previewMode;
        d->ProgramFolder = programFolder();
        return d;
    }
};

// Rows given as texts and numbers, for the renderer without a dataset.
class FakeRows : public printing::RowSource {
public:
    struct Column {
        QString field;
        bool numeric = false;
        QString format;
    };
    QList<Column> columns;
    QList<QList<QVariant>> rows; // one value per column

    FieldInfo field(const QString &name) const override
    {
        // Numeric columns are reported right-aligned and the rest left-aligned; an unknown name
        // yields a default FieldInfo.
        for (const Column &c : columns)
            if (c.field.compare(name, Qt::CaseInsensitive) == 0)
                return {true, c.numeric, c.format, c.numeric ? Qt::AlignRight : Qt::AlignLeft};
        return {};
    }
    int rowCount() override { return int(rows.size()); }
    // If a name matches more than one column, the last index wins; a name with no match is bound
    // as -1.
    void bind(const QStringList &fields) override
    {
        m_bound.clear();
        for (const QString &f : fields) {
            int at = -1;
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].field.compare(f, Qt::CaseInsensitive) == 0)
                    at = i;
            m_bound << at;
        }
    }
    // texts and numbers must hold as many slots as fields passed to the last bind(). An unbound
    // field gives an empty text and 0, and a non-numeric column always gives 0. A row shorter than
    // columns yields an invalid QVariant from value(), so an empty text.
    void readRow(int row, QString *texts, double *numbers) override
    {
        for (int i = 0; i < m_bound.size(); ++i) {
            const QVariant v = m_bound[i] >= 0 ? rows[row].value(m_bound[i]) : QVariant();
            texts[i] = v.toString();
            numbers[i] = m_bound[i] >= 0 && columns[m_bound[i]].numeric ? v.toDouble() : 0;
        }
    }

private:
    // The column index for each field of the last bind(), or -1 where none matched.
    QList<int> m_bound;
};

// The layout "新增(&A)" would make for the host's grid.
inline printing::PrintLayout fixtureLayout(PrintFixture &f)
{
    printing::LayoutContext c;
    c.applicationTitle = QStringLiteral("JXC 进销存");
    c.ownerCaption = f.host->windowTitle();
    c.gridName = QStringLiteral("DBGrid1");
    c.columns = f.host->grid1->columns();
    // Both lambdas capture f by reference and look names up in the lines dataset, so the context
    // must not outlive the fixture.
    c.hasField = [&f](const QString &n) { return f.lines->findField(n) != nullptr; };
    c.isNumeric = [&f](const QString &n) { return f.lines->findField(n)->isNumeric(); };
    return printing::initialLayout(c);
}

// The pages of the host's rows in a layout.
inline printing::ReportPages render(PrintFixture &f, const printing::PrintLayout &l,
                                    const printing::ScreenMeasures &m = {})
{
    // Reads the lines through DBGrid1 and builds the item menu with a fixed operator and the
    // current time. It then runs the report with the given measures and a fixed title.
    printing::DataSetRows rows(*f.lines, f.host->grid1);
    const QList<printing::PrintItem> items =
        printing::buildItemMenu(f.host.get(), f.host->grid1, QStringLiteral("张三"), QDateTime::currentDateTime());
    return printing::TrptSetPrint(l, m, items, QStringLiteral("销售明细表")).run(rows);
}

} // namespace printtest
