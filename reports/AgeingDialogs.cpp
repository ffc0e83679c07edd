/*
 * Builds the ageing-bucket dialog and the due-date dialog. TfrmZlfxSz shows eight rows: seven
 * editable day limits, a last read-only row, and titles derived from the limits. showEvent loads
 * the limits from an ini file under the data folder. accept checks the code box, the cut-off date
 * and that the limits rise, then saves them. A limit box losing focus is checked against the one
 * before it, and range() hands the limits to the report. TfrmJdqSz asks only for a day count in a
 * spin box.
 */
#include "reports/AgeingDialogs.h"

#include "widgets/DateEdit.h"
#include "widgets/IniFile.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace jxc::reports {

namespace {

// Keeps ASCII digits only, e.g. "1a2" → "12".
QString digitsOf(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

const QString kSection = QStringLiteral("TS");

} // namespace

// One default for each editable row.
const std::array<int, 7> TfrmZlfxSz::kDefaultLimits = {30, 60, 90, 180, 270, 365, 730};

// --- TfrmZlfxSz

const std::vector<AgeingDialogConfig> &ageingDialogConfigs()
{
    static const std::vector<AgeingDialogConfig> configs = {
        {"TfrmZlfxSz", nullptr},
        {"TfrmZlfxKhSz", "TfrmKhRqd"},
        {"TfrmZlfxGysSz", "TfrmGysRqd"},
    };
    return configs;
}

TfrmZlfxSz::TfrmZlfxSz(const app::FormContext &context, const AgeingDialogConfig &config) : TfrmComForm(context)
{
    // The object name is "frm" plus the class name after its first four characters: "TfrmZlfxKhSz"
    // → "frmZlfxKhSz".
    setObjectName(QStringLiteral("frm") + QString::fromLatin1(config.formClass).mid(4));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rowGrid());
    if (config.entityDialog) {
        entity = new EntityCodeBox(this, entityRangeConfig(config.entityDialog));
        // Watching the code and name boxes makes double-click, F4 or Alt+Down open the lookup
        // through editDoubleClicked.
        watch(entity->edtBh);
        watch(entity->edtMc);
    }
    dtpJzrq = new DateEdit(this);
    dtpJzrq->setObjectName(QStringLiteral("dtpJzrq"));
    addRow(QStringLiteral("截止日期"), dtpJzrq);

    auto *group = new QGroupBox(QStringLiteral("帐龄分组"), this);
    group->setAccessibleName(group->title());
    auto *grid = new QGridLayout(group);
    grid->addWidget(captionLabel(QStringLiteral("标题"), group), 0, 0);
    grid->addWidget(captionLabel(QStringLiteral("天数"), group), 0, 1);
    for (int k = 0; k < kRows; ++k) {
        BT[k] = new QLineEdit(group);
        BT[k]->setObjectName(QStringLiteral("BT%1").arg(k + 1));
        BT[k]->setAccessibleName(QStringLiteral("标题%1").arg(k + 1));
        BT[k]->setReadOnly(true);
        BT[k]->setFocusPolicy(Qt::NoFocus);
        TS[k] = new QLineEdit(group);
        TS[k]->setObjectName(QStringLiteral("TS%1").arg(k + 1));
        TS[k]->setAccessibleName(QStringLiteral("天数%1").arg(k + 1));
        TS[k]->setMaxLength(6);
        grid->addWidget(BT[k], k + 1, 0);
        grid->addWidget(TS[k], k + 1, 1);
        // The last row has no limit of its own; its title comes from the seventh limit.
        if (k == kRows - 1) {
            TS[k]->setReadOnly(true);
            TS[k]->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        TS[k]->installEventFilter(this);
        // Only the digits 0 to 9 stay.
        connect(TS[k], &QLineEdit::textEdited, this, [box = TS[k]](const QString &text) {
            const QString digits = digitsOf(text);
            if (digits != text) {
                // The cursor moves back by the number of characters removed: typing "x" after "12"
                // leaves "12" with the cursor at 2.
                const int cursor = box->cursorPosition() - int(text.size() - digits.size());
                box->setText(digits);
                box->setCursorPosition(qMax(0, cursor));
            }
        });
    }
    layout->addWidget(group);

    btnOk = button(QStringLiteral("确定(&O)"), "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(QStringLiteral("取消(&C)"), "btnCancel");
    btnIni = button(QStringLiteral("初始化"), "btnIni");
    btnIni->setToolTip(QStringLiteral("设置成系统默认的栏目布局"));
    layout->addLayout(buttonRow({btnOk, btnCancel, btnIni}));
    // OK goes through this class's accept so the checks and the save run.
    connect(btnOk, &QPushButton::clicked, this, &TfrmZlfxSz::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnIni, &QPushButton::clicked, this, &TfrmZlfxSz::setDefaults);
    if (entity)
        entity->setCancelButton(btnCancel);
}

QString TfrmZlfxSz::bucketFile() const
{
    // The key names a file: plain letters, digits and "_" only.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString key = storageKey();
    // With no data folder, or a key with other characters, there is no file; the limits are then
    // neither read nor saved.
    if (dataFolder().isEmpty() || !plain.match(key).hasMatch())
        return {};
    return QDir(dataFolder()).filePath(QStringLiteral("System/") + key + QStringLiteral(".ini"));
}

void TfrmZlfxSz::showEvent(QShowEvent *event)
{
    TfrmComForm::showEvent(event);
    setAccessibleName(windowTitle());
    // The cut-off date resets to today each time the dialog is shown.
    dtpJzrq->setDate(QDate::currentDate());
    const QString file = bucketFile();
    const IniFile ini(file.isEmpty() ? QString() : file);
    for (int k = 0; k < kRows - 1; ++k) {
        const QString fallback = QString::number(kDefaultLimits[k]);
        // Stored values are cut down to digits; an empty result falls back to the default.
        const QString value = file.isEmpty()
                                  ? fallback
                                  : digitsOf(ini.readString(kSection, QStringLiteral("TS%1").arg(k + 1), fallback));
        TS[k]->setText(value.isEmpty() ? fallback : value);
    }
    refreshTitles();
    if (entity)
        entity->start();
    else
        dtpJzrq->setFocus();
}

void TfrmZlfxSz::setDefaults()
{
    // Only the boxes change; nothing is written until OK.
    for (int k = 0; k < kRows - 1; ++k)
        TS[k]->setText(QString::number(kDefaultLimits[k]));
    refreshTitles();
}

void TfrmZlfxSz::refreshTitles()
{
    // Each title starts one day after the previous limit: limits 30 and 60 give "1至30天" and
    // "31至60天", and the last row reads "730天以上" by default. A non-numeric box counts as 0.
    int start = 1;
    for (int k = 0; k < kRows - 1; ++k) {
        const int limit = TS[k]->text().toInt();
        BT[k]->setText(QStringLiteral("%1至%2天").arg(start).arg(limit));
        start = limit + 1;
    }
    BT[kRows - 1]->setText(QStringLiteral("%1天以上").arg(TS[kRows - 2]->text().toInt()));
}

bool TfrmZlfxSz::checkRow(int k)
{
    // The first limit rises above E0 = 0 as the others above their predecessor.
    const int previous = k == 1 ? 0 : TS[k - 2]->text().toInt();
    if (previous < TS[k - 1]->text().toInt())
        return true;
    // Suppresses the focus-out check while the warning takes focus and focus is sent back, so the
    // warning is not raised again from inside itself.
    m_checking = true;
    MessageBox::warning(this, QStringLiteral("此次输入的天数不能小于或等于上条记录输入的天数!"),
                        QStringLiteral("帐龄分组设置"));
    TS[k - 1]->setFocus();
    m_checking = false;
    return false;
}

bool TfrmZlfxSz::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_checking) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window (a message, a menu) is no leaving of the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int k = 0; k < kRows - 1; ++k)
                if (watched == TS[k]) {
                    // checkRow is 1-based, hence k + 1.
                    if (checkRow(k + 1))
                        refreshTitles();
                    break;
                }
        }
    }
    // Passing the event on keeps double-click and F4 on the watched code boxes working.
    return TfrmComForm::eventFilter(watched, event);
}

void TfrmZlfxSz::editDoubleClicked(QLineEdit *)
{
    if (entity)
        entity->openLookup();
}

void TfrmZlfxSz::accept()
{
    // Checks run in order: code box, date, limits; the first failure keeps the dialog open.
    if (entity && !entity->check([this](const QString &text, QWidget *focus) {
            MessageBox::warning(this, text, QStringLiteral("提示"));
            focus->setFocus();
        }))
        return;
    // A date text that does not commit keeps the dialog open.
    if (!dtpJzrq->commitText())
        return;
    if (dtpJzrq->isBlank()) {
        MessageBox::warning(this, QStringLiteral("请输入截止日期！"), QStringLiteral("提示"));
        dtpJzrq->setFocus();
        return;
    }
    for (int k = 1; k < kRows; ++k)
        if (!checkRow(k))
            return;
    refreshTitles();
    if (const QString file = bucketFile(); !file.isEmpty()) {
        try {
            // Creates the System folder if it is missing, before the file is written.
            QDir().mkpath(QFileInfo(file).absolutePath());
            IniFile ini(file);
            for (int k = 0; k < kRows - 1; ++k)
                ini.writeString(kSection, QStringLiteral("TS%1").arg(k + 1), TS[k]->text());
            ini.save();
        } catch (const std::exception &e) {
            // The limits still apply to this report; only remembering them failed.
            MessageBox::warning(this, QString::fromUtf8(e.what()), QStringLiteral("提示"));
        }
    }
    QDialog::accept();
}

ReportRange TfrmZlfxSz::range() const
{
    ReportRange r;
    r.id = entity ? entity->ID : 0;
    r.to = dtpJzrq->date();
    // limits[0] is 0 and is followed by the seven day limits; without a code box, id is 0.
    r.limits[0] = 0;
    for (int k = 0; k < kRows - 1; ++k)
        r.limits[k + 1] = TS[k]->text().toInt();
    return r;
}

// --- TfrmJdqSz

TfrmJdqSz::TfrmJdqSz(const app::FormContext &context) : TfrmComForm(context)
{
    setObjectName(QStringLiteral("frmJdqSz"));
    auto *layout = new QVBoxLayout(this);
    auto *sentence = new QHBoxLayout;
    sentence->addWidget(captionLabel(QStringLiteral("列出"), this));
    TS1 = new QSpinBox(this);
    TS1->setObjectName(QStringLiteral("TS1"));
    TS1->setAccessibleName(QStringLiteral("天数"));
    // Days range from 1 to 9999 and start at 30.
    TS1->setRange(1, 9999);
    TS1->setValue(30);
    sentence->addWidget(TS1);
    sentence->addWidget(captionLabel(QStringLiteral("天内到期的就欠款资料。"), this));
    layout->addLayout(sentence);
    btnOk = button(QStringLiteral("确定(&O)"), "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(QStringLiteral("取消(&C)"), "btnCancel");
    layout->addLayout(buttonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReportRange TfrmJdqSz::range() const
{
    ReportRange r;
    // Both ends of the range are today; the day count comes from the spin box.
    r.from = r.to = QDate::currentDate();
    r.days = TS1->value();
    return r;
}

} // namespace jxc::reports
