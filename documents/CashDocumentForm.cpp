/*
 * The cash document form: one header booked to an account and lines that name a category of one
 * kind with an amount. It builds on the TfrmComDj base and calls the base's handler first in each
 * override. A new header gets today's date and the current user's name. A staff code typed in JSR
 * is turned into the name. A code typed in a line's aBH is looked up among the categories of this
 * document's kind only; when it is not found there, the category lookup opens.
 */
#include "documents/CashDocumentForm.h"

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "documents/DjHelpers.h"
#include "documents/HeaderRules.h"
#include "documents/LineLookup.h"
#include "documents/PartyLookup.h"
#include "widgets/DBGrid.h"

namespace jxc::documents {

CashDocumentForm::CashDocumentForm(const app::FormContext &context, const CashSettings &settings)
    : TfrmComDj(context, settings.dj), m_cash(settings), m_dataFolder(context.dataFolder)
{
    DBGrid1->setLatinInput(QStringLiteral("aBH"), true);
}

void CashDocumentForm::ZbOnNewRecord(data::DataSet &d)
{
    // The base runs first because it zeroes the numbers and fills remembered text and date
    // defaults; the date and the operator set here then replace whatever the base put in RQ and
    // CZY.
    TfrmComDj::ZbOnNewRecord(d);
    d.fieldByName(QStringLiteral("RQ")).setValue(calendarToday());
    d.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
}

void CashDocumentForm::sZbDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sZbDataChange(source, field);
    // A null field means no single field changed, and changes made while the header is only
    // browsed are left alone.
    if (!field || !isEditing(ZbSet))
        return;
    if (followPaymentFields(data(), *ZbSet, *field))
        return;
    if (named(field, QStringLiteral("JSR"))) {
        const QString name = salespersonName(data(), field->asString());
        // The value is written only when a name was found and it differs from the text, so an
        // unknown code stays as typed.
        if (!name.isEmpty() && name != field->asString())
            field->setValue(name);
    }
}

void CashDocumentForm::sMxDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sMxDataChange(source, field);
    // LineEditing is false while a new line gets its defaults, so filling aBH then starts no
    // lookup.
    if (field && LineEditing && isEditing(MxSet) && named(field, QStringLiteral("aBH")) && !field->asString().isEmpty())
        resolveCategory(field->asString());
}

// A code of the other kind is no category of this document: the lookup opens.
void CashDocumentForm::resolveCategory(const QString &code)
{
    // With income true the condition reads "where SRL and BH = 'code'"; with income false it reads
    // "where not SRL and BH = 'code'".
    const QString sql = QStringLiteral("select ID, MC from SRZCLB where %1SRL and BH = ")
                            .arg(m_cash.income ? QString() : QStringLiteral("not "))
                        + data::QuotedStr(code);
    // A match copies ID and MC into SRZCLBID and aMC; a failed query opens the lookup instead.
    if (!data().QueryToFields(sql, *MxSet, QStringLiteral("SRZCLBID; aMC"), false))
        DBGrid1EditButtonClick();
}

void CashDocumentForm::DBGrid1EditButtonClick()
{
    if (EditMode == QLatin1String("V") || MxSet->isReadOnly())
        return;
    // An empty line list gets a line appended, so the chosen category has a row to go into.
    if (MxSet->isEmpty() && !isEditing(MxSet))
        MxSet->append();
    chooseInLookup(data(), this, m_dataFolder, *MxSet,
                   {QStringLiteral("TfrmSrzclbHelp"), QStringLiteral("aBH"), QStringLiteral("BH"), m_cash.lookupCaption},
                   MxSet->fieldByName(QStringLiteral("aBH")).asString());
}

} // namespace jxc::documents
