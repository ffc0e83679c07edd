/*
 * Opens any document read-only from a report row's type name and its ID. Each type name in
 * kTypeNames leads to an opener name, and documentOpeners gives that opener's dataset, form class,
 * query and failure message. openDocument takes one of two paths. A form with no dataset reads its
 * own document through ShowsOneDocument and runs as a dialog. Otherwise the shared dataset is
 * reopened with the query, the ID and an optional ordering, and only then is a TfrmComDj form made
 * and shown in mode "V" without navigation. The history viewers at the end skip the type name and
 * call an opener by its name.
 */
#include "documents/ViewDocument.h"

#include "app/AppTitle.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "documents/TfrmComDj.h"
#include "schema/Datasets.h"
#include "widgets/BusyCursor.h"
#include "widgets/MessageBox.h"

#include <memory>

namespace jxc::documents {

namespace {

// Every UTF-8 literal, Chinese text and table name goes through this, so the tables can hold plain
// char pointers.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The history views read the lines of one invoice, order or receipt.
const char *const kInvoiceReceipts = "select Z.DJBH, Z.RQ, Z.JE as ZJE, M.JE as BCJE from XSSKZB Z,XSSK M where Z.ID=M.ZBID and M.JE <> 0 and M.DDID = ";
// The JE column is worked out per line: SL 10, DJ 5 and NSL 90 give 10 * 5 * 0.9 = 45. Its opener
// row sets ordered to false, so nothing is added after the ID.
const char *const kOrderDeliveries = "select Z.DJBH, Z.RQ, H.BH, H.PM, H.DW, M.SL, M.DJ, M.NSL, M.SL * M.DJ * (M.NSL / 100) as JE from XSKDZB Z, XSKD M, HP H where Z.ID = M.ZBID and M.HPID = H.ID and M.DDID = ";
const char *const kReceiptPayments = "select Z.DJBH, Z.RQ, Z.JE as ZJE, M.JE as BCJE from CGFKZB Z, CGFK M where Z.ID=M.ZBID and M.JE <> 0 and M.DDID = ";

// Type names of report rows and the opener each selects.
struct TypeName {
    // Compared against the UTF-8 type name that openerForType is given.
    const char *typeName;
    // Must equal the name of a row in documentOpeners; each name used here is in that table.
    const char *opener;
};
// Several type names share one opener; "现金销售" and "挂帐销售" both open the sales invoice. The order
// deliveries opener has no type name, so only ViewOrderDeliveries reaches it.
const TypeName kTypeNames[] = {
    {"销售订单", "sales order"},
    {"销售开单", "sales invoice"}, {"现金销售", "sales invoice"}, {"挂帐销售", "sales invoice"},
    {"销售退货", "sales return"},
    {"销售收款", "sales receipt"},
    {"销售收款过程", "receipts of one sales invoice"},
    {"采购订单", "purchase order"},
    {"采购收货", "purchase receipt"}, {"现金采购", "purchase receipt"}, {"挂帐采购", "purchase receipt"},
    {"采购退货", "purchase return"},
    {"采购付款", "purchase payment"},
    {"采购付款过程", "payments of one purchase receipt"},
    {"领料", "material requisition"},
    {"退料", "material return"},
    {"产品进仓", "product receipt"},
    {"库存盘点", "stock count"},
    {"仓库调拨", "warehouse transfer"}, {"仓库调入", "warehouse transfer"}, {"仓库调出", "warehouse transfer"},
    {"库存变动", "other stock change"}, {"其它库存变动-减少", "other stock change"},
    {"其它库存变动-增加", "other stock change"},
    {"退还过程", "return process"}, {"其它库存变动-退还增加", "return process"},
    {"其它库存变动-退还减少", "return process"},
    {"费用开支", "expense"},
    {"其它收入", "other income"},
    {"帐户转入", "bank deposit or withdrawal"}, {"帐户转出", "bank deposit or withdrawal"},
};

// A linear search by name. The returned pointer stays valid because the table is a function-local
// static.
const DocumentOpener *openerNamed(const QString &name)
{
    for (const DocumentOpener &o : documentOpeners())
        if (o.name == name)
            return &o;
    return nullptr;
}

void cannotOpen(QWidget *parent)
{
    MessageBox::warning(parent, u("不能打开此单据。"), u("操作失败"));
}

// The message box without icon whose caption is the program's title.
void plainMessage(QWidget *parent, const QString &text)
{
    // Used when the dataset query fails; it shows the opener's own message instead of the generic
    // refusal.
    MessageBox::show(parent, {app::applicationTitle(), text, MessageBox::NoIcon, MessageBox::Ok});
}

// An ID of 0 or below, or an unknown name, gets the refusal without building anything;
// openDocument can still refuse later.
void openNamed(data::TData &data, QWidget *parent, const char *opener, qint64 id)
{
    if (const DocumentOpener *o = openerNamed(QString::fromLatin1(opener)); o && id > 0)
        openDocument(data, parent, *o, id);
    else
        cannotOpen(parent);
}

} // namespace

// Built on the first call and kept for the program's life. A row with an empty dataSet, the bank
// one, goes down the ShowsOneDocument path. "other stock change" and "return process" share the
// Qtkcbdzb dataset but show different forms.
const std::vector<DocumentOpener> &documentOpeners()
{
    // clang-format off
    static const std::vector<DocumentOpener> table = {
        {u("sales order"), u("Xsddzb"), u("TfrmXsdd"), {}, u("要查看销售订单，请在“销售订单”状态下查询")},
        {u("sales invoice"), u("Xskdzb"), u("TfrmXskd"), {}, u("要查看销售单，请在“销售开单”状态下查询")},
        {u("sales return"), u("Xsthzb"), u("TfrmXSth"), {}, u("要查看退货单，请在“销售退货”状态下查询")},
        {u("sales receipt"), u("Xsskzb"), u("TfrmXssk"), {}, u("要查看收款单，请在“销售收款”状态下查询")},
        {u("receipts of one sales invoice"), u("XsSkgc"), u("TfrmXsSkgc"), u(kInvoiceReceipts), u("要查看销售收款单，请在“销售收款”状态下查询")},
        {u("deliveries of one sales order"), u("XsThgc"), u("TfrmXsThgc"), u(kOrderDeliveries), u("要查看销售销售提货单，请在“销售提货”状态下查询"), false},
        {u("purchase order"), u("Cgddzb"), u("TfrmCgdd"), {}, u("要查看采购订单，请在“采购订单”状态下查询")},
        {u("purchase receipt"), u("Cgshzb"), u("TfrmCgsh"), {}, u("要查看采购收货单，请在“采购收货开单”状态下查询")},
        {u("purchase return"), u("Cgthzb"), u("TfrmCgth"), {}, u("要查看采购单，请在“采购收货”状态下查询")},
        {u("purchase payment"), u("Cgfkzb"), u("TfrmCgfk"), {}, u("要查看采购付款单，请在“采购付款”状态下查询")},
        {u("payments of one purchase receipt"), u("CgFkgc"), u("TfrmCgFkgc"), u(kReceiptPayments), u("要查看采购付款单，请在“采购付款”状态下查询")},
        {u("material requisition"), u("Llzb"), u("TfrmLl"), {}, u("要查看领料单，请在“领料”状态下查询")},
        {u("material return"), u("Tlzb"), u("TfrmTl"), {}, u("要查看退料单，请在“退料”状态下查询")},
        {u("product receipt"), u("Cpjczb"), u("TfrmCpjc"), {}, u("要查看产品进仓单，请在“产品进仓开单”状态下查询")},
        {u("stock count"), u("Kcpdzb"), u("TfrmKcpd"), {}, u("要查看库存盘点单，请在“库存盘点”状态下查询")},
        {u("warehouse transfer"), u("Ckdbzb"), u("TfrmCkdb"), {}, u("要查看仓库调拨单，请在“仓库调拨”状态下查询")},
        {u("other stock change"), u("Qtkcbdzb"), u("TfrmQtkcbd"), {}, u("要查看库存变动单，请在“库存变动”状态下查询")},
        {u("return process"), u("Qtkcbdzb"), u("TfrmThgc"), {}, u("要查看退还过程单，请在“退还过程”状态下查询")},
        {u("expense"), u("Fykzzb"), u("TfrmFykz"), {}, u("要查看费用开支单，请在“费用开支”状态下查询")},
        {u("other income"), u("Qtsrzb"), u("TfrmQtsr"), {}, u("要查看其它收入单，请在“其它收入”状态下查询")},
        {u("bank deposit or withdrawal"), {}, u("TfrmYhckqkCk"), {}, {}},
    };
    // clang-format on
    return table;
}

// Gives nullptr for an unknown type name, so ViewDocument refuses it.
const DocumentOpener *openerForType(const QString &typeName)
{
    for (const TypeName &t : kTypeNames)
        if (typeName == u(t.typeName))
            return openerNamed(QString::fromLatin1(t.opener));
    return nullptr;
}

// Listed in table order, so many names can stand for one opener.
QStringList documentTypeNames()
{
    QStringList names;
    for (const TypeName &t : kTypeNames)
        names << u(t.typeName);
    return names;
}

bool openDocument(data::TData &data, QWidget *parent, const DocumentOpener &opener, qint64 id)
{
    app::FormRegistry &registry = app::FormRegistry::instance();
    // Checked first, so an unregistered form is refused before the shared dataset is touched.
    if (!registry.contains(opener.formClass)) {
        cannotOpen(parent);
        return false;
    }
    app::FormContext context;
    context.parent = parent;
    context.data = &data;
    if (opener.dataSet.isEmpty()) {
        // The unique_ptr owns the form and deletes it when the dialog returns or when the casts
        // fail.
        std::unique_ptr<QWidget> form(registry.create(opener.formClass, context));
        auto *reader = dynamic_cast<ShowsOneDocument *>(form.get());
        auto *dialog = qobject_cast<QDialog *>(form.get());
        // The form must be both a self-reading document and a QDialog, or nothing is shown.
        if (!reader || !dialog) {
            cannotOpen(parent);
            return false;
        }
        reader->setDocumentID(id);
        dialog->exec();
        return true;
    }
    {
        // Its block ends before the form is made, so the busy cursor is gone while the form runs.
        BusyCursor busy;
        // The opener's own query comes first, then the dataset's by-ID query. For the sales
        // invoice receipts with ID 42 this gives "... M.DDID = 42 order by Z.DJBH".
        QString sql = opener.query;
        if (sql.isEmpty())
            if (const schema::Dataset *d = schema::datasetByName(opener.dataSet))
                sql = d->byIdQuery;
        sql += QString::number(id);
        if (opener.ordered)
            sql += QStringLiteral(" order by Z.DJBH");
        // Any exception from the lookup or the open counts as failure and shows the opener's
        // message.
        try {
            data::DataSet &header = data.dataSet(opener.dataSet);
            // The dataset is closed before its text changes, so the open runs the new query.
            header.close();
            header.setCommandText(sql);
            header.open();
        } catch (...) {
            plainMessage(parent, opener.message);
            return false;
        }
    }
    // The form is made only after the dataset opened without error.
    std::unique_ptr<QWidget> form(registry.create(opener.formClass, context));
    auto *entry = qobject_cast<TfrmComDj *>(form.get());
    if (!entry) {
        cannotOpen(parent);
        return false;
    }
    // Both are set before exec, so the form starts in view mode and without navigation.
    entry->EditMode = QStringLiteral("V");
    entry->NoNavigate = true;
    entry->exec();
    return true;
}

void ViewDocument(data::TData &data, QWidget *parent, const QString &typeName, const QVariant &id)
{
    // An empty type name or a key of 0 or below is refused before any lookup.
    const qint64 key = data::VarToIntDef(id);
    const DocumentOpener *opener = typeName.isEmpty() || key <= 0 ? nullptr : openerForType(typeName);
    if (!opener) {
        cannotOpen(parent);
        return;
    }
    openDocument(data, parent, *opener, key);
}

// The history actions use these three; each opener is looked up by its name, not by a type name.
void ViewInvoiceReceipts(data::TData &data, QWidget *parent, qint64 invoiceId)
{
    openNamed(data, parent, "receipts of one sales invoice", invoiceId);
}

void ViewOrderDeliveries(data::TData &data, QWidget *parent, qint64 orderId)
{
    openNamed(data, parent, "deliveries of one sales order", orderId);
}

void ViewReceiptPayments(data::TData &data, QWidget *parent, qint64 receiptId)
{
    openNamed(data, parent, "payments of one purchase receipt", receiptId);
}

} // namespace jxc::documents
