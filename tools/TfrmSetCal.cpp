/*
 * Implements the pop-up calculator: the buttons and the keyboard feed the same handlers, which
 * drive a state held in m_state (0 ready, 1 typing, 2 error). The typed magnitude lives in m_entry
 * with its sign kept apart in m_negative, beside a running m_accumulator and the operator waiting
 * for the next number. Each operator or "=" applies the pending operator, rounds the result
 * through the "0.###" pattern and makes the key just pressed the pending one. On a field-bound
 * calculator "=" relabels itself "确认", and a second "=" or Enter writes the displayed number and
 * accepts. StartCalculator opens one shared, non-modal free calculator when no desktop calculator
 * starts.
 */
#include "tools/TfrmSetCal.h"

#include "app/ToolCommands.h"
#include "data/DataSet.h"
#include "data/Formatter.h"
#include "tools/RememberedValues.h"
#include "tools/SharedDialogs.h"
#include "tools/ToolEnvironment.h"
#include "widgets/DesktopCalculator.h"
#include "widgets/ErrorHandler.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace jxc::tools {

namespace {

// Limits both the length of a typed entry, point included, and the length of a result's general
// text; a longer result puts the calculator into the error state.
constexpr int kMaxChars = 15;
const QString kError = QStringLiteral("Errore");

// Formats a value through the "0.###" pattern; DoCalc reads the text back as a number to round the
// accumulator.
QString threeDecimals(double value)
{
    return data::Formatter::formatFloat(QStringLiteral("0.###"), value);
}

} // namespace

TfrmSetCal::TfrmSetCal(QWidget *parent, bool free) : QDialog(parent), m_free(free)
{
    setObjectName(QStringLiteral("frmSetCal"));
    setWindowTitle(QStringLiteral("计算器"));
    setAccessibleName(windowTitle());
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);

    m_display = new QLabel(QStringLiteral("0"), this);
    m_display->setObjectName(QStringLiteral("DisplayPanel"));
    m_display->setAccessibleName(QStringLiteral("显示"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_display->setMinimumHeight(24);

    // Row 0 holds the display across all four columns, and rows 1 to 5 hold the keys, with "="
    // spanning the last two columns of row 5.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    grid->addWidget(m_display, 0, 0, 1, 4);
    const QColor navy(0, 0, 0x80), blue(0, 0, 0xFF), red(0xFF, 0, 0);
    const char *const digits[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            addButton(QStringLiteral("Button") + QLatin1String(digits[r][c]), QLatin1String(digits[r][c]), navy, r + 1, c);
    addButton(QStringLiteral("DivideButton"), QStringLiteral("/"), blue, 1, 3);
    addButton(QStringLiteral("MultiplyButton"), QStringLiteral("*"), blue, 2, 3);
    addButton(QStringLiteral("MinusButton"), QStringLiteral("-"), blue, 3, 3);
    addButton(QStringLiteral("Button0"), QStringLiteral("0"), navy, 4, 0);
    addButton(QStringLiteral("PointButton"), QStringLiteral("."), navy, 4, 1);
    addButton(QStringLiteral("NegativeButton"), QStringLiteral("+/-"), blue, 4, 2);
    addButton(QStringLiteral("PlusButton"), QStringLiteral("+"), blue, 4, 3);
    addButton(QStringLiteral("ClearButton"), QStringLiteral("C"), red, 5, 0);
    addButton(QStringLiteral("BackButton"), QStringLiteral("<-"), blue, 5, 1);
    m_equal = addButton(QStringLiteral("EqualButton"), QStringLiteral("="), blue, 5, 2, 2);
    resize(132, 200);
}

QPushButton *TfrmSetCal::addButton(const QString &name, const QString &caption, const QColor &colour, int row,
                                   int column, int span)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus); // the window takes every key
    // No button becomes the dialog's default, so Enter is left to FormKeyDown, where it acts as
    // "=".
    b->setAutoDefault(false);
    b->setMinimumSize(24, 24);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, colour);
    b->setPalette(p);
    static_cast<QGridLayout *>(layout())->addWidget(b, row, column, 1, span);
    // Handlers are chosen by object name: "Button0" to "Button9" go to the digit handler, which
    // takes the digit from the caption's last character. The four operators and "=" fall through
    // to DoCalc, which takes the operator from the caption's first character.
    if (name.startsWith(QLatin1String("Button")))
        connect(b, &QPushButton::clicked, this, [this, b] { NumberButtonClick(b); });
    else if (name == QLatin1String("PointButton"))
        connect(b, &QPushButton::clicked, this, &TfrmSetCal::PointButtonClick);
    else if (name == QLatin1String("NegativeButton"))
        connect(b, &QPushButton::clicked, this, &TfrmSetCal::NegativeButtonClick);
    else if (name == QLatin1String("BackButton"))
        connect(b, &QPushButton::clicked, this, &TfrmSetCal::BackButtonClick);
    else if (name == QLatin1String("ClearButton"))
        connect(b, &QPushButton::clicked, this, &TfrmSetCal::ClearButtonClick);
    else
        connect(b, &QPushButton::clicked, this, [this, b] { DoCalc(b); });
    return b;
}

QPushButton *TfrmSetCal::buttonNamed(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QString TfrmSetCal::displayText() const
{
    return m_display->text();
}

bool TfrmSetCal::execFor(data::DataSet &dataSet, const QString &fieldName)
{
    TargetDataSet = &dataSet;
    TargetFieldName = fieldName;
    // The target is cleared after the modal run, so a later confirm without execFor only accepts.
    const bool written = exec() == QDialog::Accepted;
    TargetDataSet = nullptr;
    TargetFieldName.clear();
    return written;
}

void TfrmSetCal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSetCal::FormShow()
{
    // Each show starts from zero, so a reopened calculator carries no earlier result or error.
    ClearButtonClick();
}

void TfrmSetCal::ClearButtonClick()
{
    // Besides closing, Clear is the only way out of the error state; it also turns a pending "确认"
    // back into "=".
    m_equal->setText(QStringLiteral("="));
    m_state = 0;
    m_accumulator = 0;
    m_pendingOp = u'=';
    m_negative = false;
    m_entry = QStringLiteral("0");
    m_display->setText(QStringLiteral("0"));
}

// While a number is typed the display shows it with the sign it will be used with.
void TfrmSetCal::showEntry()
{
    // While typing, the raw entry is shown so a trailing point or zeros stay visible; otherwise
    // the value is reformatted through the three-decimal pattern.
    const QString magnitude = m_state == 1 ? m_entry : threeDecimals(m_entry.toDouble());
    m_display->setText((m_negative ? QStringLiteral("-") : QString()) + magnitude);
}

void TfrmSetCal::fail()
{
    // State 2 makes digits, point, sign and backspace do nothing, and operators only reset the "="
    // caption.
    m_state = 2;
    m_display->setText(kError);
}

void TfrmSetCal::NumberButtonClick(QPushButton *button)
{
    if (m_state == 2)
        return;
    const QString digit = button->text().right(1);
    // A digit after an operator or a result starts a new number and drops any sign set on the
    // shown result. Later digits append up to 15 characters and replace a lone leading zero, so 0
    // then 7 gives "7".
    if (m_state == 0) {
        m_state = 1;
        m_negative = false;
        m_entry = digit;
    } else if (m_entry.size() < kMaxChars) {
        m_entry = m_entry == QLatin1String("0") ? digit : m_entry + digit;
    }
    showEntry();
}

void TfrmSetCal::PointButtonClick()
{
    if (m_state == 2)
        return;
    if (m_state == 0) {
        m_state = 1;
        m_negative = false;
        m_entry = QStringLiteral("0");
    }
    // At most one point is added, and only under the length limit; a point pressed first gives
    // "0.".
    if (!m_entry.contains(u'.') && m_entry.size() < kMaxChars)
        m_entry += u'.';
    showEntry();
}

void TfrmSetCal::NegativeButtonClick()
{
    if (m_state == 2)
        return;
    // Works in either state: while typing it signs the number being typed, otherwise the shown
    // result that the next operator takes as its operand.
    m_negative = !m_negative;
    showEntry();
}

void TfrmSetCal::BackButtonClick()
{
    // Backspace edits only a number being typed; deleting its last character leaves "0".
    if (m_state != 1)
        return;
    m_entry.chop(1);
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
    showEntry();
}

void TfrmSetCal::DoCalc(QPushButton *button)
{
    // A second "=" or Enter writes the shown number; an operator pressed in between turns the
    // caption back to "=" first, and the error state never confirms.
    if (button == m_equal && m_equal->text() == QStringLiteral("确认") && m_state != 2) {
        confirm();
        return;
    }
    m_equal->setText(QStringLiteral("="));
    if (m_state == 2)
        return;
    const QChar op = button->text().at(0);
    // The operand is the entry's magnitude with m_negative applied. In state 0 this is the shown
    // result, so two operators in a row only replace the pending one: 12 + * 3 = gives 36.
    long double x = m_entry.toDouble();
    if (m_negative)
        x = -x;
    if (m_state == 1) {
        m_state = 0;
        // Applies the operator pressed before this number; after Clear or "=" the pending '=' just
        // takes the number as the new accumulator. For 12 + 3 =, '+' stores 12 with '+' pending,
        // then "=" computes 12 + 3 = 15 and leaves '=' pending.
        switch (m_pendingOp.unicode()) {
        case u'+': x = m_accumulator + x; break;
        case u'-': x = m_accumulator - x; break;
        case u'*': x = m_accumulator * x; break;
        case u'/':
            // Division by zero goes to the error state before dividing.
            if (x == 0) {
                fail();
                return;
            }
            x = m_accumulator / x;
            break;
        default: break;
        }
    }
    // A result that is no finite number fails like one too long to show.
    if (!std::isfinite(double(x))) {
        fail();
        return;
    }
    // Rounds through the three-decimal text form, so the next operation starts from the rounded
    // value.
    x = threeDecimals(double(x)).toDouble();
    m_accumulator = x;
    m_pendingOp = op;
    // m_entry holds only the magnitude, so the result's sign goes into m_negative, where showEntry
    // and NegativeButtonClick read it.
    m_negative = x < 0;
    const double magnitude = std::fabs(double(x));
    // A magnitude whose general text is longer than 15 characters fails instead of overrunning the
    // display.
    if (data::Formatter::generalText(magnitude).size() > kMaxChars) {
        fail();
        return;
    }
    // The entry takes the magnitude in the "0.00" pattern; because the state is now 0, showEntry
    // reformats it through the three-decimal pattern.
    m_entry = data::Formatter::formatFloat(QStringLiteral("0.00"), magnitude);
    showEntry();
    // Only a field-bound calculator offers "确认" after "="; a free one stays on "=".
    if (button == m_equal && !m_free)
        m_equal->setText(QStringLiteral("确认"));
}

void TfrmSetCal::confirm()
{
    // Without a target the dialog only closes; with one, the display text, not the accumulator, is
    // what gets written.
    if (!TargetDataSet) {
        accept();
        return;
    }
    try {
        writeField(*TargetDataSet, TargetFieldName, m_display->text().toDouble());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    accept();
}

void TfrmSetCal::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

void TfrmSetCal::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    // Escape, Enter and Backspace are handled here; any other key goes to FormKeyPress by its
    // text.
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: DoCalc(m_equal); return;
    case Qt::Key_Backspace: BackButtonClick(); return;
    default: FormKeyPress(event->text()); return;
    }
}

void TfrmSetCal::FormKeyPress(const QString &text)
{
    if (text.size() != 1)
        return;
    // Upper-casing lets 'c' clear as well as 'C'. Only ASCII digits are taken, since other Unicode
    // digits would name no "ButtonN" child. '_' toggles the sign because '-' subtracts.
    const QChar key = text.at(0).toUpper();
    static const QHash<QChar, QString> operators = {{u'*', QStringLiteral("MultiplyButton")},
                                                    {u'+', QStringLiteral("PlusButton")},
                                                    {u'-', QStringLiteral("MinusButton")},
                                                    {u'/', QStringLiteral("DivideButton")},
                                                    {u'=', QStringLiteral("EqualButton")}};
    if (operators.contains(key))
        DoCalc(buttonNamed(operators.value(key)));
    else if (key.isDigit() && key.unicode() < 128)
        NumberButtonClick(buttonNamed(QStringLiteral("Button") + key));
    else if (key == u'C')
        ClearButtonClick();
    else if (key == u'_')
        NegativeButtonClick();
    else if (key == u'.')
        PointButtonClick();
}

void StartCalculator(QWidget *parent)
{
    // The desktop's calculator program comes first; the built-in free calculator opens only when
    // that does not start.
    if (startDesktopCalculator(dataFolder()))
        return;
    // One free calculator per run: the QPointer becomes null if the window is destroyed, and a new
    // one is then made.
    static QPointer<TfrmSetCal> free;
    if (!free) {
        free = new TfrmSetCal(parent ? parent->window() : mainWindow(), true);
        free->setModal(false);
    }
    // An open free calculator is raised and keeps its calculation; a closed one gets a new show
    // event, and FormShow clears it.
    free->show();
    free->raise();
    free->activateWindow();
}

JXC_REGISTER_SHARED_DIALOG(TfrmSetCal);

JXC_REGISTER_TOOL_COMMAND(mnuCalculator, [](QWidget *frame) { StartCalculator(frame); });

} // namespace jxc::tools
