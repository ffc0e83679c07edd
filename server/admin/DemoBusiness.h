#pragma once
// A plausible small trading and manufacturing business, written as Jet INSERT
// statements: master data, opening stock and prices, then every kind of
// document day by day over the chosen years. Stock, costs and open amounts are
// followed while generating, so that nothing is sold that is not in stock and
// receipts and payments settle real invoices and receipts.

#include "server/admin/DemoRandom.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <cmath>
#include <functional>

namespace jxc::admin {

class JetInsert;

struct DemoOptions {
    int years = 2;
    double scale = 1.0;   // multiplies documents (linearly) and master data (less than linearly)
    QDate until;          // last day of documents
    quint64 seed = 20240315;
    int goods = 0;        // goods items; 0: from the scale
    int customers = 0;    // customers; 0: from the scale
};

// Where the statements go. documentDone() marks a point where a transaction may end.
class DemoWriter {
public:
    virtual ~DemoWriter() = default;
    virtual void execute(const QString &jetSql) = 0;
    virtual void documentDone() {}
    virtual void dayDone(QDate) {}
};

struct DemoCounts {
    qint64 statements = 0;
    qint64 documents = 0;
    qint64 documentLines = 0;
    QMap<QString, qint64> rowsPerTable;
};

class DemoBusiness {
public:
    DemoBusiness(DemoOptions options, DemoWriter &writer);
    ~DemoBusiness();

    void run();
    const DemoCounts &counts() const { return m_counts; }
    QDate firstDay() const;
    QDate lastDay() const { return m_options.until; }

private:
    struct Goods;
    struct Partner;
    struct OpenAmount;
    struct LineDraft;
    struct Lent;
    struct PendingOrder;

    // master data
    void writeMasterData();
    void writeGoods();
    void writeStaff();

    // one day of business
    void writeDay(QDate day);
    void purchaseOrder(QDate day);
    void purchaseReceipt(QDate day, const PendingOrder *order);
    void purchaseReturn(QDate day);
    void supplierPayment(QDate day);
    void salesOrder(QDate day);
    void salesInvoice(QDate day, const PendingOrder *order);
    void salesReturn(QDate day);
    void customerReceipt(QDate day);
    void requisition(QDate day, bool giveBack);
    void finishedGoods(QDate day);
    void stockCount(QDate day, int warehouse);
    void revaluation(QDate day);
    void transfer(QDate day);
    void otherStockChange(QDate day);
    void returnLentGoods(QDate day);
    void cashDocument(QDate day, bool income);
    void accountTransfer(QDate day);

    // writing
    void write(const JetInsert &insert);
    int nextId(const char *table);
    QString nextNumber(const char *table, const char *prefix, QDate day);
    int writeDocument(const char *headerTable, const char *lineTable, const char *prefix, QDate day,
                      JetInsert header, const QList<LineDraft> &lines,
                      const std::function<void(JetInsert &)> &lineColumns);
    void endDocument();

    // following stock and costs
    double &stock(int warehouse, int goods);
    void receive(int warehouse, int goods, double quantity, double price);
    QList<LineDraft> pickFromStock(int warehouse, int lines, int lineTypeFilter, double maxQuantity);
    int pickGoods(int lineTypeFilter);
    double purchasePrice(const Goods &goods);
    double restockQuantity(int warehouse, int goods);
    QString salesperson();
    QString operatorName();
    int cashAccount(bool bank);
    int methodFor(int account);

    DemoOptions m_options;
    DemoWriter &m_writer;
    DemoRandom m_random;
    DemoCounts m_counts;

    QList<Goods> m_goods;
    QList<Partner> m_customers, m_suppliers;
    QList<QString> m_salespeople, m_staff, m_operators;
    QList<int> m_warehouses;        // ID of 总仓, 门市仓, 原料仓
    QList<int> m_accounts;          // ID of 现金, bank accounts
    QList<int> m_methods;           // SFKFS IDs, parallel to their default accounts
    QList<int> m_methodAccounts;
    QList<int> m_expenseCategories, m_incomeCategories;
    QList<QList<QString>> m_expenseSummaries, m_incomeSummaries;
    QList<int> m_stockChangeTypes;  // QTKCBDLX IDs: 0 gift out, 1 lend out, 2 scrap out, 3 other in
    QHash<qint64, double> m_stock;
    QHash<QString, int> m_lastId;
    QHash<QString, int> m_daySequence;
    QList<OpenAmount> m_receivable, m_payable;
    QList<Lent> m_lent;
    QList<PendingOrder> m_salesOrders, m_purchaseOrders;
};

} // namespace jxc::admin
