#include "documents/CashDocumentForm.h"

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "documents/LineLookup.h"
#include "documents/PartyLookup.h"
#include "widgets/DBGrid.h"

namespace jxc::documents {

namespace {

bool isEditing(const data::DataSet *ds)
{
    return ds && (ds->state() == data::DataSetState::Edit || ds->state() == data::DataSetState::Insert);
}

bool named(const data::Field *field, const char *name)
{
    return field && field->fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

CashDocumentForm::CashDocumentForm(const app::FormContext &context, const CashSettings &settings)
    : TfrmComDj(context, settings.dj), m_cash(settings), m_dataFolder(context.dataFolder)
{
    DBGrid1->setLatinInput(QStringLiteral("aBH"), true);
}

void CashDocumentForm::ZbOnNewRecord(data::DataSet &d)
{
    TfrmComDj::ZbOnNewRecord(d);
    d.fieldByName(QStringLiteral("RQ")).setValue(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
    d.fieldByName(QStringLiteral("CZY")).setValue(app::currentUser().uName);
}

void CashDocumentForm::sZbDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sZbDataChange(source, field);
    if (!field || !isEditing(ZbSet))
        return;
    if (named(field, "SFKFSID")) {
        // The payment method brings its default account, which the user may change.
        if (field->asInteger() != 0)
            data().QueryToFields(QStringLiteral("select MC, ZHID from SFKFS where ID = ") + QString::number(field->asInteger()),
                                 *ZbSet, QStringLiteral("aSFKFSMC; ZHID"), true);
        else
            ZbSet->fieldByName(QStringLiteral("aSFKFSMC")).setValue(QString());
    } else if (named(field, "ZHID")) {
        ZbSet->fieldByName(QStringLiteral("aZHMC"))
            .setValue(data().QueryValue(QStringLiteral("select MC from ZH where ID = ") + QString::number(field->asInteger())));
    } else if (named(field, "JSR")) {
        const QString name = salespersonName(data(), field->asString());
        if (!name.isEmpty() && name != field->asString())
            field->setValue(name);
    }
}

void CashDocumentForm::sMxDataChange(data::DataSource &source, data::Field *field)
{
    TfrmComDj::sMxDataChange(source, field);
    if (field && LineEditing && isEditing(MxSet) && named(field, "aBH") && !field->asString().isEmpty())
        resolveCategory(field->asString());
}

// A code of the other kind is no category of this document: the lookup opens.
void CashDocumentForm::resolveCategory(const QString &code)
{
    const QString sql = QStringLiteral("select ID, MC from SRZCLB where %1SRL and BH = ")
                            .arg(m_cash.income ? QString() : QStringLiteral("not "))
                        + data::QuotedStr(code);
    if (!data().QueryToFields(sql, *MxSet, QStringLiteral("SRZCLBID; aMC"), false))
        DBGrid1EditButtonClick();
}

void CashDocumentForm::DBGrid1EditButtonClick()
{
    if (EditMode == QLatin1String("V") || MxSet->isReadOnly())
        return;
    if (MxSet->isEmpty() && !isEditing(MxSet))
        MxSet->append();
    chooseInLookup(data(), this, m_dataFolder, *MxSet,
                   {QStringLiteral("TfrmSrzclbHelp"), QStringLiteral("aBH"), QStringLiteral("BH"), m_cash.lookupCaption},
                   MxSet->fieldByName(QStringLiteral("aBH")).asString());
}

} // namespace jxc::documents
