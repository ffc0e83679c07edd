/*
 * Declares a dataset's client-calculated fields from its schema entry and installs an OnCalcFields
 * handler that recomputes them from the active record. installCalculatedFields types each field by
 * its schema column where one exists, or otherwise by its calculation. The handler holds its own
 * copy of the entries and the order-number lookup, and passes each entry to calculate, which
 * chooses a formula by the entry's Calculation and reads its inputs through number.
 */
#include "data/CalculatedFields.h"

#include "data/NumberHelpers.h"

namespace jxc::data {

namespace {

// A missing field counts as 0, so a formula on a dataset without, say, NSL still yields a number
// rather than throwing.
double number(const DataSet &ds, const char *name)
{
    const Field *f = ds.findField(QString::fromLatin1(name));
    return f ? VarToFloatDef(f->value()) : 0;
}

QVariant calculate(const DataSet &ds, const schema::CalculatedField &calc, const OrderNumberLookup &orderNumber)
{
    using schema::Calculation;
    switch (calc.calculation) {
    // NSL works as a percentage: SL 2, DJ 10 and NSL 100 give 2 × 10 × 100 / 100 = 20.
    case Calculation::AmountWithRate: return number(ds, "SL") * number(ds, "DJ") * number(ds, "NSL") / 100;
    case Calculation::Amount: return number(ds, "SL") * number(ds, "DJ");
    // DJ 12, JDJ 10 and SL 5 give (12 − 10) × 5 = 10.
    case Calculation::RevaluationAmount: return (number(ds, "DJ") - number(ds, "JDJ")) * number(ds, "SL");
    case Calculation::OrderNumber: {
        const Field *ddid = ds.findField(QStringLiteral("DDID"));
        const qint64 id = ddid ? VarToIntDef(ddid->value()) : 0;
        // With no DDID field, a zero ID or no lookup installed, the result is empty text and no
        // query is made.
        return id == 0 || !orderNumber ? QString() : orderNumber(calc.source, id);
    }
    case Calculation::Copy: {
        const Field *source = ds.findField(calc.source);
        return source ? source->value() : QVariant();
    }
    }
    return QVariant();
}

} // namespace

void installCalculatedFields(DataSet &dataSet, const schema::Dataset &entry, OrderNumberLookup orderNumber)
{
    if (entry.calculatedFields.empty())
        return;
    const schema::Table *table = schema::Catalogue::instance().table(entry.table);
    for (const schema::CalculatedField &calc : entry.calculatedFields) {
        const schema::Column *column = table ? table->column(calc.field) : nullptr;
        // Without a schema column, order numbers and copies are typed as text and the three
        // arithmetic results as Double.
        const schema::Type type = column ? column->type
                                  : calc.calculation == schema::Calculation::OrderNumber ? schema::Type::Text
                                  : calc.calculation == schema::Calculation::Copy        ? schema::Type::Text
                                                                                         : schema::Type::Double;
        Field *field = dataSet.addField(calc.field, type, FieldKind::Calculated);
        if (column)
            field->describe(*column);
    }
    // The handler keeps a copy of the entries rather than a reference to entry.
    const std::vector<schema::CalculatedField> calcs = entry.calculatedFields;
    dataSet.events.OnCalcFields = [calcs, orderNumber](DataSet &ds) {
        for (const schema::CalculatedField &calc : calcs)
            ds.fieldByName(calc.field).setValue(calculate(ds, calc, orderNumber));
    };
}

} // namespace jxc::data
