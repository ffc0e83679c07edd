/*
 * Opens the shared Sfkfs list when needed and copies its current ID into SFKFSID; an empty list
 * leaves SFKFSID unchanged.
 */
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

} // namespace jxc::documents
