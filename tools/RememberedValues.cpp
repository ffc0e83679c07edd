/*
 * Reads and writes the AppSelect and AppDate tables through the data module, and applies them to
 * the (dataset, field) pairs that editFields or gridFields collect. Each operation skips pairs
 * whose dataset is missing or inactive or lacks the field, and checks the field's type: choices go
 * to text fields, date modes to date fields. New-record defaults are written into the dataset,
 * which is put into edit first when needed; after-save steps read the saved values and update the
 * tables, for visible fields only. AppSelect rows are keyed by dataset and field name alone,
 * AppDate rows also by the user id.
 */
#include "tools/RememberedValues.h"

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "tools/ToolEnvironment.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QDateTime>

namespace jxc::tools {

namespace {

using data::QuotedStr;

// Both names are quoted as SQL literals; no user appears in the key, so every user shares the row.
QString whereChoice(const QString &dataSet, const QString &field)
{
    return QStringLiteral(" where DataSet = %1 and FieldName = %2").arg(QuotedStr(dataSet), QuotedStr(field));
}

// The current user's id is part of the key, so each user keeps a separate mode per field.
QString whereDate(const QString &dataSet, const QString &field)
{
    return QStringLiteral(" where uId = %1 and DATASET = %2 and FIELDNAME = %3")
        .arg(userId())
        .arg(QuotedStr(dataSet), QuotedStr(field));
}

const data::Field *fieldOf(const EntryField &f)
{
    // Null when there is no dataset, the dataset is closed, or the field is not found; every
    // operation below skips such pairs.
    return f.dataSet && f.dataSet->isActive() ? f.dataSet->findField(f.fieldName) : nullptr;
}

// The date a field holds; invalid for null and for day 0 (1899-12-30), which means none.
QDate dateIn(const QVariant &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.toDateTime().date();
    // A stored 1899-12-30 fails the strict comparison and reads as no date, as does a value that
    // does not convert.
    return d.isValid() && d > QDate(1899, 12, 30) ? d : QDate();
}

void appendField(QList<EntryField> &out, const FieldDataLink *link, const QWidget *control, const QWidget *form)
{
    // Controls without a dataset or field name are left out; visibility is judged relative to the
    // form, so an edit hidden itself or under a hidden parent counts as not visible.
    if (link->dataSet() && !link->fieldName().isEmpty())
        out << EntryField{link->dataSet(), link->fieldName(), control->isVisibleTo(form)};
}

} // namespace

QList<EntryField> editFields(const QWidget *form)
{
    QList<EntryField> out;
    // findChildren searches recursively, so edits inside panels and tab pages are included.
    for (const QWidget *w : form->findChildren<QWidget *>()) {
        if (const auto *edit = qobject_cast<const DBEdit *>(w))
            appendField(out, edit->link(), w, form);
        else if (const auto *date = qobject_cast<const DBDateEdit *>(w))
            appendField(out, date->link(), w, form);
    }
    return out;
}

QList<EntryField> gridFields(const DBGrid &grid)
{
    QList<EntryField> out;
    // A grid without a dataset gives an empty list; every column is marked visible, so the
    // after-save steps take them all.
    if (data::DataSet *ds = grid.dataSet())
        for (const GridColumn &c : grid.columns())
            out << EntryField{ds, c.fieldName, true};
    return out;
}

void writeField(data::DataSet &dataSet, const QString &field, const QVariant &value)
{
    // A dataset already editing or inserting is written as it is, so a new record stays an insert.
    if (dataSet.state() != data::DataSetState::Edit && dataSet.state() != data::DataSetState::Insert)
        dataSet.edit();
    dataSet.fieldByName(field).setValue(value);
}

QVariant dateValue(const QDate &date)
{
    // The time is always midnight with the zone set to UTC, so only the date part carries meaning.
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// ---- AppSelect

QString choicesText(const QStringList &choices)
{
    // Every choice, the last one included, ends with CRLF; an empty list gives an empty string.
    QString text;
    for (const QString &c : choices)
        text += c + QStringLiteral("\r\n");
    return text;
}

QStringList choicesOf(const QString &text)
{
    // CRs are dropped so both LF and CRLF text split, and the empty piece after the final newline
    // goes: "A", CRLF, "B", CRLF gives [A, B]. Blank lines in the middle are kept.
    QStringList lines = QString(text).remove(u'\r').split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ChoiceList readChoices(const QString &dataSet, const QString &field)
{
    ChoiceList list;
    data::ScratchUse tmp(dataModule().AcquireScratchDataSet());
    tmp->setCommandText(QStringLiteral("select * from AppSelect") + whereChoice(dataSet, field));
    tmp->open();
    // No row leaves the defaults: not stored, no choices, learning on, no default row.
    if (tmp->isEmpty())
        return list;
    list.stored = true;
    list.choices = choicesOf(tmp->fieldByName(QStringLiteral("DATASELECT")).asString());
    list.autoUpdate = tmp->fieldByName(QStringLiteral("AUTOUPDATE")).asBoolean();
    list.defaultRow = int(tmp->fieldByName(QStringLiteral("DefaultRow")).asInteger());
    return list;
}

void storeChoices(const QString &dataSet, const QString &field, const ChoiceList &list)
{
    data::TData &data = dataModule();
    const QString where = whereChoice(dataSet, field);
    const QString text = QuotedStr(choicesText(list.choices));
    const QString autoUpdate = list.autoUpdate ? QStringLiteral("1") : QStringLiteral("0");
    // An existing row is always updated, even with an empty list, and the shared where clause
    // updates every matching row.
    if (data.QueryValue(QStringLiteral("select count(*) from AppSelect") + where).toLongLong() > 0)
        data.ExecSql(QStringLiteral("update AppSelect set DataSelect = %1, AutoUpdate = %2, DefaultRow = %3")
                         .arg(text, autoUpdate, QString::number(list.defaultRow))
                     + where);
    else if (!list.choices.isEmpty())
        data.ExecSql(QStringLiteral("insert into AppSelect (DataSet, FieldName, DataSelect, AutoUpdate, DefaultRow) "
                                    "values (%1, %2, %3, %4, %5)")
                         .arg(QuotedStr(dataSet), QuotedStr(field), text, autoUpdate, QString::number(list.defaultRow)));
    else
        data.ExecSql(QStringLiteral("delete from AppSelect") + where);
}

void DefaultChoiceForNewRecord(const QList<EntryField> &fields)
{
    if (!app::sharedDefaults().FillRememberedDefaults)
        return;
    for (const EntryField &f : fields) {
        const data::Field *field = fieldOf(f);
        if (!field || !field->isText())
            continue;
        const ChoiceList list = readChoices(f.dataSet->name(), f.fieldName);
        // DefaultRow is 1-based and must lie in 1..999 and within the list: DefaultRow 3 with two
        // choices writes nothing, with five it writes choices[2].
        if (list.defaultRow >= 1 && list.defaultRow <= 999 && list.defaultRow <= list.choices.size())
            writeField(*f.dataSet, f.fieldName, list.choices[list.defaultRow - 1]);
    }
}

void LearningAfterSave(const QList<EntryField> &fields)
{
    if (!app::sharedDefaults().SaveRememberedDefaults)
        return;
    for (const EntryField &f : fields) {
        const data::Field *field = fieldOf(f);
        // Non-text fields, hidden edits and empty text are not learned.
        if (!field || !field->isText() || !f.visible)
            continue;
        const QString text = field->asString();
        if (text.isEmpty())
            continue;
        ChoiceList list = readChoices(f.dataSet->name(), f.fieldName);
        // A stored list with learning off stays as the user set it.
        if (list.stored && !list.autoUpdate)
            continue;
        if (list.stored) {
            // Exact-case duplicates go, at most 19 older choices stay and the new text goes first,
            // so at most 20 remain; saving b into [a, b, c] gives [b, a, c]. AutoUpdate and
            // DefaultRow are not touched.
            list.choices.removeAll(text);
            list.choices = list.choices.mid(0, kLearnedChoices - 1);
            list.choices.prepend(text);
            dataModule().ExecSql(QStringLiteral("update AppSelect set DataSelect = ")
                                 + QuotedStr(choicesText(list.choices)) + whereChoice(f.dataSet->name(), f.fieldName));
        } else {
            // Without a row, a one-choice list with learning on is inserted through storeChoices,
            // with defaultRow 0.
            list.choices = {text};
            list.autoUpdate = true;
            storeChoices(f.dataSet->name(), f.fieldName, list);
        }
    }
}

// ---- AppDate

DateMode readDateMode(const QString &dataSet, const QString &field)
{
    data::ScratchUse tmp(dataModule().AcquireScratchDataSet());
    tmp->setCommandText(QStringLiteral("select DEFAULDATE from AppDate") + whereDate(dataSet, field));
    tmp->open();
    if (tmp->isEmpty())
        return DateMode::None;
    // Any stored value other than 1 reads as LastEntered.
    return tmp->field(0)->asInteger() == 1 ? DateMode::Today : DateMode::LastEntered;
}

void storeDateMode(const QString &dataSet, const QString &field, DateMode mode)
{
    data::TData &data = dataModule();
    const QString where = whereDate(dataSet, field);
    // Deleting the row also drops its remembered SETDATE.
    if (mode == DateMode::None) {
        data.ExecSql(QStringLiteral("delete from AppDate") + where);
        return;
    }
    // The enum values 1 and 2 are the stored DEFAULDATE numbers.
    const QString value = QString::number(int(mode));
    // A new row starts with SETDATE 0, the day-0 value that dateIn reads as no date until a save
    // records one.
    if (data.RecordExists(QStringLiteral("select * from AppDate") + where))
        data.ExecSql(QStringLiteral("update AppDate set DEFAULDATE = ") + value + where);
    else
        data.ExecSql(QStringLiteral("insert into AppDate (uId, DATASET, FIELDNAME, SETDATE, DEFAULDATE) values (%1, "
                                    "%2, %3, 0, %4)")
                         .arg(userId())
                         .arg(QuotedStr(dataSet), QuotedStr(field), value));
}

void DefaultDatesForNewRecord(const QList<EntryField> &fields)
{
    for (const EntryField &f : fields) {
        const data::Field *field = fieldOf(f);
        if (!field || !field->isDate())
            continue;
        // Mode and last date are read together, one query per date field.
        data::ScratchUse tmp(dataModule().AcquireScratchDataSet());
        tmp->setCommandText(QStringLiteral("select DEFAULDATE, SETDATE from AppDate")
                            + whereDate(f.dataSet->name(), f.fieldName));
        tmp->open();
        if (tmp->isEmpty())
            continue;
        // Mode 2 before any date was entered gives no default, not 1899-12-30.
        const QDate date = tmp->field(0)->asInteger() == 1 ? QDate::currentDate() : dateIn(tmp->field(1)->value());
        if (date.isValid())
            writeField(*f.dataSet, f.fieldName, dateValue(date));
    }
}

void RememberEnteredDatesAfterSave(const QList<EntryField> &fields)
{
    for (const EntryField &f : fields) {
        const data::Field *field = fieldOf(f);
        // Only visible date fields holding a real date are remembered.
        if (!field || !field->isDate() || !f.visible)
            continue;
        const QDate date = dateIn(field->value());
        if (!date.isValid())
            continue;
        // The date goes in as a #yyyy-MM-dd# literal; the DEFAULDATE = 2 condition leaves mode-1
        // rows untouched, and no row is created here, so users without a row keep none.
        dataModule().ExecSql(QStringLiteral("update AppDate set SETDATE = #%1#").arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                             + whereDate(f.dataSet->name(), f.fieldName) + QStringLiteral(" and DEFAULDATE = 2"));
    }
}

} // namespace jxc::tools
