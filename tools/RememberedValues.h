#pragma once
// What entry fields remember, keyed by the dataset's component name ("Kh")
// and the field name ("LXR"):
//   AppSelect  the choices offered for a text field, shared by all users, with
//              whether saved values are learned and which choice a new record takes;
//   AppDate    each user's default for a date field: 1 today ("当天"), 2 the
//              date last entered ("上次的输入"); no row, no default ("无").
// The four record operations work on (dataset, field) pairs collected from a
// form's data-aware edits or a grid's columns.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::tools {

struct EntryField {
    data::DataSet *dataSet = nullptr;
    QString fieldName;
    bool visible = true; // an edit the user can see (learning and dates take only those)
};

// The fields of the form's data-aware edits (DBEdit, DBDateEdit), in creation order.
QList<EntryField> editFields(const QWidget *form);
// The fields of the grid's columns.
QList<EntryField> gridFields(const DBGrid &grid);

// ---- AppSelect
struct ChoiceList {
    bool stored = false; // a row exists
    QStringList choices;
    bool autoUpdate = true;
    int defaultRow = 0; // 1-based; 0 none
};
ChoiceList readChoices(const QString &dataSet, const QString &field);
// As the choices dialog closes: the row updated, or inserted when there is
// none and the list is not empty, or deleted when there is none and it is empty.
void storeChoices(const QString &dataSet, const QString &field, const ChoiceList &list);
// The DATASELECT text: one choice per line.
QString choicesText(const QStringList &choices);
QStringList choicesOf(const QString &text);
constexpr int kLearnedChoices = 20;

// "Default choice for a new record" (only while FillRememberedDefaults is on):
// text fields take their choice number DefaultRow.
void DefaultChoiceForNewRecord(const QList<EntryField> &fields);
// "Learning after save" (only while SaveRememberedDefaults is on): the saved
// text of each visible text field goes first in its list (20 kept).
void LearningAfterSave(const QList<EntryField> &fields);

// ---- AppDate
enum class DateMode { None = 0, Today = 1, LastEntered = 2 };
DateMode readDateMode(const QString &dataSet, const QString &field);
// "无" deletes the user's row; the other modes update or insert it.
void storeDateMode(const QString &dataSet, const QString &field, DateMode mode);

// "Default dates for a new record": date fields take today (mode 1) or the
// date last entered (mode 2; none while no date was entered yet).
void DefaultDatesForNewRecord(const QList<EntryField> &fields);
// "Remember entered dates after save": each visible date field's non-empty
// date becomes the last entered one of the fields in mode 2.
void RememberEnteredDatesAfterSave(const QList<EntryField> &fields);

// A field value put into the dataset, editing it first when it is browsing.
void writeField(data::DataSet &dataSet, const QString &field, const QVariant &value);
// A date as the field's value (the wire's local-date convention).
QVariant dateValue(const QDate &date);

} // namespace jxc::tools
