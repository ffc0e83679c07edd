/*
 * Turns a goods line's quantity into a stock warning message. It reads the goods' upper and lower
 * limits, its name and its total stock (JCS summed over HPKC), then compares the stock after the
 * line with the limits that the rule's kind selects. The TradeSettings overloads repack their
 * warning fields into a WarningRule and forward to the WarningRule versions. warnAboutStock shows
 * whatever stockWarning returns.
 */
#include "documents/StockWarnings.h"

#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "widgets/MessageBox.h"

namespace jxc::documents {

QString stockWarning(data::TData &data, const TradeSettings &settings, qint64 goodsId, double quantity)
{
    return stockWarning(data, WarningRule{settings.warning, settings.upperMessage, settings.negativeMessage,
                                          settings.lowerMessage},
                        goodsId, quantity);
}

QString stockWarning(data::TData &data, const WarningRule &settings, qint64 goodsId, double quantity)
{
    // No query is run when warnings are off, when the goods are not resolved (an id of 0 or
    // below), or when the line has a zero quantity.
    if (settings.kind == StockWarning::None || goodsId <= 0 || quantity == 0)
        return QString();
    data::DataSet &tmp = data.AcquireScratchDataSet();
    data::ScratchUse use(tmp);
    tmp.setCommandText(QStringLiteral("select H.SX, H.XX, H.PM, (select sum(JCS) from HPKC where HPID = H.ID) as ZKC "
                                      "from HP H where H.ID = ")
                       + QString::number(goodsId));
    tmp.open();
    // An id with no HP row gives no message.
    if (tmp.isEmpty())
        return QString();
    const double upper = data::VarToFloatDef(tmp.value(QStringLiteral("SX")));
    const double lower = data::VarToFloatDef(tmp.value(QStringLiteral("XX")));
    const double stock = data::VarToFloatDef(tmp.value(QStringLiteral("ZKC")));
    const QString name = tmp.value(QStringLiteral("PM")).toString();
    // Stock is kept to 3 decimals: compare what the user sees, not binary remainders.
    const auto round3 = [](double v) { return data::RoundToDecimals(v, 3); };
    if (settings.kind == StockWarning::AboveUpper) {
        if (upper != 0 && round3(stock + quantity) > round3(upper))
            return settings.upperMessage.arg(name);
        return QString();
    }
    // Every other kind subtracts the line. With stock 2 and a line of 3, the result is -1 and the
    // negative message is returned. With stock 10, a line of 4 and a lower limit of 8, 6 < 8 gives
    // the lower message. Negative is tested first, so only one message comes back.
    const double after = round3(stock - quantity);
    if (after < 0)
        return settings.negativeMessage.arg(name);
    if (lower != 0 && after < round3(lower))
        return settings.lowerMessage.arg(name);
    return QString();
}

void warnAboutStock(data::TData &data, QWidget *parent, const TradeSettings &settings, qint64 goodsId,
                    double quantity)
{
    warnAboutStock(data, parent,
                   WarningRule{settings.warning, settings.upperMessage, settings.negativeMessage, settings.lowerMessage},
                   goodsId, quantity);
}

void warnAboutStock(data::TData &data, QWidget *parent, const WarningRule &settings, qint64 goodsId, double quantity)
{
    const QString message = stockWarning(data, settings, goodsId, quantity);
    if (!message.isEmpty())
        MessageBox::warning(parent, message, QStringLiteral("提醒你"));
}

} // namespace jxc::documents
