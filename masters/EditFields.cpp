/*
 * Builds data-aware edit controls from EditField rows and lays them out in a grid. makeControl
 * creates one widget per field kind, links it to its field and gives it a buddy label, except a
 * check box, whose text is its own label. buildEditFields then places each label and control as a
 * column pair, assigns object names, wraps a note beside its control, and moves to a new row when
 * a full-row field appears or the columns run out.
 */
#include "masters/EditFields.h"

#include "data/DataModule.h"
#include "widgets/DBChoices.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace jxc::masters {

namespace {

EditControl makeControl(QWidget *parent, const EditField &f, data::TData *data)
{
    EditControl c;
    c.field = QString::fromLatin1(f.field);
    const QString label = QString::fromUtf8(f.label);
    switch (f.kind) {
    case EditKind::Edit: {
        auto *e = new DBEdit(parent);
        e->setDataReadOnly(f.readOnly);
        if (f.placeholder)
            e->setPlaceholderText(QString::fromUtf8(f.placeholder));
        c.widget = e;
        c.link = e->link();
        break;
    }
    case EditKind::Combo: {
        auto *e = new DBComboBox(parent);
        e->addItems(f.choices);
        // Starts with no current item, so an unset field shows an empty box.
        e->setCurrentIndex(-1);
        if (f.placeholder)
            e->lineEdit()->setPlaceholderText(QString::fromUtf8(f.placeholder));
        // The pattern accepts an empty text or exactly one of the escaped choices: "A" and "B"
        // give "(A|B)?", and any other text is refused.
        if (f.fixedChoices) {
            QStringList escaped;
            for (const QString &choice : f.choices)
                escaped << QRegularExpression::escape(choice);
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")?")), e));
        }
        c.widget = e;
        c.link = e->link();
        break;
    }
    case EditKind::Lookup: {
        auto *e = new DBLookupComboBox(parent);
        e->setDataReadOnly(f.readOnly);
        // Without a list name or a data module, the lookup has no list source.
        if (f.list && data)
            e->setListSource(&data->dataSet(QString::fromLatin1(f.list)), QStringLiteral("ID"), QStringLiteral("MC"));
        c.widget = e;
        c.link = e->link();
        break;
    }
    case EditKind::Check: {
        auto *e = new DBCheckBox(label, parent);
        c.widget = e;
        c.link = e->link();
        break;
    }
    case EditKind::Radio: {
        auto *e = new DBRadioGroup(QString(), parent);
        e->setItems(f.choices, f.values);
        // The default choice is stored only as a "Tag" property on the group.
        e->setProperty("Tag", f.defaultChoice);
        e->setFlat(true);
        // The radio buttons are moved out of the group's layout into a horizontal row, with no
        // margins.
        if (auto *box = qobject_cast<QBoxLayout *>(e->layout())) {
            // The choices side by side.
            auto *row = new QHBoxLayout;
            while (box->count() > 0)
                row->addWidget(box->takeAt(0)->widget());
            box->addLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
        }
        c.widget = e;
        c.link = e->link();
        break;
    }
    case EditKind::Date: {
        auto *e = new DBDateEdit(parent);
        e->setDataReadOnly(f.readOnly);
        c.widget = e;
        c.link = e->link();
        break;
    }
    case EditKind::Memo: {
        auto *e = new DBMemo(parent);
        e->setDataReadOnly(f.readOnly);
        // About three text lines high, plus 12 pixels.
        e->setMaximumHeight(e->fontMetrics().height() * 3 + 12);
        c.widget = e;
        c.link = e->link();
        break;
    }
    }
    // Every kind gets its field name here, after the switch, through its link.
    c.link->setFieldName(c.field);
    c.widget->setAccessibleName(label);
    if (auto *combo = qobject_cast<QComboBox *>(c.widget); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(label);
    // A check box carries its own text, so it gets no separate label and no buddy.
    if (f.kind != EditKind::Check) {
        c.label = new QLabel(label, parent);
        c.label->setBuddy(c.widget);
    }
    return c;
}

} // namespace

QList<EditControl> buildEditFields(QWidget *parent, QGridLayout *grid, const EditFields &fields, int columns,
                                   data::TData *data)
{
    QList<EditControl> out;
    int row = 0;
    int column = 0;
    for (const EditField &f : fields) {
        EditControl c = makeControl(parent, f, data);
        const bool first = out.isEmpty();
        // The first control is "DBEdit1" with label "Label1"; the others are "db" and "lab"
        // followed by the field name.
        c.widget->setObjectName(first ? QStringLiteral("DBEdit1") : QStringLiteral("db") + c.field);
        if (c.label)
            c.label->setObjectName(first ? QStringLiteral("Label1") : QStringLiteral("lab") + c.field);
        // A full-row field never shares a row, so a partly filled row is ended first.
        if (f.fullRow && column > 0) {
            ++row;
            column = 0;
        }
        QWidget *control = c.widget;
        if (f.note) {
            // The note sits right of its control.
            auto *holder = new QWidget(parent);
            auto *line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(c.widget, 1);
            auto *note = new QLabel(QString::fromUtf8(f.note), holder);
            note->setObjectName(QStringLiteral("note") + c.field);
            line->addWidget(note);
            control = holder;
        }
        // Labels sit in even grid columns and controls in odd ones. With 2 columns a full-row
        // control starts at column 1 and spans 3, so it reaches the last grid column.
        const int span = f.fullRow ? columns * 2 - 1 : 1;
        if (c.label)
            grid->addWidget(c.label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(control, row, column * 2 + 1, 1, span);
        out << c;
        // With 2 columns, fields a, b and c land at row 0 pairs 0/1 and 2/3, then row 1 pair 0/1.
        if (f.fullRow || ++column >= columns) {
            ++row;
            column = 0;
        }
    }
    return out;
}

} // namespace jxc::masters
