#pragma once
// The header fields of a document that moves money through a payment method
// and an account: a new header's method from the method list, the account a
// chosen method brings, and the names shown beside both. Shared by the goods
// documents and the allocation documents.

namespace jxc::data {
class DataSet;
class Field;
class TData;
} // namespace jxc::data

namespace jxc::documents {

// SFKFSID := the payment-method list's current row (Sfkfs), when it has one.
void defaultPaymentMethod(data::TData &data, data::DataSet &header);

// After a change of SFKFSID (its name and its account ZHID follow) or of ZHID
// (its name follows); false for any other field.
bool followPaymentField(data::TData &data, data::DataSet &header, const data::Field &field);

} // namespace jxc::documents
