#pragma once
// A new header's payment method, from the method list. Shared by the goods
// documents and the allocation documents; what follows a change of method or
// account is followPaymentFields (HeaderRules.h).

namespace jxc::data {
class DataSet;
class Field;
class TData;
} // namespace jxc::data

namespace jxc::documents {

// SFKFSID := the payment-method list's current row (Sfkfs), when it has one.
void defaultPaymentMethod(data::TData &data, data::DataSet &header);

} // namespace jxc::documents
