#pragma once
// Header and line rules the document form families share: the payment method
// bringing its default account, an account's name, and reading typed goods.

#include <QString>
#include <QVariantMap>

namespace jxc::data {
class DataSet;
class Field;
class TData;
} // namespace jxc::data

namespace jxc::documents {

// SFKFSID sets aSFKFSMC and ZHID := the method's default account (which the
// user may then change); ZHID sets aZHMC. False when field is neither.
bool followPaymentFields(data::TData &data, data::DataSet &header, data::Field &field);

// The first row of select + the quoted code ("select ID, PM, DW, JQJ from HP where BH = "),
// by column name; empty when no goods have that code.
QVariantMap findGoods(data::TData &data, const QString &select, const QString &code);

// The line's HPID, aPM and aDW from a row findGoods read.
void putGoods(data::DataSet &line, const QVariantMap &goods);

} // namespace jxc::documents
