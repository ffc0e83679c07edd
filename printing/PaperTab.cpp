/*
 * Builds the 纸张及页码 tab from three groups (paper, margins and page number) and reports every edit
 * through the single changed signal. Choosing a named paper copies its size into the width and
 * length fields, which are enabled only while the last, custom entry is current. The auto-margin
 * check box and the column count kept in m_across together decide whether the left and right
 * margins can be edited. applyAutoMarginRule is called from outside with a count, and again on
 * each toggle with the stored one.
 */
#include "printing/PaperTab.h"

#include "printing/DesignerControls.h"
#include "printing/Paper.h"
#include "printing/PrintLayout.h"
#include "printing/SettingPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::printing {

namespace {

const QString kAutoMargins = QStringLiteral("自动调整左右边距");

QSpinBox *margin(const QString &name, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    // Margins are whole millimetres from 0 to 500.
    s->setRange(0, 500);
    return s;
}

QDoubleSpinBox *paperEdit(const QString &name, const QString &caption, QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    // Paper edges run from kMinMm to kMaxMm in steps of 1 mm, shown with one decimal.
    s->setRange(paper::kMinMm, paper::kMaxMm);
    s->setSingleStep(1);
    s->setAccessibleName(caption);
    return s;
}

} // namespace

PaperTab::PaperTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsPaper"));
    auto *paperGroup = new QGroupBox(QStringLiteral("纸张"), this);
    auto *paperForm = new QFormLayout(paperGroup);
    m_size = new QComboBox(paperGroup);
    m_size->setObjectName(QStringLiteral("cbPageSize"));
    m_size->addItems(paper::names());
    m_size->setAccessibleName(QStringLiteral("纸张"));
    m_width = paperEdit(QStringLiteral("edtPageWidth"), QStringLiteral("宽度"), paperGroup);
    m_length = paperEdit(QStringLiteral("edtPageLength"), QStringLiteral("长度"), paperGroup);
    paperForm->addRow(QStringLiteral("纸张:"), m_size);
    paperForm->addRow(QStringLiteral("宽度:"), m_width);
    paperForm->addRow(QStringLiteral("长度:"), m_length);
    auto *portrait = new QRadioButton(QStringLiteral("纵向(&O)"), paperGroup);
    portrait->setObjectName(QStringLiteral("rbPortrait"));
    auto *landscape = new QRadioButton(QStringLiteral("横向(&A)"), paperGroup);
    landscape->setObjectName(QStringLiteral("rbPortrait1"));
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    paperForm->addRow(QStringLiteral("方向:"), orientation);

    auto *marginGroup = new QGroupBox(QStringLiteral("边距"), this);
    auto *marginGrid = new QGridLayout(marginGroup);
    auto *top = margin(QStringLiteral("edtPageTop"), marginGroup);
    auto *bottom = margin(QStringLiteral("edtPageBottom"), marginGroup);
    m_left = margin(QStringLiteral("edtPageLeft"), marginGroup);
    m_right = margin(QStringLiteral("edtPageRight"), marginGroup);
    const std::pair<QString, QSpinBox *> margins[] = {{QStringLiteral("上(&T):"), top},
                                                       {QStringLiteral("下(&B):"), bottom},
                                                       {QStringLiteral("左(&F):"), m_left},
                                                       {QStringLiteral("右(&G):"), m_right}};
    int i = 0;
    for (const auto &[caption, edit] : margins) {
        // Each row holds two margins, each as a label and an edit. i 0 and 1 fill row 0 (columns
        // 0-1 and 2-3) and i 2 and 3 fill row 1, putting 上 and 下 above 左 and 右.
        marginGrid->addWidget(controls::label(caption, edit, marginGroup), i / 2, (i % 2) * 2);
        marginGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // Rows 2 and 3 follow the four margins, and the check box spans all four grid columns.
    marginGrid->addWidget(new QLabel(QStringLiteral("单位: 毫米"), marginGroup), 2, 0, 1, 2);
    m_auto = new QCheckBox(kAutoMargins, marginGroup);
    m_auto->setObjectName(QStringLiteral("cbBj"));
    marginGrid->addWidget(m_auto, 3, 0, 1, 4);

    auto *numberGroup = new QGroupBox(QStringLiteral("页码"), this);
    auto *numberForm = new QFormLayout(numberGroup);
    auto *format = controls::editableCombo(QStringLiteral("cbYmfs"), QStringLiteral("页码格式"), numberGroup);
    format->addItems(choices::pageNumberFormats());
    numberForm->addRow(QStringLiteral("格式:"), format);
    auto *alignments = new QButtonGroup(numberGroup);
    auto *alignRow = new QHBoxLayout;
    const std::pair<const char *, const char *> aligns[] = {
        {"YmdyLeftAlign", "左对齐"}, {"YmdyCenterAlign", "中间对齐"}, {"YmdyRightAlign", "右对齐"}};
    for (const auto &[name, caption] : aligns) {
        QToolButton *b = controls::toolButton(QLatin1String(name), QString::fromUtf8(caption), numberGroup);
        alignments->addButton(b);
        alignRow->addWidget(b);
    }
    alignRow->addStretch();
    numberForm->addRow(QStringLiteral("对齐:"), alignRow);
    // Clicking the first panel picks a font and clicking the second picks a colour; either change
    // is forwarded as changed.
    auto *font = new SettingPanel(QStringLiteral("YmdyFont"), QStringLiteral("·1·"), SettingPanel::Click::Font, numberGroup);
    font->setAccessibleName(QStringLiteral("字体"));
    font->setMinimumHeight(32);
    auto *colour = new SettingPanel(QStringLiteral("YmdyColor"), QStringLiteral("颜色"), SettingPanel::Click::Colour, numberGroup);
    colour->setMinimumHeight(24);
    numberForm->addRow(QStringLiteral("字体:"), font);
    numberForm->addRow(QStringLiteral("颜色:"), colour);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperGroup);
    layout->addWidget(marginGroup);
    layout->addWidget(numberGroup);
    layout->addStretch();

    // activated fires only on a user's choice, so setting the index from code does not overwrite
    // the width and length.
    connect(m_size, &QComboBox::activated, this, &PaperTab::paperChosen);
    connect(m_size, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The last item is the custom size, because paper::names appends it last; only then are
        // width and length editable.
        const bool custom = index == m_size->count() - 1;
        m_width->setEnabled(custom);
        m_length->setEnabled(custom);
    });
    // A toggle reapplies the rule with the column count last passed in, which is 1 until then.
    connect(m_auto, &QCheckBox::toggled, this, [this] { applyAutoMarginRule(m_across); });
    // The remaining controls report through changed without passing on a value.
    for (QSpinBox *s : {top, bottom, m_left, m_right})
        connect(s, &QSpinBox::valueChanged, this, &PaperTab::changed);
    for (QRadioButton *r : {portrait, landscape})
        connect(r, &QRadioButton::toggled, this, &PaperTab::changed);
    connect(alignments, &QButtonGroup::buttonToggled, this, &PaperTab::changed);
    connect(font, &SettingPanel::changed, this, &PaperTab::changed);
    connect(colour, &SettingPanel::changed, this, &PaperTab::changed);
}

void PaperTab::paperChosen(int index)
{
    // Only named sizes give a valid size. Choosing the custom entry keeps the current width and
    // length but still reports a change.
    const QSizeF size = paper::sizeOf(m_size->itemText(index));
    if (size.isValid()) {
        m_width->setValue(size.width());
        m_length->setValue(size.height());
    }
    Q_EMIT changed();
}

void PaperTab::applyAutoMarginRule(int columnsAcross)
{
    // The count is kept for later toggles of the check box.
    m_across = columnsAcross;
    const bool single = columnsAcross <= 1;
    m_auto->setEnabled(single);
    // With several columns the check box is disabled and its text says why, but its tick is kept.
    m_auto->setText(single ? kAutoMargins : kAutoMargins + QStringLiteral(" (设置分栏打印不能使用此功能)"));
    // Margins are locked only while the box is both enabled and ticked, so with 2 columns and a
    // tick, left and right stay editable.
    const bool automatic = single && m_auto->isChecked();
    m_left->setEnabled(!automatic);
    m_right->setEnabled(!automatic);
}

} // namespace jxc::printing
