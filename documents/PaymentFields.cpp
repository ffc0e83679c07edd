#include "documents/PaymentFields.h"

#include "data/DataModule.h"

namespace jxc::documents {

void defaultPaymentMethod(data::TData &data, data::DataSet &header)
{
    data::DataSet &methods = data.dataSet(QStringLiteral("Sfkfs"));
    if (!methods.isActive())
        methods.open();
    if (!methods.isEmpty())
        header.fieldByName(QStringLiteral("SFKFSID")).setValue(methods.value(QStringLiteral("ID")));
}

bool followPaymentField(data::TData &data, data::DataSet &header, const data::Field &field)
{
    const QString name = field.fieldName().toUpper();
    if (name == QLatin1String("SFKFSID")) {
        // The payment method brings its account.
        if (field.asInteger() != 0)
            data.QueryToFields(QStringLiteral("select MC, ZHID from SFKFS where ID = ") + QString::number(field.asInteger()),
                               header, QStringLiteral("aSFKFSMC; ZHID"), true);
        else
            header.fieldByName(QStringLiteral("aSFKFSMC")).setValue(QString());
        return true;
    }
    if (name == QLatin1String("ZHID")) {
        header.fieldByName(QStringLiteral("aZHMC"))
            .setValue(data.QueryValue(QStringLiteral("select MC from ZH where ID = ") + QString::number(field.asInteger())));
        return true;
    }
    return false;
}

} // namespace jxc::documents
