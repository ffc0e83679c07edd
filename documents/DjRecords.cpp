// TfrmComDj: the dataset events. New rows and their defaults, old values and
// totals kept by differences, posting a line or the header (numbers as shown,
// required fields, the header's next ID) and what is remembered after a post.

#include "documents/TfrmComDj.h"

#include "app/CurrentUser.h"
#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"
#include "documents/DocumentTools.h"
#include "documents/FieldLists.h"
#include "documents/Numbering.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/FieldDataLink.h"
#include "widgets/MessageBox.h"

#include <QLabel>

namespace jxc::documents {

namespace {

bool isEditing(const data::DataSet *ds)
{
    return ds && (ds->state() == data::DataSetState::Edit || ds->state() == data::DataSetState::Insert);
}

// An empty text, a zero number or a missing date: a required field not filled.
bool isBlank(const data::Field &f)
{
    // A zero amount counts as missing, so a required number must be non-zero.
    if (f.isNumeric())
        return data::VarToFloatDef(f.value()) == 0;
    if (f.isText())
        return f.asString().isEmpty();
    return f.isNull();
}

void missingField(QWidget *parent, const data::Field &f)
{
    MessageBox::warning(parent, QStringLiteral("'%1'未录入, 请继续录入!").arg(f.displayLabel()),
                        QStringLiteral("录入错误"));
}

} // namespace

QVariant TfrmComDj::OldValue(const QString &fieldName) const
{
    const data::Field *f = MxSet ? MxSet->findField(fieldName) : nullptr;
    // Returns an invalid QVariant when there are no lines or no such field, or when the snapshot
    // has no slot for the field yet.
    return f && f->index() < OldValues.size() ? OldValues.at(f->index()) : QVariant();
}

void TfrmComDj::takeOldValues()
{
    OldValues.clear();
    for (const auto &f : MxSet->fields()) {
        const QVariant v = f->value();
        // A numeric null is kept as 0.0, so totals measure from zero rather than from an empty
        // value.
        OldValues << (f->isNumeric() && !v.isValid() ? QVariant(0.0) : v);
    }
}

// --- header

void TfrmComDj::sZbStateChange(data::DataSource &source)
{
    if (isEditing(source.dataSet()))
        SetCanSave(true);
}

void TfrmComDj::sZbDataChange(data::DataSource &, data::Field *field)
{
    // The number depends on the document date, so each date change in a numbered document fetches
    // a number for the new date.
    if (field && !m_settings.numberPrefix.isEmpty() && isEditing(ZbSet)
        && field->fieldName().compare(QLatin1String("RQ"), Qt::CaseInsensitive) == 0)
        assignNewNumber();
}

void TfrmComDj::assignNewNumber()
{
    const QString number = NewDjbh(*m_data, m_settings.numberPrefix, ZbSet->tableName(),
                                   ZbSet->fieldByName(QStringLiteral("RQ")).asDateTime().date());
    ZbSet->fieldByName(QStringLiteral("DJBH")).setValue(number);
    // Remembered so that a refused save can tell whether DJBH still holds the generated number.
    m_givenNumber = number;
}

void TfrmComDj::ZbOnNewRecord(data::DataSet &dataSet)
{
    m_givenNumber.clear();
    for (const auto &f : dataSet.fields()) {
        if (f->isCalculated())
            continue;
        // Text defaults are filled only when remembered defaults are switched on.
        if (f->isNumeric())
            f->setValue(0);
        else if (f->isText() && app::sharedDefaults().FillRememberedDefaults)
            tools::DefaultChoiceForNewRecord(*f);
        else if (f->isDate())
            tools::DefaultDatesForNewRecord(*f);
    }
}

void TfrmComDj::ZbBeforeEdit(data::DataSet &) {}

// Numbers keep what their display format shows ("#,0.00": 2 decimals); null is 0.
void TfrmComDj::normaliseNumbers(data::DataSet &dataSet)
{
    for (const auto &f : dataSet.fields()) {
        if (!f->isNumeric() || f->isCalculated() || f->isReadOnly())
            continue;
        const QVariant v = f->value();
        QVariant shown = v.isValid() ? v : QVariant(0);
        if (v.isValid() && !f->displayFormat().isEmpty()) {
            // Thousands separators are dropped before the round trip. For example, "#,0.00"
            // becomes "#0.00", and 3.14159 is formatted as "3.14" and stored as 3.14; text that
            // fails to parse gives 0.
            const QString format = f->displayFormat().remove(u',');
            shown = data::Formatter::parseFloat(data::Formatter::formatFloat(format, v.toDouble())).value_or(0);
        }
        // The field is written only when its value is null or its rounding changes it, so
        // unchanged numbers are not rewritten.
        if (!v.isValid() || shown.toDouble() != v.toDouble())
            f->setValue(shown);
    }
}

void TfrmComDj::requireHeaderFields()
{
    for (const auto &[name, control] : m_headerControls) {
        // The control's direct FieldDataLink child is what binds it to its field.
        auto *link = control->findChild<FieldDataLink *>(QString(), Qt::FindDirectChildrenOnly);
        data::Field *f = link ? link->field() : nullptr;
        // Skips fields of other datasets, fields that are not required, and labels, which take no
        // input.
        if (!f || &f->dataSet() != ZbSet || !inFieldList(ZbMustFields, f->fieldName())
            || qobject_cast<QLabel *>(control))
            continue;
        if (isBlank(*f)) {
            missingField(this, *f);
            control->setFocus();
            // Abort stops the post, leaving the focus on the control to fill.
            throw data::Abort();
        }
    }
}

void TfrmComDj::ZbBeforePost(data::DataSet &dataSet)
{
    normaliseNumbers(dataSet);
    requireHeaderFields();
    // Only a new header gets an ID, and only when AssignNewID is set.
    if (AssignNewID && dataSet.state() == data::DataSetState::Insert)
        m_data->SetID(dataSet); // fixed here, so that the lines can carry it in ZBID
}

QList<data::Field *> TfrmComDj::editFields() const
{
    QList<data::Field *> fields;
    // A field bound to several edits is listed once.
    for (DBEdit *edit : findChildren<DBEdit *>())
        if (data::Field *f = edit->field(); f && !fields.contains(f))
            fields << f;
    return fields;
}

QList<data::Field *> TfrmComDj::gridFields() const
{
    QList<data::Field *> fields;
    for (const GridColumn &c : DBGrid1->columns())
        if (data::Field *f = MxSet->findField(c.fieldName))
            fields << f;
    return fields;
}

// Typed texts join the remembered choices; typed dates are remembered.
static void rememberValues(const QList<data::Field *> &fields)
{
    for (data::Field *f : fields) {
        if (f->isNull())
            continue;
        if (f->isText() && !f->asString().isEmpty() && app::sharedDefaults().SaveRememberedDefaults)
            tools::LearningAfterSave(*f);
        else if (f->isDate())
            tools::RememberEnteredDatesAfterSave(*f);
    }
}

void TfrmComDj::ZbAfterPost(data::DataSet &)
{
    QList<data::Field *> fields;
    // Only header fields are remembered here; line fields are remembered after a line is posted.
    for (data::Field *f : editFields())
        if (&f->dataSet() == ZbSet)
            fields << f;
    rememberValues(fields);
}

void TfrmComDj::ZbBeforeScroll(data::DataSet &)
{
    // SaveQuery throws Abort when the user cancels or the save fails, and that stops the scroll.
    if (CanSave)
        SaveQuery();
}

void TfrmComDj::ZbAfterScroll(data::DataSet &)
{
    // The lines of the header just reached are loaded again.
    IniRecord();
}

// --- lines

void TfrmComDj::sMxDataChange(data::DataSource &, data::Field *field)
{
    if (field && LineEditing && isEditing(MxSet))
        TotalField(QStringLiteral("E"), field);
}

void TfrmComDj::MxBeforeInsert(data::DataSet &)
{
    LineEditing = false; // the defaults of the new line are no change
}

void TfrmComDj::MxOnNewRecord(data::DataSet &dataSet)
{
    if (DBGrid1->columnCount() > 0)
        DBGrid1->setSelectedColumn(0);
    // Every stored number is zeroed, but text and date defaults go only to fields shown in the
    // grid.
    for (const auto &f : dataSet.fields())
        if (f->isNumeric() && !f->isCalculated())
            f->setValue(0);
    for (data::Field *f : gridFields()) {
        if (f->isText() && app::sharedDefaults().FillRememberedDefaults)
            tools::DefaultChoiceForNewRecord(*f);
        else if (f->isDate())
            tools::DefaultDatesForNewRecord(*f);
    }
}

void TfrmComDj::MxAfterInsert(data::DataSet &)
{
    // The snapshot is taken after the defaults, so a new line's share is measured from them.
    takeOldValues();
    LineEditing = true;
}

void TfrmComDj::MxBeforeEdit(data::DataSet &)
{
    // The snapshot holds the line as it was, the base for the differences TotalField applies.
    takeOldValues();
    LineEditing = true;
}

void TfrmComDj::requireLineFields()
{
    for (const auto &f : MxSet->fields()) {
        if (!inFieldList(MxMustFields, f->fieldName()) || !isBlank(*f))
            continue;
        missingField(this, *f);
        // When the field has a grid column, that column is selected so the user lands on it.
        const int column = DBGrid1->indexOfField(f->fieldName());
        if (column >= 0)
            DBGrid1->setSelectedColumn(column);
        throw data::Abort();
    }
}

void TfrmComDj::MxBeforePost(data::DataSet &dataSet)
{
    normaliseNumbers(dataSet);
    requireLineFields();
}

void TfrmComDj::MxAfterPost(data::DataSet &)
{
    SetCanSave(true);
    SetButton();
    if (!m_linking) // what the user entered, not the link fields the save copies
        rememberValues(gridFields());
}

void TfrmComDj::MxBeforeDelete(data::DataSet &)
{
    // Taken so that "D" after the delete subtracts this line's last share.
    takeOldValues();
}

void TfrmComDj::MxAfterDelete(data::DataSet &)
{
    SetCanSave(true);
    SetButton();
    TotalField(QStringLiteral("D"), nullptr);
}

void TfrmComDj::MxBeforeCancel(data::DataSet &dataSet)
{
    if (dataSet.state() == data::DataSetState::Insert) {
        // OldValues already follows every change of the new line, so "D" takes back exactly what
        // the line added.
        CancelWasEdit = false;
        TotalField(QStringLiteral("D"), nullptr); // the new line's share goes back
    } else {
        CancelWasEdit = true;
    }
}

void TfrmComDj::MxAfterCancel(data::DataSet &)
{
    if (CancelWasEdit)
        TotalField(QStringLiteral("C"), nullptr); // the values as they were replace the edited ones
    SetCanSave(true);
    SetButton();
}

// Each total moves by the difference between the line's old share and its new
// one ("E" a field changed, "C" an edit cancelled), or loses the old share ("D").
void TfrmComDj::TotalField(const QString &kind, data::Field *field)
{
    const bool changed = kind == QLatin1String("E");
    // "E" with no field has nothing to measure.
    if (changed && !field)
        return;
    const LineValue oldValue = [this](const QString &f) { return data::VarToFloatDef(OldValue(f)); };
    const LineValue newValue = [this](const QString &f) {
        const data::Field *x = MxSet->findField(f);
        return x ? data::VarToFloatDef(x->value()) : 0.0;
    };
    bool dependent = false;
    for (const TotalRule &rule : m_settings.totals) {
        // A field change touches only the rules that depend on that field.
        if (changed && !inFieldList(rule.dependsOn, field->fieldName()))
            continue;
        dependent = true;
        const double before = rule.contribution(oldValue);
        const double after = kind == QLatin1String("D") ? 0.0 : rule.contribution(newValue);
        if (before == after)
            continue;
        // Putting the header into edit also enables saving, through sZbStateChange.
        if (ZbSet->state() == data::DataSetState::Browse)
            ZbSet->edit();
        data::Field &total = ZbSet->fieldByName(rule.headerField);
        // For example, a total of 250 with before 100 and after 150 becomes 300.00, rounded to 2
        // decimals.
        total.setValue(data::RoundToDecimals(data::VarToFloatDef(total.value()) - before + after, 2));
    }
    // The next change of this field is measured from here.
    if (changed && dependent && field->index() < OldValues.size())
        OldValues[field->index()] = field->isNumeric() && field->isNull() ? QVariant(0.0) : field->value();
}

} // namespace jxc::documents
