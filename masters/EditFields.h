#pragma once
// The fields of an edit dialog as configuration: one row per field (label,
// kind of control, choices), laid out in one or two columns of label and
// control. The dialog binds every control to its data source at show.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

namespace jxc {
class FieldDataLink;
}
namespace jxc::data {
class TData;
}

namespace jxc::masters {

enum class EditKind {
    Edit,   // a data-aware edit
    Combo,  // an edit with a drop-down of choices; any text may be typed (fixedChoices: only those)
    Lookup, // a drop-down of another dataset's rows: stores ID, shows MC
    Check,  // a check box; the label is its caption
    Radio,  // a group of choices; values stored as given (the texts when none)
    Date,   // a date edit
    Memo,   // several lines
};

struct EditField {
    const char *field = "";
    const char *label = "";
    EditKind kind = EditKind::Edit;
    QStringList choices = {};
    QStringList values = {};    // Radio: the stored value of each choice
    const char *list = nullptr; // Lookup: the data module's dataset offered
    bool readOnly = false;
    const char *note = nullptr; // a short text right of the control
    int defaultChoice = 0;      // Radio: the choice a new record starts with (the group's Tag)
    bool fixedChoices = false;  // Combo: nothing but the choices (or nothing) may be typed
    const char *placeholder = nullptr;
    bool fullRow = false;       // takes the whole width of the dialog
};
using EditFields = std::vector<EditField>;

// One control made for a field.
struct EditControl {
    QString field;
    QLabel *label = nullptr; // none for check boxes
    QWidget *widget = nullptr;
    FieldDataLink *link = nullptr;
};

// Makes the label and control of each field into the grid, `columns` pairs to a
// row; the first field's label and control are named Label1 and DBEdit1, the
// others "lab"/"db" + field name. Lookup lists come from the data module.
QList<EditControl> buildEditFields(QWidget *parent, QGridLayout *grid, const EditFields &fields, int columns,
                                   data::TData *data);

} // namespace jxc::masters
