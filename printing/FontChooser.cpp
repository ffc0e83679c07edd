/*
 * A modal dialog that edits the font part of a PanelSetting. The constructor loads the setting
 * into a font-name combo, a size box, three style check boxes and a colour panel. Every change
 * redraws the sample label through showSample, and font() reads the controls back over a copy of
 * the original setting. choose runs the dialog and writes the result back only on 确定.
 */
#include "printing/FontChooser.h"

#include "printing/DesignerControls.h"
#include "printing/ReportMetrics.h"
#include "printing/SettingPanel.h"
#include "widgets/ChineseFonts.h"
#include "widgets/TColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc::printing {

FontChooser::FontChooser(const PanelSetting &font, QWidget *parent) : QDialog(parent), m_font(font)
{
    setWindowTitle(QStringLiteral("字体"));
    setObjectName(QStringLiteral("FontChooser"));
    auto *form = new QFormLayout;
    m_name = controls::editableCombo(QStringLiteral("cbFontName"), QStringLiteral("字体名称"), this);
    m_name->addItems(fonts::offeredFamilies());
    // An empty name falls back to the report default, and so does a size of 0 or less below, so a
    // new layout opens with real values.
    m_name->setCurrentText(font.fontName.isEmpty() ? metrics::defaultFontName() : font.fontName);
    m_size = new QSpinBox(this);
    // The spin box clamps sizes into 5..72, so a stored size of 100 is shown and returned as 72.
    m_size->setRange(5, 72);
    m_size->setValue(font.fontSize > 0 ? font.fontSize : metrics::kDefaultFontSize);
    m_size->setAccessibleName(QStringLiteral("字体大小"));
    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_italic = new QCheckBox(QStringLiteral("斜体"), this);
    m_underline = new QCheckBox(QStringLiteral("下划线"), this);
    m_bold->setChecked(font.bold);
    m_italic->setChecked(font.italic);
    m_underline->setChecked(font.underline);
    m_colour = new SettingPanel(QStringLiteral("FontColour"), QStringLiteral("颜色"), SettingPanel::Click::Colour, this);
    // The colour panel holds a PanelSetting of its own in which only colour is used; the font
    // colour goes in here and font() reads it back from there.
    PanelSetting swatch;
    swatch.colour = font.fontColour;
    m_colour->setSetting(swatch);
    m_sample = new QLabel(QStringLiteral("字体预览 AaBb 123"), this);
    m_sample->setMinimumHeight(48);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setAccessibleName(QStringLiteral("字体预览"));
    form->addRow(QStringLiteral("字体:"), m_name);
    form->addRow(QStringLiteral("大小:"), m_size);
    form->addRow(m_bold);
    form->addRow(m_italic);
    form->addRow(m_underline);
    form->addRow(QStringLiteral("颜色:"), m_colour);
    form->addRow(m_sample);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (QCheckBox *c : {m_bold, m_italic, m_underline})
        connect(c, &QCheckBox::toggled, this, &FontChooser::showSample);
    connect(m_name, &QComboBox::currentTextChanged, this, &FontChooser::showSample);
    connect(m_size, &QSpinBox::valueChanged, this, &FontChooser::showSample);
    connect(m_colour, &SettingPanel::changed, this, &FontChooser::showSample);
    // Called once here so the sample matches the initial setting before any change.
    showSample();
}

PanelSetting FontChooser::font() const
{
    // Starting from the stored copy keeps every field the dialog does not show, such as the
    // background colour.
    PanelSetting f = m_font;
    f.fontName = m_name->currentText().trimmed();
    f.fontSize = m_size->value();
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    f.underline = m_underline->isChecked();
    f.fontColour = m_colour->setting().colour;
    return f;
}

void FontChooser::showSample()
{
    const PanelSetting f = font();
    QFont shown = metrics::fontOf(f);
    // The on-screen sample uses default hinting, whatever fontOf set.
    shown.setHintingPreference(QFont::PreferDefaultHinting);
    m_sample->setFont(shown);
    QPalette palette = m_sample->palette();
    // The stored colour goes through tcolor::toColor before it is used as the label's text colour.
    palette.setColor(QPalette::WindowText, tcolor::toColor(f.fontColour));
    m_sample->setPalette(palette);
}

bool FontChooser::choose(QWidget *parent, PanelSetting &font)
{
    FontChooser chooser(font, parent);
    // Anything but 确定, including closing the window, leaves font untouched.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    font = chooser.font();
    return true;
}

} // namespace jxc::printing
