/*
 * Resolves a document's customer or supplier from its typed code, opens the party's lookup, and
 * reads salesperson names and customer details. Each Party row is built once in a static and names
 * the table, the ID, code and name fields, and the lookup class that the other functions use.
 * resolvePartyCode queries the party's table by BH and writes ID and name into the header, putting
 * the header into edit first when needed.
 */
#include "documents/PartyLookup.h"

#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "documents/DocumentTools.h"
#include "masters/TfrmKhXx.h"

namespace jxc::documents {

namespace {

// Reads the literal as UTF-8 so the Chinese captions come through intact.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

const Party &customerParty()
{
    // Built on the first call; every later call returns the same object.
    static const Party p{u("KH"), u("KHID"), u("aKHBH"), u("aKHMC"), u("TfrmKhHelp"), u("btnKhHelp"), u("选择客户")};
    return p;
}

const Party &supplierParty()
{
    static const Party p{u("GYS"), u("GYSID"), u("aGYSBH"), u("aGYSMC"), u("TfrmGysHelp"), u("btnGysHelp"),
                         u("选择供应商")};
    return p;
}

bool resolvePartyCode(data::TData &data, data::DataSet &header, const Party &party)
{
    const QString code = header.fieldByName(party.codeField).asString();
    // An empty code reports false without querying.
    if (code.isEmpty())
        return false;
    QVariant id, name;
    {
        // Read first, then write: each write runs the form's change handlers.
        data::DataSet &tmp = data.AcquireScratchDataSet();
        data::ScratchUse use(tmp);
        tmp.setCommandText(QStringLiteral("select ID, MC from ") + party.table + QStringLiteral(" where BH = ")
                           + data::QuotedStr(code));
        tmp.open();
        // With no party of that code, the header is left untouched.
        if (tmp.isEmpty())
            return false;
        id = tmp.value(QStringLiteral("ID"));
        name = tmp.value(QStringLiteral("MC"));
    }
    // Calls edit only when the header is neither editing nor inserting, so a pending insert stays
    // an insert.
    if (header.state() != data::DataSetState::Edit && header.state() != data::DataSetState::Insert)
        header.edit();
    header.fieldByName(party.idField).setValue(id);
    header.fieldByName(party.nameField).setValue(name);
    return true;
}

bool choosePartyInLookup(data::TData &data, QWidget *owner, const QString &dataFolder, data::DataSet &header,
                         const Party &party)
{
    // The lookup matches its BH column against the header's code field, seeded with the code
    // currently typed.
    return tools::ChooseInLookup(party.lookupClass, owner, data, dataFolder, header, party.codeField,
                                 QStringLiteral("BH"), header.fieldByName(party.codeField).asString());
}

QString salespersonName(data::TData &data, const QString &typed)
{
    // An empty typed code returns an empty name without querying.
    if (typed.isEmpty())
        return QString();
    return data.QueryValue(QStringLiteral("select XM from YG where BH = ") + data::QuotedStr(typed)).toString();
}

void showCustomerDetails(data::TData &data, QWidget *parent, qint64 customerId)
{
    // A modal dialog on the stack; ID is set before exec so the dialog shows that customer.
    masters::TfrmKhXx details(&data, parent);
    details.ID = customerId;
    details.exec();
}

} // namespace jxc::documents
