#pragma once
// Stock warnings of a goods line being entered: the goods' total stock over
// all warehouses after the line, against its upper limit SX, zero and its
// lower limit XX (0 = no limit). They warn and keep the line.

#include "documents/TradeSettings.h"

class QWidget;

namespace jxc::data {
class TData;
}

namespace jxc::documents {

// Which limits a document's lines are checked against, with its messages ("%1": the goods' name).
struct WarningRule {
    StockWarning kind = StockWarning::None;
    QString upperMessage = {}, negativeMessage = {}, lowerMessage = {};
};

QString stockWarning(data::TData &data, const WarningRule &rule, qint64 goodsId, double quantity);
void warnAboutStock(data::TData &data, QWidget *parent, const WarningRule &rule, qint64 goodsId, double quantity);

// The message for a line of `quantity` of the goods, empty when all is well.
QString stockWarning(data::TData &data, const TradeSettings &settings, qint64 goodsId, double quantity);

// Shows that message (caption "提醒你", warning icon) when there is one.
void warnAboutStock(data::TData &data, QWidget *parent, const TradeSettings &settings, qint64 goodsId,
                    double quantity);

} // namespace jxc::documents
