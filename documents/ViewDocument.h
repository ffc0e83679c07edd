#pragma once
// The cross-document viewer: any document opened read-only from its
// document-type name (the LX column of report rows) and its identifier, and
// the single-document openers behind it. Forms are made through the shell's
// form registry by class name; a name whose form is not registered is refused
// like an unknown one.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QWidget;

namespace jxc::data {
class TData;
}

namespace jxc::documents {

// A form that reads its one document itself from the identifier it is given
// (the bank deposit or withdrawal "银行存款/取款").
class ShowsOneDocument {
public:
    virtual ~ShowsOneDocument() = default;
    virtual void setDocumentID(qint64 id) = 0;
};

// One opener: the shared dataset it prepares with its query and the
// identifier, and the form it shows in view mode.
struct DocumentOpener {
    QString name;       // what it opens, for reading the table
    QString dataSet;    // data module dataset; empty: the form reads its document itself
    QString formClass;  // "TfrmXskd"
    QString query;      // completed by the identifier; empty: the dataset's own by-ID query
    QString message;    // shown when the dataset cannot be opened
    bool ordered = true; // " order by Z.DJBH" follows the identifier
};

const std::vector<DocumentOpener> &documentOpeners();
// The opener of a document-type name ("现金销售" -> the sales invoice); nullptr when unknown.
const DocumentOpener *openerForType(const QString &typeName);
// The document-type names the viewer knows.
QStringList documentTypeNames();

// Opens the document read-only; "不能打开此单据。" for an empty type name, an
// identifier not above 0, or a type name without a registered form.
void ViewDocument(data::TData &data, QWidget *parent, const QString &typeName, const QVariant &id);

// The openers the history actions call directly.
void ViewInvoiceReceipts(data::TData &data, QWidget *parent, qint64 invoiceId);   // 收款过程
void ViewOrderDeliveries(data::TData &data, QWidget *parent, qint64 orderId);     // 提货过程
void ViewReceiptPayments(data::TData &data, QWidget *parent, qint64 receiptId);   // 付款过程

// Runs one opener for the identifier; false (after saying why) when nothing opened.
bool openDocument(data::TData &data, QWidget *parent, const DocumentOpener &opener, qint64 id);

} // namespace jxc::documents
