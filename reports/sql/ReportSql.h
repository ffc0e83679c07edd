#pragma once
// The movement and ledger queries every report reads: pure functions of
// integer keys and dates returning Jet SQL text. They put together every
// document kind that moves stock, money, receivables or payables, each line
// with its direction and sign, so that all reports agree with each other and
// with the balances the server keeps. None touches a dataset.
//
// Dates: an empty QDate as the first date means "from the beginning" where the
// function says so. Keys of 0 (or less, where said) mean "all".

#include <QDate>
#include <QString>

namespace jxc::reports::sql {

// The outer condition of the line queries, made only from an integer key or a
// name written as a quoted literal, never from typed SQL.
class LineCondition {
public:
    LineCondition() = default; // no condition: every line of the range
    // "KHID = 12"
    static LineCondition key(const char *column, qint64 id);
    // "YWY = '...'" with the name's quotes doubled
    static LineCondition name(const char *column, const QString &value);
    // "(YWY is null or YWY = '')": the lines without a salesperson
    static LineCondition emptyName(const char *column);
    QString text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    explicit LineCondition(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

// "#yyyy-mm-dd#"
QString jetDate(const QDate &date);

// Opening stock entered with the goods: H.ID, BH, PM, DW, QCS1, QCJE1.
QString StockOpeningSql(qint64 warehouseId, qint64 goodsId);
// Every stock-moving line: JCLX, CKID, HPID, ZBID, LX, RQ, DJBH, MC1, SL1, DJ1, JE1.
QString StockMovementSql(qint64 warehouseId, qint64 goodsId, const QDate &first, const QDate &last);
// Every money-moving document: LX, ZHID, RQ, ID, DJBH, JEA (in), JEB (out), JYJE.
QString CashLedgerSql(qint64 accountId, const QDate &first, const QDate &last);
// Every document header of the range: LX, RQ, ID, DJBH, MC1, JE, BZ.
QString DocumentJournalSql(const QDate &first, const QDate &last);
QString CustomerDocumentSql(qint64 customerId, const QDate &first, const QDate &last);
QString SupplierDocumentSql(qint64 supplierId, const QDate &first, const QDate &last);
// Expense and other-income headers: LX, ZHMC, RQ, ID, DJBH, SFKFSMC, JEA (income), JEB (expense), BZ.
QString IncomeExpenseDocSql(const QDate &first, const QDate &last);
// Sales lines, expenses and other income: RQ, SL1, DJ, CBDj, FYJE1, SRJE1.
QString ProfitSourceSql(const QDate &first, const QDate &last);
// Purchase and purchase-return lines of the range.
QString PurchaseLineSql(const LineCondition &outer, const QDate &first, const QDate &last);
// Sales and sales-return lines of the range.
QString SalesLineSql(const LineCondition &outer, const QDate &first, const QDate &last);
// LX, RQ, ZBID, DJBH, KHID, JEA (debt grows), JEB (debt falls), JYJE.
QString ReceivableLedgerSql(qint64 customerId, const QDate &first, const QDate &last);
// Open credit invoices with TS (days outstanding, 9999 undated) and JE1 (still open).
QString ReceivableAgeingSql(qint64 customerId, const QDate &reference);
QString PayableLedgerSql(qint64 supplierId, const QDate &first, const QDate &last);
QString PayableAgeingSql(qint64 supplierId, const QDate &reference);
// Expense and other-income lines: LX, RQ, ZBID, DJBH, SRZCLBID, JEA (income), JEB (expense).
QString IncomeExpenseLineSql(qint64 categoryId, const QDate &first, const QDate &last);

} // namespace jxc::reports::sql
