/*
 * Simulates a trading and small manufacturing business and writes it as Jet inserts through a
 * DemoWriter: run() writes the master data, then every day from firstDay() to the until date,
 * calling dayDone() after each. Alongside the rows it keeps its own picture of the business —
 * stock per warehouse and goods, each goods item's weighted cost, open receivables and payables,
 * pending orders and lent goods. Later documents therefore issue only stock on hand, settle only
 * open amounts and fill orders already placed. IDs, document numbers and line numbers are counted
 * here rather than by the database, and m_counts tallies what was written.
 */
#include "server/admin/DemoBusiness.h"

#include "server/admin/DemoNames.h"
#include "server/admin/DemoSql.h"
#include "schema/Schema.h"

#include <QSet>

#include <algorithm>

namespace jxc::admin {

using namespace demo;

// Everything else refers to a goods item by its index in m_goods, not by id; id is only written
// into HPID columns.
struct DemoBusiness::Goods {
    int id = 0;
    int line = 0;           // index into productLines()
    double cost = 0;        // weighted average cost, followed as documents move stock
    double basePrice = 0;   // usual purchase price
    QList<double> prices;   // selling price per price kind: retail, wholesale, member
    // Stock limits, written as SX and XX; restockQuantity() buys back up to upper.
    double upper = 0, lower = 0;
    // Copied from the product line; pickGoods() filters on them, and writeGoods() uses them to
    // choose the warehouses that hold opening stock.
    bool material = false, finished = false;
};

// The partner kept by a PendingOrder is an index into m_customers or m_suppliers; id is the
// database ID.
struct DemoBusiness::Partner {
    int id = 0;
    QString address;
    int weight = 1;
};

// An amount still to be paid or collected. partner is the database ID, not an index; document is
// the receipt or invoice ID, or minus the partner ID for an opening balance.
struct DemoBusiness::OpenAmount {
    int partner = 0;
    int document = 0;
    double left = 0;
    // Payments skip items whose since lies less than ten days back, and receipts skip those less
    // than seven days back.
    QDate since;
};

struct DemoBusiness::LineDraft {
    int goods = 0;          // index into m_goods
    double quantity = 0, price = 0, percent = 100;
    // NaN marks a value as not set: writeDocument() then leaves CBDJ or JDJ out, and amount()
    // switches to the revaluation formula only when oldPrice is set.
    double cost = NAN;      // CBDJ of sales lines
    double oldPrice = NAN;  // JDJ of revaluation lines
    int order = 0;          // DDID
    double amount() const
    {
        // Example: 3 at 10.00 with percent 95 gives 28.50; a revaluation line of 10 with oldPrice
        // 5.00 and price 5.50 gives 5.00.
        return std::isnan(oldPrice) ? quantity * price * percent / 100.0 : (price - oldPrice) * quantity;
    }
};

// Goods lent out by an other stock change of the lending type; returnLentGoods() brings them back
// on or after due.
struct DemoBusiness::Lent {
    int document = 0;
    int goods = 0;
    double quantity = 0, price = 0;
    QDate due;
};

// An order written but not yet delivered; partner indexes m_suppliers or m_customers, and the
// receipt or invoice that fills it reuses its lines.
struct DemoBusiness::PendingOrder {
    int id = 0;
    int partner = 0;
    QDate due;
    QList<LineDraft> lines;
};

namespace {

// Rounds to cents: 12.3456 becomes 12.35.
double round2(double v) { return std::round(v * 100.0) / 100.0; }
// Goods of these kinds may appear on a line; productLines() tells which kind a goods item is.
enum LineFilter { AnyTraded, Materials, Finished };

} // namespace

DemoBusiness::DemoBusiness(DemoOptions options, DemoWriter &writer)
    : m_options(options), m_writer(writer), m_random(options.seed)
{
    // An invalid until date is replaced by today's.
    if (!m_options.until.isValid())
        m_options.until = QDate::currentDate();
}

DemoBusiness::~DemoBusiness() = default;

// Example: with years 2, the first day follows the same calendar day two years before until, so
// exactly two years of days are simulated.
QDate DemoBusiness::firstDay() const { return m_options.until.addYears(-m_options.years).addDays(1); }

void DemoBusiness::run()
{
    // Master data must come first: each day's documents pick from the warehouses, goods, partners,
    // staff and accounts it fills in.
    writeMasterData();
    for (QDate day = firstDay(); day <= m_options.until; day = day.addDays(1)) {
        writeDay(day);
        m_writer.dayDone(day);
    }
}

// ---------------------------------------------------------------- writing

void DemoBusiness::write(const JetInsert &insert)
{
    // Every insert passes through here, so m_counts.statements matches what the writer ran;
    // returnLentGoods() counts its extra update itself.
    m_writer.execute(insert.sql());
    ++m_counts.statements;
}

// Counts per table from 1, since a missing entry reads as 0. writeMasterData() relies on this when
// it writes list positions plus one as foreign keys.
int DemoBusiness::nextId(const char *table) { return ++m_lastId[QLatin1String(table)]; }

// The sequence is kept per table and day stem and restarts each day: the third order of a day gets
// CD, the yyMMdd day and 0003. Sales orders and invoices share the XD prefix but not a counter.
QString DemoBusiness::nextNumber(const char *table, const char *prefix, QDate day)
{
    const QString stem = QLatin1String(prefix) + day.toString(QStringLiteral("yyMMdd"));
    const int n = ++m_daySequence[QLatin1String(table) + stem];
    return stem + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

void DemoBusiness::endDocument()
{
    ++m_counts.documents;
    m_writer.documentDone();
}

// Writes a goods document. The header gets the ID, number, date, operator and, as JE, the rounded
// sum of the line amounts; then one row follows per line, numbered from 1. lineColumns adds
// per-line warehouse columns. Returns the header ID.
int DemoBusiness::writeDocument(const char *headerTable, const char *lineTable, const char *prefix, QDate day,
                                JetInsert header, const QList<LineDraft> &lines,
                                const std::function<void(JetInsert &)> &lineColumns)
{
    const int id = nextId(headerTable);
    double total = 0;
    for (const LineDraft &l : lines)
        total += l.amount();
    // The caller fills the kind's own header columns; these are the ones every goods document here
    // has.
    header.integer("ID", id)
        .text("DJBH", nextNumber(headerTable, prefix, day))
        .date("RQ", day)
        .money("JE", round2(total))
        .text("BZ", QString())
        .text("CZY", operatorName());
    write(header);
    ++m_counts.rowsPerTable[QLatin1String(headerTable)];
    // Which of the optional line columns this kind of document has.
    const schema::Table *table = schema::Catalogue::instance().table(QString::fromLatin1(lineTable));
    const bool percent = table && table->column(u"NSL");
    const bool cost = table && table->column(u"CBDJ");
    const bool order = table && table->column(u"DDID");
    int hh = 0;
    for (const LineDraft &l : lines) {
        JetInsert line(lineTable);
        line.integer("ZBID", id).integer("HH", ++hh).date("RQ", day);
        if (lineColumns)
            lineColumns(line);
        line.integer("HPID", m_goods[l.goods].id).number("SL", l.quantity).number("DJ", l.price);
        if (percent)
            line.number("NSL", l.percent);
        if (cost && !std::isnan(l.cost))
            line.number("CBDJ", l.cost);
        // Lines not drawn from an order still get DDID, with the LineDraft default of 0.
        if (order)
            line.integer("DDID", l.order);
        if (!std::isnan(l.oldPrice))
            line.number("JDJ", l.oldPrice);
        write(line);
        ++m_counts.documentLines;
        ++m_counts.rowsPerTable[QLatin1String(lineTable)];
    }
    endDocument();
    // Callers keep the ID to record open amounts or to link pending orders and lent goods.
    return id;
}

// ---------------------------------------------------------------- master data

void DemoBusiness::writeMasterData()
{
    // Master data grows more slowly than the volume of documents: scale 16 gives 8, and scales
    // under 0.01 count as 0.01.
    const double masterScale = std::pow(std::max(m_options.scale, 0.01), 0.75);
    auto count = [&](const char *table) { ++m_counts.rowsPerTable[QLatin1String(table)]; };

    const auto &cityList = cities();
    for (const City &c : cityList) {
        write(JetInsert("DQ").integer("ID", nextId("DQ")).text("MC", c.name));
        count("DQ");
    }

    struct Account { const char *name; bool bank; double opening; };
    // Account 0 must be the cash account: cashAccount() and methodFor() treat the first entry of
    // m_accounts as cash and the rest as banks. Opening amounts never fall below these figures at
    // small scales.
    const Account accounts[] = {{"现金", false, 20000}, {"工商银行基本户", true, 350000}, {"建设银行一般户", true, 120000}};
    for (const Account &a : accounts) {
        const int id = nextId("ZH");
        const City &city = cityList[0];
        JetInsert row("ZH");
        row.integer("ID", id).text("MC", QString::fromUtf8(a.name)).yesNo("YHL", a.bank)
            .text("KHYH", a.bank ? bank(m_random, city) : QString())
            .text("YHZH", a.bank ? digits(m_random, 19) : QString())
            .money("QCJE", a.opening * std::max(1.0, masterScale)).integer("ITMP", 0);
        write(row);
        count("ZH");
        m_accounts << id;
    }
    struct Method { const char *name; int account; };
    // Each method names a position in m_accounts; methodFor() picks a method from the account
    // used.
    const Method methods[] = {{"现金", 0}, {"转帐支票", 1}, {"电汇", 1}, {"银行承兑汇票", 2}};
    for (const Method &m : methods) {
        const int id = nextId("SFKFS");
        write(JetInsert("SFKFS").integer("ID", id).text("MC", QString::fromUtf8(m.name)).integer("ZHID", m_accounts[m.account]));
        count("SFKFS");
        m_methods << id;
        m_methodAccounts << m_accounts[m.account];
    }

    int expenseCode = 0, incomeCode = 0;
    for (const Category &c : incomeExpenseCategories()) {
        const int id = nextId("SRZCLB");
        // Expense codes are 1 plus a two-digit count and income codes 2 plus one, so the third
        // expense category gets 103.
        const QString code = c.income ? QStringLiteral("2%1").arg(++incomeCode, 2, 10, QLatin1Char('0'))
                                      : QStringLiteral("1%1").arg(++expenseCode, 2, 10, QLatin1Char('0'));
        // Category IDs and their summary lists are appended in step, so cashDocument() can use one
        // index for both.
        write(JetInsert("SRZCLB").integer("ID", id).text("BH", code).text("MC", c.name).yesNo("SRL", c.income).text("BZ", QString()));
        count("SRZCLB");
        (c.income ? m_incomeCategories : m_expenseCategories) << id;
        (c.income ? m_incomeSummaries : m_expenseSummaries) << c.summaries;
    }

    for (const ProductLine &p : productLines()) {
        // These rows take IDs 1, 2, … in list order, which writeGoods() relies on when it writes
        // li + 1 as HPLBID.
        write(JetInsert("HPLB").integer("ID", nextId("HPLB")).text("MC", p.category).text("BZ", QString()));
        count("HPLB");
    }
    const char *priceKinds[] = {"零售价", "批发价", "会员价"};
    for (int i = 0; i < 3; ++i) {
        // The three price kinds get IDs 1 to 3 in the same order as Goods::prices, and
        // writeGoods() writes them as SJZLID s + 1.
        write(JetInsert("SJZL").integer("ID", nextId("SJZL")).integer("XH", i + 1).text("MC", QString::fromUtf8(priceKinds[i])).text("BZ", QString()));
        count("SJZL");
    }
    for (const char *unit : {"个", "台", "张", "份", "瓶", "只", "袋", "桶", "箱", "件", "盒", "千克"}) {
        write(JetInsert("CYJSDW").text("MC", QString::fromUtf8(unit)));
        count("CYJSDW");
    }
    struct Valuation { const char *name; int kind; };
    const Valuation valuations[] = {{"加权平均法", 1}, {"服务劳务", 2}, {"其它收入", 3}, {"其它支出", 4}, {"折扣", 5}};
    for (const Valuation &v : valuations) {
        write(JetInsert("HPHSFF").integer("ID", nextId("HPHSFF")).text("MC", QString::fromUtf8(v.name)).integer("LB", v.kind));
        count("HPHSFF");
    }
    struct Warehouse { const char *name, *place; };
    const Warehouse warehouses[] = {{"总仓", "工业园区3号库"}, {"门市仓", "门市部后仓"}, {"原料仓", "生产车间东侧"}};
    // Warehouse positions carry meaning throughout: 0 is the main warehouse, 1 the shop's and 2
    // the raw materials'.
    for (int i = 0; i < 3; ++i) {
        const int id = nextId("CK");
        write(JetInsert("CK").integer("ID", id).integer("XH", i + 1).text("MC", QString::fromUtf8(warehouses[i].name))
                  .text("WZ", QString::fromUtf8(warehouses[i].place)).text("BZ", QString()));
        count("CK");
        m_warehouses << id;
    }
    for (const char *dept : {"销售部", "采购部", "仓储部", "财务部", "生产部", "行政部"}) {
        write(JetInsert("BM").integer("ID", nextId("BM")).text("MC", QString::fromUtf8(dept)));
        count("BM");
    }
    for (const char *kind : {"管理人员", "销售人员", "生产工人", "仓库管理员", "财务人员"}) {
        write(JetInsert("YGLB").integer("ID", nextId("YGLB")).text("MC", QString::fromUtf8(kind)));
        count("YGLB");
    }
    struct ChangeType { const char *name; bool inbound, giveBack; };
    // The order matters: otherStockChange() treats position 1 as the lending type whose goods come
    // back, and position 3 as the only inbound type.
    const ChangeType changeTypes[] = {{"赠品出库", false, false}, {"样品借出", false, true}, {"报损出库", false, false}, {"其它入库", true, false}};
    for (const ChangeType &t : changeTypes) {
        const int id = nextId("QTKCBDLX");
        write(JetInsert("QTKCBDLX").integer("ID", id).text("MC", QString::fromUtf8(t.name)).yesNo("RKL", t.inbound).yesNo("THBZ", t.giveBack));
        count("QTKCBDLX");
        m_stockChangeTypes << id;
    }

    // Staff is written before partners and documents, which pick salespeople and operators from
    // the lists it fills.
    writeStaff();

    // Customers and suppliers: a few large ones and many small ones.
    const int customers = m_options.customers > 0 ? m_options.customers : std::max(8, int(std::lround(60 * masterScale)));
    const int suppliers = std::max(5, int(std::lround(20 * masterScale)));
    for (int i = 0; i < customers + suppliers; ++i) {
        const bool supplier = i >= customers;
        const char *table = supplier ? "GYS" : "KH";
        const int cityIndex = m_random.popular(int(cityList.size()));
        const City &city = cityList[cityIndex];
        const CompanyName name = companyName(m_random, city, supplier);
        const int id = nextId(table);
        // Cubing a unit value keeps most weights near 1, with a few larger ones.
        Partner partner{id, street(m_random, city), 1 + int(std::pow(m_random.unit(), 3) * 20)};
        JetInsert row(table);
        row.integer("ID", id)
            .text("BH", QStringLiteral("%1%2").arg(supplier ? QLatin1Char('G') : QLatin1Char('K')).arg(id, 5, 10, QLatin1Char('0')))
            .text("MC", name.shortName).text("QC", name.fullName);
        // DQID is the city's position plus one, which matches the DQ IDs written above in the same
        // order.
        if (!supplier)
            row.integer("DQID", cityIndex + 1);
        // About 30% of partners start with an opening balance. It becomes an open amount dated
        // firstDay(), so it can be settled from ten (suppliers) or seven (customers) days after
        // the first day.
        const double opening = m_random.chance(0.3) ? round2(m_random.between(500.0, 20000.0)) : 0.0;
        row.text("LXR", personName(m_random))
            .text("DH", city.areaCode + QLatin1Char('-') + digits(m_random, 8))
            .text("CZ", city.areaCode + QLatin1Char('-') + digits(m_random, 8))
            .text("DZ", partner.address).text("YB", city.postcode).text("WZ", QString())
            .text("DY", QStringLiteral("sales%1@example.cn").arg(id))
            .text("KHYH", bank(m_random, city)).text("YHZH", digits(m_random, 19))
            .text("NSH", QStringLiteral("91") + digits(m_random, 16))
            .money("QCJE", opening);
        if (!supplier)
            row.money("XYED", m_random.chance(0.5) ? 50000.0 : 0.0);
        row.yesNo("ZT", m_random.chance(0.03)).text("BZ", QString()).integer("ITMP", 0);
        write(row);
        count(table);
        (supplier ? m_suppliers : m_customers) << partner;
        // The server keeps an opening balance as an undated item with ID -(partner ID),
        // which receipts and payments settle like any invoice.
        if (opening > 0)
            (supplier ? m_payable : m_receivable) << OpenAmount{id, -id, opening, firstDay()};
    }

    writeGoods();
}

void DemoBusiness::writeStaff()
{
    struct Role { int department, kind; const char *position; bool salesperson; int count; };
    // departments: 1 销售部 2 采购部 3 仓储部 4 财务部 5 生产部 6 行政部
    const double staffScale = std::pow(std::max(m_options.scale, 0.01), 0.4);
    // Each department and kind is the position plus one in the BM and YGLB lists written by
    // writeMasterData().
    const Role roles[] = {
        {6, 1, "总经理", false, 1},
        {1, 2, "业务员", true, std::max(3, int(std::lround(6 * staffScale)))},
        {2, 1, "采购员", false, std::max(1, int(std::lround(2 * staffScale)))},
        {3, 4, "仓管员", false, std::max(1, int(std::lround(2 * staffScale)))},
        {4, 5, "会计", false, 1},
        {4, 5, "出纳", false, 1},
        {5, 3, "操作工", false, std::max(2, int(std::lround(5 * staffScale)))},
    };
    static const QList<QString> education = {QStringLiteral("高中"), QStringLiteral("大专"), QStringLiteral("本科")};
    for (const Role &r : roles) {
        for (int k = 0; k < r.count; ++k) {
            const int id = nextId("YG");
            const QString name = personName(m_random);
            const City &home = m_random.pick(cities());
            const QDate born(m_random.between(1965, 2000), m_random.between(1, 12), m_random.between(1, 28));
            // The first person of each role never leaves, so at least one salesperson stays in
            // m_salespeople for salesperson() to pick.
            const bool left = k > 0 && m_random.chance(0.08);
            JetInsert row("YG");
            row.integer("ID", id).text("BH", QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'))).text("XM", name)
                .text("XB", sex(m_random)).integer("BMID", r.department).integer("YGLBID", r.kind)
                .text("ZW", QString::fromUtf8(r.position)).date("CSRQ", born).text("XL", m_random.pick(education))
                .text("DH", QStringLiteral("13") + digits(m_random, 9)).text("BP", QString())
                .text("ZZ", street(m_random, cities()[0]))
                .text("SFZH", digits(m_random, 6) + born.toString(QStringLiteral("yyyyMMdd")) + digits(m_random, 4))
                .text("JG", home.name).text("YB", cities()[0].postcode)
                .date("RZRQ", firstDay().addDays(-m_random.between(30, 2500)))
                .integer("JSFF", r.department == 5 ? 2 : 1).money("JBGZ", round2(m_random.between(3500.0, 9000.0)))
                .yesNo("YWYBZ", r.salesperson).yesNo("LZ", left).text("BZ", QString());
            write(row);
            ++m_counts.rowsPerTable[QStringLiteral("YG")];
            m_staff << name;
            if (r.salesperson && !left)
                m_salespeople << name;
            // The first three people from finance or sales become operators.
            if ((r.department == 4 || r.department == 1) && m_operators.size() < 3)
                m_operators << name;
        }
    }
    // operatorName() picks with popular(), which favours early positions, so the administrator put
    // first leads the operator column.
    m_operators.prepend(QStringLiteral("管理员"));
}

void DemoBusiness::writeGoods()
{
    const double masterScale = std::pow(std::max(m_options.scale, 0.01), 0.75);
    const auto &lines = productLines();
    // At scale 1, each product line gets 13 goods; a goods option gives the total instead, spread
    // over the lines below.
    const int total = m_options.goods > 0 ? m_options.goods
                                          : int(lines.size()) * std::max(4, int(std::lround(13 * masterScale)));
    for (int li = 0; li < lines.size(); ++li) {
        const ProductLine &p = lines[li];
        // Spreads the remainder over the first lines: 25 goods over 4 lines gives 7, 6, 6 and 6.
        const int perLine = total / int(lines.size()) + (li < total % int(lines.size()) ? 1 : 0);
        QSet<QString> used;
        for (int k = 0; k < perLine; ++k) {
            // Distinct names while the word lists last; then numbered models.
            QString name = m_random.pick(p.brands) + m_random.pick(p.products) + QLatin1Char(' ') + m_random.pick(p.configs);
            for (int attempt = 0; attempt < 5 && used.contains(name); ++attempt)
                name = m_random.pick(p.brands) + m_random.pick(p.products) + QLatin1Char(' ') + m_random.pick(p.configs);
            // After five clashes, the name is kept and made distinct by a model number.
            if (used.contains(name))
                name += QStringLiteral(" %1型").arg(k);
            used.insert(name);

            Goods g;
            g.id = nextId("HP");
            g.line = li;
            g.material = p.material;
            g.finished = p.finished;
            // Log-uniform between the line's cost bounds: with bounds 10 and 1000, a unit draw of
            // 0.5 gives 100.
            g.basePrice = round2(p.costLow * std::pow(p.costHigh / p.costLow, m_random.unit()));
            g.cost = g.basePrice;
            const double wholesale = round2(g.basePrice * m_random.between(1.2, 1.45));
            // Retail and member prices derive from the wholesale price, in the SJZL order retail,
            // wholesale, member.
            g.prices = {round2(wholesale * 1.15), wholesale, round2(wholesale * 1.08)};
            // Example: a draw of 15 gives an upper limit of 150 for goods under 100 and 30
            // otherwise; the lower limit is a fifth, 30 or 6.
            g.upper = double(m_random.between(8, 30) * (g.basePrice < 100 ? 10 : 2));
            g.lower = std::floor(g.upper / 5);

            QList<double> opening;
            for (int w = 0; w < m_warehouses.size(); ++w) {
                // Materials start only in the raw-material warehouse and finished goods only in
                // the main one. Other goods start in the main warehouse and also in the shop, at
                // 30% of the amount.
                const bool stocked = p.material ? w == 2 : (w == 0 || (w == 1 && !p.finished));
                opening << (stocked ? std::round(g.upper * m_random.between(0.4, 0.9) * (w == 1 ? 0.3 : 1.0)) : 0.0);
            }
            double openingQuantity = 0;
            for (double q : opening)
                openingQuantity += q;

            JetInsert row("HP");
            row.integer("ID", g.id).text("BH", QStringLiteral("%1-%2").arg(li + 1, 2, 10, QLatin1Char('0')).arg(k + 1, 4, 10, QLatin1Char('0')))
                .integer("HPLBID", li + 1).text("PM", name).text("DW", p.unit).integer("HPHSFFID", 1).integer("HPSXID", 1)
                .number("JJ", g.basePrice).number("JJJ", g.basePrice).number("JQJ", g.cost).number("QCJQJ", g.cost)
                .money("QCJE", round2(openingQuantity * g.cost)).number("SX", g.upper).number("XX", g.lower)
                .yesNo("ZT", false).integer("ITMP", 0);
            write(row);
            ++m_counts.rowsPerTable[QStringLiteral("HP")];
            for (int w = 0; w < m_warehouses.size(); ++w) {
                write(JetInsert("HPKC").integer("CKID", m_warehouses[w]).integer("HPID", g.id).number("QCS", opening[w]).number("JCS", opening[w]));
                ++m_counts.rowsPerTable[QStringLiteral("HPKC")];
                // m_goods.size() is the index g will have once it is appended below, so the
                // opening stock is filed under the right goods item.
                stock(m_warehouses[w], int(m_goods.size())) = opening[w];
            }
            for (int s = 0; s < 3; ++s) {
                write(JetInsert("HPSJ").integer("SJZLID", s + 1).integer("HPID", g.id).number("SJ", g.prices[s]));
                ++m_counts.rowsPerTable[QStringLiteral("HPSJ")];
            }
            m_goods << g;
        }
    }
    m_writer.documentDone();
}

// ---------------------------------------------------------------- stock and prices

double &DemoBusiness::stock(int warehouse, int goods) { return m_stock[qint64(warehouse) * 1000000 + goods]; }

// Adds stock and moves the weighted cost: 10 on hand at 5.00 plus 10 received at 6.00 gives 5.50.
// Stock is summed over all warehouses, with negative amounts counted as zero, and only positive
// quantities change the cost.
void DemoBusiness::receive(int warehouse, int goods, double quantity, double price)
{
    Goods &g = m_goods[goods];
    double total = 0;
    for (int w : m_warehouses)
        total += std::max(0.0, stock(w, goods));
    if (quantity > 0 && total + quantity > 0)
        g.cost = (total * g.cost + quantity * price) / (total + quantity);
    stock(warehouse, goods) += quantity;
}

// Returns a goods index that fits the filter, drawing popular goods first; after 50 misses it
// scans from the start and returns the first fit, or 0 when none fits.
int DemoBusiness::pickGoods(int filter)
{
    // Popular goods first; the category decides what a document may carry.
    auto fits = [filter](const Goods &g) {
        // AnyTraded admits every goods item that is not a material, finished goods included.
        return filter == Materials ? g.material : filter == Finished ? g.finished : !g.material;
    };
    const int size = int(m_goods.size());
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Popularity spread over the categories rather than the first one.
        const int index = int((qint64(m_random.popular(size)) * 7919) % size);
        if (fits(m_goods[index]))
            return index;
    }
    for (int i = 0; i < size; ++i)
        if (fits(m_goods[i]))
            return i;
    return 0;
}

// Drafts up to `lines` distinct goods with at least 1 on hand in the warehouse, allowing four
// times as many draws. Stock is not changed here; callers subtract it. Goods priced over 500 get a
// fifth of the drawn quantity.
QList<DemoBusiness::LineDraft> DemoBusiness::pickFromStock(int warehouse, int lines, int filter, double maxQuantity)
{
    QList<LineDraft> out;
    QSet<int> taken;
    for (int attempt = 0; attempt < lines * 4 && out.size() < lines; ++attempt) {
        const int goods = pickGoods(filter);
        if (taken.contains(goods))
            continue;
        const double available = stock(warehouse, goods);
        if (available < 1)
            continue;
        const Goods &g = m_goods[goods];
        const double wanted = std::max(1.0, std::round(m_random.between(1.0, maxQuantity) * (g.basePrice > 500 ? 0.2 : 1.0)));
        LineDraft l;
        l.goods = goods;
        // A line never exceeds the whole units on hand: 12 wanted with 7.6 on hand gives 7.
        l.quantity = std::min(wanted, std::floor(available));
        out << l;
        taken.insert(goods);
    }
    return out;
}

double DemoBusiness::restockQuantity(int warehouse, int goods)
{
    // Bought when below two thirds of the upper limit, up to the limit.
    const Goods &g = m_goods[goods];
    const double onHand = stock(warehouse, goods);
    // Example: with an upper limit of 150, 90 on hand is below 100, so 60 are bought; with 100 on
    // hand nothing is bought.
    return onHand < g.upper * 2 / 3 ? std::round(g.upper - onHand) : 0.0;
}

double DemoBusiness::purchasePrice(const Goods &goods) { return round2(goods.basePrice * m_random.between(0.95, 1.06)); }

QString DemoBusiness::salesperson() { return m_random.pick(m_salespeople); }
QString DemoBusiness::operatorName() { return m_operators[m_random.popular(int(m_operators.size()))]; }
// Position 0 is cash; a bank account is drawn from the remaining positions.
int DemoBusiness::cashAccount(bool bank) { return bank ? m_accounts[m_random.between(1, int(m_accounts.size()) - 1)] : m_accounts[0]; }
// Returns the first method of the account, skipping method 0 for bank accounts: cash gets method
// 0, account 1 method 1 and account 2 method 3; an unmatched account gets method 0.
int DemoBusiness::methodFor(int account)
{
    for (int i = 0; i < m_methodAccounts.size(); ++i)
        if (m_methodAccounts[i] == account && (account == m_accounts[0] || i > 0))
            return m_methods[i];
    return m_methods[0];
}

// ---------------------------------------------------------------- a day

void DemoBusiness::writeDay(QDate day)
{
    const bool sunday = day.dayOfWeek() == Qt::Sunday;
    // Yearly counts below are at scale 1; even a tiny business has a few of each kind.
    const double perDay = (sunday ? 0.3 : 1.0) / 320.0;
    auto times = [&](double perYear, auto &&make) {
        // Example: 130 receipts a year at scale 1 pass 130/320 ≈ 0.41 to count() on a weekday;
        // every kind gets at least 6 a year, whatever the scale.
        for (int n = m_random.count(std::max(perYear * m_options.scale, 6.0) * perDay); n > 0; --n)
            make();
    };

    // Orders due today are filled; the rest wait.
    for (int i = 0; i < m_purchaseOrders.size();) {
        // Due orders are filled before the day's new documents; takeAt() removes them, so the
        // index advances only past orders still waiting.
        if (m_purchaseOrders[i].due <= day) {
            const PendingOrder order = m_purchaseOrders.takeAt(i);
            purchaseReceipt(day, &order);
        } else {
            ++i;
        }
    }
    for (int i = 0; i < m_salesOrders.size();) {
        if (m_salesOrders[i].due <= day) {
            const PendingOrder order = m_salesOrders.takeAt(i);
            salesInvoice(day, &order);
        } else {
            ++i;
        }
    }

    times(40, [&] { purchaseOrder(day); });
    times(130, [&] { purchaseReceipt(day, nullptr); });
    times(60, [&] { salesOrder(day); });
    times(650, [&] { salesInvoice(day, nullptr); });
    times(25, [&] { salesReturn(day); });
    times(10, [&] { purchaseReturn(day); });
    times(170, [&] { customerReceipt(day); });
    times(70, [&] { supplierPayment(day); });
    times(36, [&] { requisition(day, false); });
    times(8, [&] { requisition(day, true); });
    times(24, [&] { finishedGoods(day); });
    times(24, [&] { transfer(day); });
    times(12, [&] { otherStockChange(day); });
    // Lent goods come back on their due day at any scale, not through times().
    returnLentGoods(day);
    times(80, [&] { cashDocument(day, false); });
    times(12, [&] { cashDocument(day, true); });
    times(24, [&] { accountTransfer(day); });

    // Stock counts run after the day's documents on the last day of March, June, September and
    // December, one count per warehouse.
    const bool quarterEnd = day.addDays(1).day() == 1 && day.month() % 3 == 0;
    if (quarterEnd)
        for (int w = 0; w < m_warehouses.size(); ++w)
            stockCount(day, w);
    // Revaluation runs on the last day of June and of December.
    if (day.addDays(1).day() == 1 && day.month() % 6 == 0)
        revaluation(day);
}

// ---------------------------------------------------------------- purchase documents

void DemoBusiness::purchaseOrder(QDate day)
{
    // Drafts 1 to 6 distinct restocking lines for a popular supplier, due in 3 to 15 days.
    PendingOrder order;
    order.partner = m_random.popular(int(m_suppliers.size()));
    order.due = day.addDays(m_random.between(3, 15));
    const bool materials = m_random.chance(0.2);
    const int warehouse = m_warehouses[materials ? 2 : 0];
    QSet<int> taken;
    for (int n = m_random.between(1, 6); n > 0; --n) {
        LineDraft l;
        l.goods = pickGoods(materials ? Materials : AnyTraded);
        // What to order follows current stock only, so goods already on order can be ordered
        // again.
        l.quantity = restockQuantity(warehouse, l.goods);
        if (l.quantity <= 0 || taken.contains(l.goods))
            continue;
        taken.insert(l.goods);
        l.price = purchasePrice(m_goods[l.goods]);
        order.lines << l;
    }
    // Nothing is written, and no ID or number is used, when every pick was skipped.
    if (order.lines.isEmpty())
        return;
    JetInsert header("CGDDZB");
    header.integer("GYSID", m_suppliers[order.partner].id).date("JHRQ", order.due)
        .text("JHDD", QStringLiteral("本公司总仓")).text("YWY", m_random.pick(m_staff)).yesNo("ZT", false);
    order.id = writeDocument("CGDDZB", "CGDD", "CD", day, header, order.lines, nullptr);
    // About one order in twenty is never filled, because it is not kept for the due-date loop in
    // writeDay().
    if (!m_random.chance(0.05))
        m_purchaseOrders << order;
}

// Fills a pending order when one is given, copying its lines with DDID set to the order's ID;
// otherwise drafts 2 to 8 restocking lines of its own.
void DemoBusiness::purchaseReceipt(QDate day, const PendingOrder *order)
{
    const int partner = order ? order->partner : m_random.popular(int(m_suppliers.size()));
    QList<LineDraft> lines;
    int warehouse = 0;
    if (order) {
        lines = order->lines;
        for (LineDraft &l : lines)
            l.order = order->id;
        // The warehouse follows the first line's goods; all lines share it, since the order drew
        // either only materials or only other goods.
        warehouse = m_goods[lines[0].goods].material ? 2 : 0;
    } else {
        const bool materials = m_random.chance(0.2);
        warehouse = materials ? 2 : 0;
        QSet<int> taken;
        for (int n = m_random.between(2, 8); n > 0; --n) {
            const int goods = pickGoods(materials ? Materials : AnyTraded);
            const double quantity = restockQuantity(m_warehouses[warehouse], goods);
            if (taken.contains(goods) || quantity <= 0)
                continue;
            taken.insert(goods);
            LineDraft l;
            l.goods = goods;
            l.quantity = quantity;
            l.price = purchasePrice(m_goods[goods]);
            lines << l;
        }
    }
    if (lines.isEmpty())
        return;
    // warehouse is a position in m_warehouses, and ck is its ID.
    const int ck = m_warehouses[warehouse];
    // Stock and weighted cost move before the document is written, using the prices on the lines.
    for (const LineDraft &l : lines)
        receive(ck, l.goods, l.quantity, l.price);
    // A receipt on account (CGLX 2) writes no payment method or account and becomes a payable with
    // 30 days' terms; a cash receipt names both.
    const bool onAccount = m_random.chance(0.7);
    const int account = cashAccount(m_random.chance(0.6));
    JetInsert header("CGSHZB");
    header.integer("GYSID", m_suppliers[partner].id).integer("CGLX", onAccount ? 2 : 1).integer("CKID", ck)
        .integer("FPLX", m_random.between(1, 3));
    if (!onAccount)
        header.integer("SFKFSID", methodFor(account)).integer("ZHID", account);
    header.text("PH", onAccount ? QString() : digits(m_random, 8)).integer("FKQX", onAccount ? 30 : 0)
        .text("YWY", m_random.pick(m_staff));
    const int id = writeDocument("CGSHZB", "CGSH", "CS", day, header, lines, [&](JetInsert &line) { line.integer("CKID", ck); });
    if (onAccount) {
        double total = 0;
        for (const LineDraft &l : lines)
            total += l.amount();
        // The open amount equals the header's JE, as both are the rounded sum of the line amounts.
        m_payable << OpenAmount{m_suppliers[partner].id, id, round2(total), day};
    }
}

// Returns 1 or 2 goods from the main warehouse to a popular supplier, with a bank account on the
// header.
void DemoBusiness::purchaseReturn(QDate day)
{
    const int ck = m_warehouses[0];
    QList<LineDraft> lines = pickFromStock(ck, m_random.between(1, 2), AnyTraded, 5);
    if (lines.isEmpty())
        return;
    for (LineDraft &l : lines) {
        // Goods go back at the base price, not the weighted cost, and leave the main warehouse
        // without changing the cost.
        l.price = round2(m_goods[l.goods].basePrice);
        stock(ck, l.goods) -= l.quantity;
    }
    const int account = cashAccount(true);
    JetInsert header("CGTHZB");
    header.integer("GYSID", m_suppliers[m_random.popular(int(m_suppliers.size()))].id).integer("CKID", ck)
        .integer("THLX", m_random.chance(0.6) ? 1 : 2).integer("SFKFSID", methodFor(account)).integer("ZHID", account)
        .text("PH", QString()).text("YWY", m_random.pick(m_staff));
    writeDocument("CGTHZB", "CGTH", "CT", day, header, lines, [&](JetInsert &line) { line.integer("CKID", ck); });
}

void DemoBusiness::supplierPayment(QDate day)
{
    // Pays the oldest open receipts of one supplier that has some.
    if (m_payable.isEmpty())
        return;
    // Choosing the supplier of a random open item means that supplier has something to pay.
    const int supplier = m_payable[m_random.between(0, int(m_payable.size()) - 1)].partner;
    const int account = cashAccount(m_random.chance(0.8));
    QList<std::pair<int, double>> paid; // document, amount
    double total = 0;
    for (int i = 0; i < m_payable.size() && paid.size() < 4;) {
        OpenAmount &open = m_payable[i];
        // Younger items are left: one dated day d can be paid from d + 10 on.
        if (open.partner != supplier || open.since > day.addDays(-10)) {
            ++i;
            continue;
        }
        // 80% of items are paid in full; the rest get between 30% and 90% of what is left.
        const double amount = m_random.chance(0.8) ? open.left : round2(open.left * m_random.between(0.3, 0.9));
        paid << std::pair{open.document, amount};
        total += amount;
        open.left = round2(open.left - amount);
        // Below half a cent, the item counts as settled and is dropped.
        if (open.left <= 0.004)
            m_payable.removeAt(i);
        else
            ++i;
    }
    // If all of that supplier's items are too young, nothing is written.
    if (total <= 0)
        return;
    // Written directly rather than through writeDocument(), because the lines hold money against
    // receipts, not goods.
    const int id = nextId("CGFKZB");
    JetInsert header("CGFKZB");
    double allocated = 0;
    for (const auto &p : paid)
        allocated += p.second;
    // total and allocated sum the same amounts in the same order, so JEB, the unallocated part, is
    // 0 here.
    header.integer("ID", id).text("DJBH", nextNumber("CGFKZB", "CF", day)).date("RQ", day).integer("GYSID", supplier)
        .integer("FKLX", 1).integer("SFKFSID", methodFor(account)).integer("ZHID", account).text("PH", digits(m_random, 8))
        .yesNo("SYJY", false).money("JE", round2(total)).money("JEA", 0).money("JEB", round2(total - allocated))
        .text("BZ", QString()).text("CZY", operatorName());
    write(header);
    ++m_counts.rowsPerTable[QStringLiteral("CGFKZB")];
    int hh = 0;
    for (const auto &p : paid) {
        write(JetInsert("CGFK").integer("ZBID", id).integer("HH", ++hh).date("RQ", day).integer("DDID", p.first).money("JE", p.second));
        ++m_counts.documentLines;
        ++m_counts.rowsPerTable[QStringLiteral("CGFK")];
    }
    endDocument();
}

// ---------------------------------------------------------------- sales documents

void DemoBusiness::salesOrder(QDate day)
{
    // Drafts 1 to 5 lines at the wholesale price for a popular customer, due in 2 to 10 days.
    PendingOrder order;
    order.partner = m_random.popular(int(m_customers.size()));
    order.due = day.addDays(m_random.between(2, 10));
    QSet<int> taken;
    for (int n = m_random.between(1, 5); n > 0; --n) {
        LineDraft l;
        l.goods = pickGoods(m_random.chance(0.15) ? Finished : AnyTraded);
        // A repeated goods item is skipped, so an order can have fewer lines than drawn, but never
        // none, since the first draw is always taken.
        if (taken.contains(l.goods))
            continue;
        taken.insert(l.goods);
        l.quantity = std::max(1.0, std::round(m_random.between(2.0, 20.0) * (m_goods[l.goods].basePrice > 500 ? 0.2 : 1.0)));
        l.price = m_goods[l.goods].prices[1];
        // One line in five gets 95 percent.
        l.percent = m_random.chance(0.2) ? 95 : 100;
        order.lines << l;
    }
    JetInsert header("XSDDZB");
    header.date("JHRQ", order.due).text("JHDD", m_customers[order.partner].address)
        .integer("KHID", m_customers[order.partner].id).text("YWY", salesperson()).yesNo("ZT", false);
    order.id = writeDocument("XSDDZB", "XSDD", "XD", day, header, order.lines, nullptr);
    if (!m_random.chance(0.05))
        m_salesOrders << order;
}

// Fills a pending order when one is given; otherwise drafts 1 to 6 lines from stock, about 30% of
// them shop sales at retail price.
void DemoBusiness::salesInvoice(QDate day, const PendingOrder *order)
{
    // Only invoices that fill no order can be shop sales, so filled orders always ship from the
    // main warehouse.
    const bool shop = !order && m_random.chance(0.3);
    const int ck = m_warehouses[shop ? 1 : 0];
    const int partner = order ? order->partner : m_random.popular(int(m_customers.size()));
    QList<LineDraft> lines;
    if (order) {
        for (LineDraft l : order->lines) {
            // Delivery is capped at the whole units on hand; lines with less than 1 are dropped,
            // and the rest of the order is not kept.
            l.quantity = std::min(l.quantity, std::floor(stock(ck, l.goods)));
            if (l.quantity < 1)
                continue;
            l.order = order->id;
            lines << l;
        }
    } else {
        lines = pickFromStock(ck, m_random.between(1, 6), AnyTraded, shop ? 4 : 15);
        for (LineDraft &l : lines) {
            l.price = m_goods[l.goods].prices[shop ? 0 : 1];
            l.percent = m_random.chance(0.15) ? m_random.pick(QList<double>{98, 95, 90}) : 100;
        }
    }
    if (lines.isEmpty())
        return;
    for (LineDraft &l : lines) {
        // CBDJ keeps the weighted cost at the time of sale; issuing stock leaves the cost
        // unchanged.
        l.cost = round2(m_goods[l.goods].cost);
        stock(ck, l.goods) -= l.quantity;
    }
    // Shop sales are always cash, paid into the cash account.
    const bool onAccount = !shop && m_random.chance(0.65);
    const int account = cashAccount(!shop && m_random.chance(0.5));
    JetInsert header("XSKDZB");
    header.integer("KHID", m_customers[partner].id).integer("XSLX", onAccount ? 2 : 1).integer("CKID", ck)
        .integer("FPLX", shop ? 1 : m_random.between(1, 3));
    if (!onAccount)
        header.integer("SFKFSID", methodFor(account)).integer("ZHID", account);
    // Credit terms are drawn from 15, 30 or 60 days, with 30 twice as likely.
    header.text("PH", QString()).text("YWY", salesperson()).text("JHDD", m_customers[partner].address)
        .integer("SKQX", onAccount ? m_random.pick(QList<int>{15, 30, 30, 60}) : 0);
    const int id = writeDocument("XSKDZB", "XSKD", "XD", day, header, lines, [&](JetInsert &line) { line.integer("CKID", ck); });
    if (onAccount) {
        double total = 0;
        for (const LineDraft &l : lines)
            total += l.amount();
        m_receivable << OpenAmount{m_customers[partner].id, id, round2(total), day};
    }
}

void DemoBusiness::salesReturn(QDate day)
{
    // Returned goods come back at their current cost, so receive() leaves the weighted cost
    // unchanged; the line's DJ is the wholesale price.
    const int ck = m_warehouses[0];
    QList<LineDraft> lines;
    for (int n = m_random.between(1, 2); n > 0; --n) {
        LineDraft l;
        l.goods = pickGoods(AnyTraded);
        l.quantity = double(m_random.between(1, 3));
        l.price = m_goods[l.goods].prices[1];
        l.cost = round2(m_goods[l.goods].cost);
        // With at most two draws, comparing with the first line is enough to avoid a duplicate.
        if (!lines.isEmpty() && lines[0].goods == l.goods)
            continue;
        lines << l;
    }
    for (const LineDraft &l : lines)
        receive(ck, l.goods, l.quantity, l.cost);
    // Refunds go through the cash account.
    const int account = cashAccount(false);
    JetInsert header("XSTHZB");
    header.integer("KHID", m_customers[m_random.popular(int(m_customers.size()))].id).integer("CKID", ck)
        .integer("THLX", m_random.chance(0.7) ? 1 : 2).integer("SFKFSID", methodFor(account)).integer("ZHID", account)
        .text("PH", QString()).text("YWY", salesperson());
    writeDocument("XSTHZB", "XSTH", "XT", day, header, lines, [&](JetInsert &line) { line.integer("CKID", ck); });
}

// Collects from the customer of a random receivable.
void DemoBusiness::customerReceipt(QDate day)
{
    if (m_receivable.isEmpty())
        return;
    const int customer = m_receivable[m_random.between(0, int(m_receivable.size()) - 1)].partner;
    // One receipt in twenty is an advance: it has no lines, FKLX 2, and the whole amount left
    // unallocated in JEB.
    const bool advance = m_random.chance(0.05);
    const int account = cashAccount(m_random.chance(0.8));
    QList<std::pair<int, double>> collected;
    double total = 0;
    if (advance) {
        total = round2(m_random.between(1000.0, 10000.0));
    } else {
        // Settles up to five of that customer's items that are at least seven days old, 85% of
        // them in full.
        for (int i = 0; i < m_receivable.size() && collected.size() < 5;) {
            OpenAmount &open = m_receivable[i];
            if (open.partner != customer || open.since > day.addDays(-7)) {
                ++i;
                continue;
            }
            const double amount = m_random.chance(0.85) ? open.left : round2(open.left * m_random.between(0.3, 0.9));
            collected << std::pair{open.document, amount};
            total += amount;
            open.left = round2(open.left - amount);
            if (open.left <= 0.004)
                m_receivable.removeAt(i);
            else
                ++i;
        }
    }
    if (total <= 0)
        return;
    double allocated = 0;
    for (const auto &c : collected)
        allocated += c.second;
    const int id = nextId("XSSKZB");
    JetInsert header("XSSKZB");
    header.integer("ID", id).text("DJBH", nextNumber("XSSKZB", "XS", day)).date("RQ", day).integer("KHID", customer)
        .integer("FKLX", advance ? 2 : 1).integer("SFKFSID", methodFor(account)).integer("ZHID", account)
        .text("PH", digits(m_random, 8)).yesNo("SYJY", false).money("JE", round2(total)).money("JEA", 0)
        .money("JEB", round2(total - allocated)).text("BZ", QString()).text("CZY", operatorName());
    write(header);
    ++m_counts.rowsPerTable[QStringLiteral("XSSKZB")];
    int hh = 0;
    for (const auto &c : collected) {
        write(JetInsert("XSSK").integer("ZBID", id).integer("HH", ++hh).date("RQ", day).integer("DDID", c.first).money("JE", c.second));
        ++m_counts.documentLines;
        ++m_counts.rowsPerTable[QStringLiteral("XSSK")];
    }
    endDocument();
}

// ---------------------------------------------------------------- stock documents

void DemoBusiness::requisition(QDate day, bool giveBack)
{
    // Material requisitions and their returns always use the raw-material warehouse.
    const int ck = m_warehouses[2];
    QList<LineDraft> lines;
    if (giveBack) {
        for (int n = m_random.between(1, 2); n > 0; --n) {
            LineDraft l;
            l.goods = pickGoods(Materials);
            // Returned material is drafted freely rather than from stock, and receive() puts it
            // back at the current cost.
            l.quantity = double(m_random.between(1, 10));
            if (!lines.isEmpty() && lines[0].goods == l.goods)
                continue;
            lines << l;
        }
    } else {
        // Issues draw only on materials on hand, up to 60 per line.
        lines = pickFromStock(ck, m_random.between(1, 5), Materials, 60);
    }
    if (lines.isEmpty())
        return;
    for (LineDraft &l : lines) {
        l.price = round2(m_goods[l.goods].cost);
        if (giveBack)
            receive(ck, l.goods, l.quantity, l.price);
        else
            stock(ck, l.goods) -= l.quantity;
    }
    JetInsert header(giveBack ? "TLZB" : "LLZB");
    header.integer("CKID", ck).text("JSR", m_random.pick(m_staff));
    writeDocument(giveBack ? "TLZB" : "LLZB", giveBack ? "TL" : "LL", giveBack ? "TL" : "LL", day, header, lines,
                  [&](JetInsert &line) { line.integer("CKID", ck); });
}

void DemoBusiness::finishedGoods(QDate day)
{
    const int ck = m_warehouses[0];
    QList<LineDraft> lines;
    for (int n = m_random.between(1, 3); n > 0; --n) {
        LineDraft l;
        l.goods = pickGoods(Finished);
        l.quantity = double(m_random.between(5, 40));
        // Finished goods enter at 90% to 105% of the base price, which moves their weighted cost
        // through receive().
        l.price = round2(m_goods[l.goods].basePrice * m_random.between(0.9, 1.05));
        if (!lines.isEmpty() && lines[0].goods == l.goods)
            continue;
        lines << l;
    }
    for (const LineDraft &l : lines)
        receive(ck, l.goods, l.quantity, l.price);
    JetInsert header("CPJCZB");
    // The batch number is P, the yyMMdd day, a dash and one digit.
    header.integer("CKID", ck).text("PH", QStringLiteral("P") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("-%1").arg(m_random.between(1, 9)));
    writeDocument("CPJCZB", "CPJC", "CJ", day, header, lines, [&](JetInsert &line) { line.integer("CKID", ck); });
}

void DemoBusiness::stockCount(QDate day, int warehouse)
{
    const int ck = m_warehouses[warehouse];
    QList<LineDraft> lines;
    for (int i = 0; i < m_goods.size(); ++i) {
        // Each goods item with at least 1 on hand has a 4% chance of getting a line.
        if (stock(ck, i) < 1 || !m_random.chance(0.04))
            continue;
        LineDraft l;
        l.goods = i;
        l.quantity = double(m_random.chance(0.6) ? -m_random.between(1, 3) : m_random.between(1, 2));
        // A loss never exceeds the whole units on hand: 2.0 on hand and a loss of 3 give −2.
        l.quantity = std::max(l.quantity, -std::floor(stock(ck, i)));
        l.price = round2(m_goods[i].cost);
        lines << l;
        // Count differences change stock only; the cost stays as it is.
        stock(ck, i) += l.quantity;
    }
    if (lines.isEmpty())
        return;
    JetInsert header("KCPDZB");
    header.integer("CKID", ck);
    writeDocument("KCPDZB", "KCPD", "CP", day, header, lines, [&](JetInsert &line) { line.integer("CKID", ck); });
}

// Revalues 2 to 5 goods: each line holds the total stock on hand, the old cost as JDJ, and a new
// cost of 90% to 108% of it.
void DemoBusiness::revaluation(QDate day)
{
    QList<LineDraft> lines;
    for (int n = m_random.between(2, 5); n > 0; --n) {
        LineDraft l;
        l.goods = pickGoods(AnyTraded);
        double onHand = 0;
        for (int w : m_warehouses)
            onHand += std::max(0.0, stock(w, l.goods));
        bool seen = false;
        for (const LineDraft &d : lines)
            seen = seen || d.goods == l.goods;
        // Goods with less than 1 on hand across all warehouses, or already on a line, are skipped.
        if (onHand < 1 || seen)
            continue;
        Goods &g = m_goods[l.goods];
        l.quantity = onHand;
        l.oldPrice = round2(g.cost);
        l.price = round2(g.cost * m_random.between(0.9, 1.08));
        // The new price becomes the goods item's cost at once, so later sales record it as CBDJ.
        g.cost = l.price;
        lines << l;
    }
    if (lines.isEmpty())
        return;
    // The header carries only the common columns that writeDocument() adds.
    writeDocument("CHTJZB", "CHTJ", "TJ", day, JetInsert("CHTJZB"), lines, nullptr);
}

void DemoBusiness::transfer(QDate day)
{
    const int from = m_warehouses[0], to = m_warehouses[1];
    QList<LineDraft> lines = pickFromStock(from, m_random.between(1, 6), AnyTraded, 20);
    if (lines.isEmpty())
        return;
    for (LineDraft &l : lines) {
        // Transfers run from the main warehouse to the shop at cost, so total stock and cost are
        // unchanged.
        l.price = round2(m_goods[l.goods].cost);
        stock(from, l.goods) -= l.quantity;
        stock(to, l.goods) += l.quantity;
    }
    JetInsert header("CKDBZB");
    header.integer("DCCID", from).integer("DRCID", to);
    writeDocument("CKDBZB", "CKDB", "DB", day, header, lines,
                  [&](JetInsert &line) { line.integer("DCCID", from).integer("DRCID", to); });
}

void DemoBusiness::otherStockChange(QDate day)
{
    // The types take turns, so that lent goods (and their returns) are always among them.
    const int type = int(m_counts.rowsPerTable.value(QStringLiteral("QTKCBDZB")) % m_stockChangeTypes.size());
    // Position 3 is the only inbound type; its goods are drafted freely and received at cost.
    const bool inbound = type == 3;
    const int crlx = inbound ? 2 : 1;
    const int ck = m_warehouses[0];
    QList<LineDraft> lines;
    if (inbound) {
        LineDraft l;
        l.goods = pickGoods(AnyTraded);
        l.quantity = double(m_random.between(1, 10));
        lines << l;
    } else {
        lines = pickFromStock(ck, m_random.between(1, 3), AnyTraded, 5);
    }
    if (lines.isEmpty())
        return;
    for (LineDraft &l : lines) {
        l.price = round2(m_goods[l.goods].cost);
        if (inbound)
            receive(ck, l.goods, l.quantity, l.price);
        else
            stock(ck, l.goods) -= l.quantity;
    }
    static const QList<QString> notes = {QStringLiteral("客户促销赠品"), QStringLiteral("借给展会样品"),
                                         QStringLiteral("运输破损"), QStringLiteral("供应商补货")};
    JetInsert header("QTKCBDZB");
    // notes is indexed by type, like m_stockChangeTypes.
    header.integer("CKID", ck).integer("QTKCBDLXID", m_stockChangeTypes[type]).integer("CRLX", crlx).text("XGXX", notes[type]);
    const int id = writeDocument("QTKCBDZB", "QTKCBD", "QB", day, header, lines,
                                 [&](JetInsert &line) { line.integer("CKID", ck).integer("CRLX", crlx); });
    if (type == 1) // lent goods come back later
        for (const LineDraft &l : lines)
            m_lent << Lent{id, l.goods, l.quantity, l.price, day.addDays(m_random.between(5, 30))};
}

// Writes THGC rows directly, one per lent goods item now due, and updates that item's line in the
// changed document.
void DemoBusiness::returnLentGoods(QDate day)
{
    for (int i = 0; i < m_lent.size();) {
        // Items not yet due stay; taken items are removed, so the index advances only past the
        // ones that stay.
        if (m_lent[i].due > day) {
            ++i;
            continue;
        }
        const Lent lent = m_lent.takeAt(i);
        // 80% of loans come back whole, the rest half, rounded down but at least 1: 5 lent gives 2
        // back.
        const double back = m_random.chance(0.8) ? lent.quantity : std::max(1.0, std::floor(lent.quantity / 2));
        // HH counts the returns of one lent document; m_daySequence holds it under a key built
        // from THGC# and the document ID, unlike the table-and-day keys of document numbers.
        const int hh = ++m_daySequence[QStringLiteral("THGC#%1").arg(lent.document)];
        write(JetInsert("THGC").integer("ZBID", lent.document).integer("HH", hh).date("RQ", day)
                  .integer("HPID", m_goods[lent.goods].id).number("SL", back).number("DJ", lent.price));
        ++m_counts.documentLines;
        ++m_counts.rowsPerTable[QStringLiteral("THGC")];
        // The changed line remembers how much has come back.
        m_writer.execute(QStringLiteral("update QTKCBD set THSL = %1 where ZBID = %2 and HPID = %3")
                             .arg(back).arg(lent.document).arg(m_goods[lent.goods].id));
        ++m_counts.statements;
        // The returned goods re-enter the main warehouse at the price they left at, and each
        // return counts as one document.
        receive(m_warehouses[0], lent.goods, back, lent.price);
        endDocument();
    }
}

// ---------------------------------------------------------------- cash documents

void DemoBusiness::cashDocument(QDate day, bool income)
{
    // Expense and income documents are written by hand, with 1 to 3 lines on random categories;
    // the header's JE is the rounded sum of the lines.
    const QList<int> &categories = income ? m_incomeCategories : m_expenseCategories;
    const auto &summaries = income ? m_incomeSummaries : m_expenseSummaries;
    const char *headerTable = income ? "QTSRZB" : "FYKZZB";
    const char *lineTable = income ? "QTSR" : "FYKZ";
    const int account = cashAccount(m_random.chance(0.5));
    const int id = nextId(headerTable);
    struct Line { int category; QString summary; double amount; };
    QList<Line> lines;
    double total = 0;
    for (int n = m_random.between(1, 3); n > 0; --n) {
        // c indexes both categories and summaries, which writeMasterData() filled in step.
        const int c = m_random.between(0, int(categories.size()) - 1);
        // Income lines range from 50 to 2000 and expense lines from 50 to 3000.
        const double amount = round2(m_random.between(50.0, income ? 2000.0 : 3000.0));
        lines << Line{categories[c], m_random.pick(summaries[c]), amount};
        total += amount;
    }
    JetInsert header(headerTable);
    header.integer("ID", id).text("DJBH", nextNumber(headerTable, income ? "SR" : "KZ", day)).date("RQ", day)
        .integer("SFKFSID", methodFor(account)).integer("ZHID", account).text("PH", QString())
        .text("JSR", m_random.pick(m_staff)).money("JE", round2(total)).text("BZ", QString()).text("CZY", operatorName());
    write(header);
    ++m_counts.rowsPerTable[QLatin1String(headerTable)];
    int hh = 0;
    for (const Line &l : lines) {
        write(JetInsert(lineTable).integer("ZBID", id).integer("HH", ++hh).date("RQ", day).integer("SRZCLBID", l.category)
                  .text("ZY", l.summary).money("JE", l.amount));
        ++m_counts.documentLines;
        ++m_counts.rowsPerTable[QLatin1String(lineTable)];
    }
    endDocument();
}

void DemoBusiness::accountTransfer(QDate day)
{
    // 60% are deposits from cash into a bank account and the rest withdrawals the other way; each
    // is one row, counted as a document.
    const bool deposit = m_random.chance(0.6);
    const int cash = m_accounts[0], bankAccount = cashAccount(true);
    write(JetInsert("YHCKQK").integer("ID", nextId("YHCKQK")).date("RQ", day).text("JSR", m_random.pick(m_staff))
              .integer("ZCZHID", deposit ? cash : bankAccount).integer("ZRZHID", deposit ? bankAccount : cash)
              .text("PH", digits(m_random, 8)).money("JE", round2(m_random.between(2000.0, 30000.0)))
              .text("BZ", deposit ? QStringLiteral("现金存行") : QStringLiteral("提取备用金")).text("CZY", operatorName()));
    ++m_counts.rowsPerTable[QStringLiteral("YHCKQK")];
    endDocument();
}

} // namespace jxc::admin
