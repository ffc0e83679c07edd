/*
 * A lookup dialog, built on TfrmComHelp, for choosing an order or a sales or receipt document. It
 * lists the headers of one dataset, filtered by party, number and a date range. The highlighted
 * header's lines appear in a second, read-only grid. That grid is fed by a scratch dataset whose
 * query is the row's linesSql completed with the header ID. The query is reopened from dsAfterOpen
 * and dsAfterScroll only when the ID changes. OK records the chosen ID and party code. The four
 * rows of pickerForms are each registered under their form class.
 */
#include "documents/DocumentPicker.h"

#include "app/FormRegistry.h"
#include "masters/FormSupport.h"
#include "data/DataModule.h"
#include "data/DataSource.h"
#include "data/NumberHelpers.h"
#include "schema/Datasets.h"
#include "widgets/DBGrid.h"
#include "widgets/TColor.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::documents {

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QDateEdit *dateBox(QWidget *parent, const char *name, const QString &label)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setAccessibleName(label);
    return box;
}

// Wraps the date as #yyyy-MM-dd#, the date literal used in the filter text.
QString jetDate(const QDate &d)
{
    return QStringLiteral("#") + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("#");
}

} // namespace

DocumentPicker::DocumentPicker(const app::FormContext &context, const PickerSettings &settings)
    : TfrmComHelp(context.data, context.parent), m_settings(settings)
{
    // The object name is the class name without its first letter: "TfrmXsddHelp" gives
    // "frmXsddHelp".
    setObjectName(QString::fromLatin1(settings.formClass).mid(1));
    setWindowTitle(u(settings.caption));
    setAccessibleName(u(settings.caption));
    setLookupSource(QString::fromLatin1(settings.dataSet), settings.columns);
    hideEditButtons();
    btnSetColumn->hide();

    // 客户 (contains), 订单号 (begins with), 落单日期 … 至 (GetFilter).
    const auto relabel = [this](QLineEdit *box, const QString &label, const QString &hint) {
        if (auto *l = findChild<QLabel *>(QStringLiteral("lab") + box->objectName()))
            l->setText(label);
        box->setAccessibleName(label);
        box->setProperty("Hint", hint);
    };
    // Edit1's hint is the party name field with a leading "%"; Edit2's hint is DJBH.
    relabel(Edit1, u(settings.partyLabel), QStringLiteral("%") + QString::fromLatin1(settings.partyName));
    relabel(Edit2, u(settings.numberLabel), QStringLiteral("DJBH"));
    auto *fromLabel = new QLabel(u("落单日期"), this);
    dtpFrom = dateBox(this, "dtpFrom", u("落单日期"));
    fromLabel->setBuddy(dtpFrom);
    auto *toLabel = new QLabel(u("至"), this);
    dtpTo = dateBox(this, "dtpTo", u("至"));
    toLabel->setBuddy(dtpTo);
    for (QWidget *w : std::initializer_list<QWidget *>{fromLabel, dtpFrom, toLabel, dtpTo})
        addSearchWidget(w);
    // The range opens on the last 30 days. Each later change of either date reapplies the filter
    // through SetFilter, guarded.
    const QDate today = QDate::currentDate();
    dtpFrom->setDate(today.addDays(-30));
    dtpTo->setDate(today);
    for (QDateEdit *box : {dtpFrom, dtpTo})
        connect(box, &QDateEdit::dateChanged, this, [this, box] { masters::guarded([this, box] { SetFilter(box); }); });

    // The highlighted document's lines, below its list.
    m_lines = &context.data->AcquireScratchDataSet();
    m_lines->setCommandText(QString::fromUtf8(settings.linesSql) + QStringLiteral("0"));
    m_lines->open(); // held open: the pool hands it to no one else meanwhile
    m_linesSource = new data::DataSource(m_lines, this);
    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setAccessibleName(u("单据明细"));
    DBGrid2->setReadOnly(true);
    DBGrid2->setRowSelect(true);
    DBGrid2->setDataSource(m_linesSource);
    GridColumns lineColumns;
    // Widths are counted in '0' characters plus 4 pixels: 24 for aPM and 10 for every other
    // column. aPM and aDW align left; the number columns align right.
    const int charWidth = DBGrid2->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const PickerLineColumn &c : settings.lineColumns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(c.field);
        column.title = u(c.title);
        column.titleAlignment = Qt::AlignHCenter;
        const bool text = column.fieldName == QLatin1String("aPM") || column.fieldName == QLatin1String("aDW");
        column.width = (column.fieldName == QLatin1String("aPM") ? 24 : 10) * charWidth + 4;
        column.alignment = text ? Qt::AlignLeft : Qt::AlignRight;
        lineColumns << column;
    }
    DBGrid2->setColumns(lineColumns);
    // The lines grid goes under the search row with stretch 1. If that row's parent is not a box
    // layout, the grid is never placed.
    if (auto *left = qobject_cast<QBoxLayout *>(searchRow()->parent()))
        left->addWidget(DBGrid2, 1);
    DBGrid1->setAccessibleName(u(settings.caption));
    highlightCurrentRow();
    resize(760, 520);
}

// The scratch dataset is closed; any exception is swallowed, since it must not leave a destructor.
DocumentPicker::~DocumentPicker()
{
    if (m_lines) {
        try {
            m_lines->close();
        } catch (...) {
        }
    }
}

// An invalid date leaves that box's default. A valid one fires dateChanged, which reapplies the
// filter.
void DocumentPicker::setOpeningFilter(const QString &partyName, const QDate &from, const QDate &to)
{
    Edit1->setText(partyName);
    if (from.isValid())
        dtpFrom->setDate(from);
    if (to.isValid())
        dtpTo->setDate(to);
}

QString DocumentPicker::GetFilter()
{
    // Only the date range is returned here; the party and number boxes are searched through their
    // hints.
    return QStringLiteral("RQ >= ") + jetDate(dtpFrom->date()) + QStringLiteral(" and RQ <= ") + jetDate(dtpTo->date());
}

// The highlighted row keeps its colour while the focus is elsewhere.
void DocumentPicker::highlightCurrentRow()
{
    // The current row is painted in the inactive-selection colour on every repaint; dsAfterScroll
    // triggers a repaint after each move.
    DBGrid1->setCellColourHook([this](int row, const GridColumn &, CellColours &colours) {
        if (LookupDataSet && row == LookupDataSet->currentRow()) {
            colours.background = tcolor::toColor(tcolor::kInactiveSelection);
            colours.text = palette().color(QPalette::WindowText);
        }
    });
}

void DocumentPicker::dsAfterOpen(data::DataSet &dataSet)
{
    TfrmComHelp::dsAfterOpen(dataSet);
    showLines();
}

void DocumentPicker::dsAfterScroll(data::DataSet &dataSet)
{
    TfrmComHelp::dsAfterScroll(dataSet);
    showLines();
    DBGrid1->viewport()->update();
}

void DocumentPicker::showLines()
{
    // An empty or closed list counts as ID 0. Example: moving from header 12 to 15 reruns linesSql
    // with "15" appended; moving onto an empty list shows the lines of ID 0. The same ID again
    // does nothing.
    const bool has = LookupDataSet && LookupDataSet->isActive() && !LookupDataSet->isEmpty();
    const qint64 id = has ? data::VarToIntDef(LookupDataSet->value(QStringLiteral("ID"))) : 0;
    if (id == m_shownId)
        return;
    m_shownId = id;
    m_lines->close();
    m_lines->setCommandText(QString::fromUtf8(m_settings.linesSql) + QString::number(id));
    m_lines->open();
}

void DocumentPicker::btnOkClick()
{
    // Does nothing while OK is disabled or the list has no row.
    if (!btnOk->isEnabled() || !LookupDataSet || LookupDataSet->isEmpty())
        return;
    m_chosenId = data::VarToIntDef(LookupDataSet->value(QStringLiteral("ID")));
    // The party code is read from the row's partyCode field (aKHBH or aGYSBH).
    m_chosenPartyCode = LookupDataSet->fieldByName(QString::fromLatin1(m_settings.partyCode)).asString();
    accept();
}

const std::vector<PickerSettings> &pickerForms()
{
    // clang-format off
    static const std::vector<PickerSettings> rows = {
        {"TfrmXsddHelp", "选择订单", "XsddHelp",
         {{"DJBH", "单号"}, {"RQ", "日期"}, {"JE", "总金额"}, {"JHRQ", "交货日期"}, {"aKHMC", "客户"}},
         "客户", "aKHMC", "aKHBH", "订单号",
         "select M.*, iif(isnull((select sum(SL) from XSKD where DDID=M.ZBID and HPID=M.HPID)), 0, "
         "(select sum(SL) from XSKD where DDID=M.ZBID and HPID=M.HPID)) as aYTSL, iif(M.SL > aYTSL, M.SL - aYTSL, 0) as aMTSL, "
         "H.PM as aPM, H.DW as aDW from XSDD M, HP H, M inner join H on M.HPID=H.ID where M.ZBID = ",
         {{"aPM", "品名规格"}, {"aDW", "单位"}, {"SL", "订购数量"}, {"aYTSL", "已收货数量"}, {"aMTSL", "未提数量"}}},
        {"TfrmXskdHelp", "选择销售单", "XskdHelp",
         {{"DJBH", "单号"}, {"RQ", "日期"}, {"aXSLX", "销售类型"}, {"JE", "总金额"}, {"aKHMC", "客户"}},
         "客户", "aKHMC", "aKHBH", "单号",
         "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, M.SL * M.DJ * M.NSL / 100 as aJE from XSKD M, HP H, "
         "M inner join H on M.HPID=H.ID where M.ZBID = ",
         {{"aPM", "品名规格"}, {"aDW", "单位"}, {"SL", "数量"}, {"DJ", "单价"}, {"aJE", "金额"}}},
        {"TfrmCgddHelp", "选择订单", "CgddHelp",
         {{"DJBH", "单号"}, {"RQ", "日期"}, {"JE", "总金额"}, {"JHRQ", "交货日期"}, {"aGYSMC", "供应商"}},
         "供应商", "aGYSMC", "aGYSBH", "订单号",
         "select M.*, iif(isnull((select sum(SL) from CGSH where DDID=M.ZBID and HPID=M.HPID)), 0, "
         "(select sum(SL) from CGSH where DDID=M.ZBID and HPID=M.HPID)) as aSHSL, iif(M.SL > aSHSL, M.SL - aSHSL, 0) as aMSSL, "
         "H.PM as aPM, H.DW as aDW from CGDD M, HP H, M inner join H on M.HPID=H.ID where M.ZBID = ",
         {{"aPM", "品名规格"}, {"aDW", "单位"}, {"SL", "订购数量"}, {"aSHSL", "已收货数量"}, {"aMSSL", "未收货数量"}}},
        {"TfrmCgshHelp", "选择收货单", "CgshHelp",
         {{"DJBH", "单号"}, {"RQ", "日期"}, {"aCGLX", "采购类型"}, {"JE", "总金额"}, {"aGYSMC", "供应商"}},
         "供应商", "aGYSMC", "aGYSBH", "单号",
         "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, M.SL * M.DJ * M.NSL / 100 as aJE from CGSH M, HP H, "
         "M inner join H on M.HPID=H.ID where M.ZBID = ",
         {{"aPM", "品名规格"}, {"aDW", "单位"}, {"SL", "数量"}, {"DJ", "单价"}, {"aJE", "金额"}}},
    };
    // clang-format on
    return rows;
}

JXC_REGISTER_FORMS(documentPickers)
{
    // Each factory captures a reference to a row of the static vector, which stays valid for the
    // program's life.
    for (const PickerSettings &row : pickerForms())
        app::FormRegistry::instance().add<DocumentPicker>(
            QString::fromLatin1(row.formClass), [&row](const app::FormContext &c) { return new DocumentPicker(c, row); });
}

} // namespace jxc::documents
