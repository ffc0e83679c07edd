/*
 * Builds and runs the dialog that edits the date range a form's list opens with. The constructor
 * puts five radio choices (ids 0 to 4) in one QButtonGroup, places the day-count box on the row of
 * id 2 and the two date pickers on the row of id 3, then loads the form's stored range with
 * readDefDate and checks the stored choice. Each toggle calls updateEnabling, so only the controls
 * of the checked choice can be edited. accept saves range() with writeDefDate and closes only when
 * that succeeds; SetDefaultDateRange makes a new dialog for each call, keyed by the form's
 * objectName.
 */
#include "tools/TfrmDefDate.h"

#include "tools/DialogParts.h"
#include "widgets/ErrorHandler.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc::tools {

namespace {
// Both date fields are made the same way: a yyyy-MM-dd display, a calendar drop-down and the
// accessible name given by the caller.
QDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setAccessibleName(name);
    return d;
}
} // namespace

TfrmDefDate::TfrmDefDate(const QString &formName, QWidget *parent) : QDialog(parent), m_form(formName)
{
    setObjectName(QStringLiteral("frmDefDate"));
    setWindowTitle(QStringLiteral("默认日期范围设置"));
    setAccessibleName(windowTitle());

    auto *group = new QGroupBox(this);
    group->setAccessibleName(windowTitle());
    m_choices = new QButtonGroup(this);
    m_day = new QSpinBox(group);
    // A QSpinBox clamps setValue to this range, so a stored day count of 0 shows as 1 and one
    // above 3600 shows as 3600.
    m_day->setRange(1, 3600);
    m_day->setAccessibleName(QStringLiteral("天数"));
    m_dateA = datePicker(group, QStringLiteral("起始日期"));
    m_dateB = datePicker(group, QStringLiteral("终止日期"));

    // The day count and the two dates sit inside their items, where the
    // captions leave room for them.
    auto *rows = new QVBoxLayout(group);
    // Adds a radio button with the given id to the group and returns its row layout, so the caller
    // can put further widgets after the radio on the same line. The accessible caption keeps the
    // blanks where those widgets sit; the shown text stops before them.
    const auto item = [&](int id, const QString &caption, const QString &shown) {
        auto *radio = new QRadioButton(shown, group);
        radio->setAccessibleName(caption);
        m_choices->addButton(radio, id);
        auto *row = new QHBoxLayout;
        row->addWidget(radio);
        rows->addLayout(row);
        return row;
    };
    item(0, QStringLiteral("当日"), QStringLiteral("当日"));
    item(1, QStringLiteral("当月"), QStringLiteral("当月"));
    QHBoxLayout *days = item(2, QStringLiteral("当日前       天"), QStringLiteral("当日前"));
    days->addWidget(m_day);
    days->addWidget(new QLabel(QStringLiteral("天"), group));
    days->addStretch();
    QHBoxLayout *fixed = item(3, QStringLiteral("由               至"), QStringLiteral("由"));
    fixed->addWidget(m_dateA);
    fixed->addWidget(new QLabel(QStringLiteral("至"), group));
    fixed->addWidget(m_dateB);
    fixed->addStretch();
    item(4, QStringLiteral("所有"), QStringLiteral("所有"));
    // idToggled fires for the button turned off as well as the one turned on; updateEnabling reads
    // the group's current state, so either call leaves the controls right.
    connect(m_choices, &QButtonGroup::idToggled, this, [this] { updateEnabling(); });

    auto *ok = button(this, QStringLiteral("确认"));
    ok->setDefault(true);
    auto *cancel = button(this, QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &TfrmDefDate::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow({ok, cancel}));

    // When reading fails, the error is reported and the DefDateRange defaults are used, with both
    // dates replaced by today.
    DefDateRange stored;
    try {
        stored = readDefDate(formName);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        stored.DateA = stored.DateB = QDate::currentDate();
    }
    m_choices->button(stored.ItemIndex)->setChecked(true);
    m_day->setValue(stored.Day);
    m_dateA->setDate(stored.DateA);
    m_dateB->setDate(stored.DateB);
    // Called directly as well, so the enabling matches the loaded choice even when checking it
    // raised no toggle.
    updateEnabling();
}

void TfrmDefDate::updateEnabling()
{
    // Only id 2 uses the day count and only id 3 uses the two dates. For example, with 当月 (id 1)
    // checked, all three are disabled.
    m_day->setEnabled(m_choices->checkedId() == 2);
    m_dateA->setEnabled(m_choices->checkedId() == 3);
    m_dateB->setEnabled(m_choices->checkedId() == 3);
}

DefDateRange TfrmDefDate::range() const
{
    // checkedId is -1 when no button is checked; qMax turns that into 0 (当日).
    return DefDateRange{qMax(0, m_choices->checkedId()), m_day->value(), m_dateA->date(), m_dateB->date()};
}

// When the write throws, the error is reported and the dialog stays open, so the user can try
// again or cancel.
void TfrmDefDate::accept()
{
    try {
        writeDefDate(m_form, range());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    QDialog::accept();
}

bool SetDefaultDateRange(const QWidget *form)
{
    // The form's objectName is the key for the stored range, and the form becomes the dialog's
    // parent. The const_cast is needed because QDialog takes a non-const parent.
    TfrmDefDate dialog(form->objectName(), const_cast<QWidget *>(form));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace jxc::tools
