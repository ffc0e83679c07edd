/*
 * Builds one text-area page of the designer: a hint label, a font tool bar, a plain-input
 * QTextEdit and a setting bar, with object names formed from the area's stem. Tool bar actions go
 * through applyFormat, which merges a character format at the caret or into the selection. When
 * the caret's format changes, showFormat mirrors it back onto the tool bar. m_showing stops the
 * buttons' own toggled signals from applying formats again during that mirroring, and m_frozen
 * skips the mirroring altogether. Colour and alignment changes emit changed; "增加系统资料" pops up a
 * menu built from the items callback and inserts the chosen entry at the caret.
 */
#include "printing/RichAreaEditor.h"

#include "printing/DesignerControls.h"
#include "printing/ReportMetrics.h"
#include "printing/SettingPanel.h"
#include "widgets/ChineseFonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::printing {

namespace {

QString nameOf(const TextAreaConfig &config, const char *suffix)
{
    // Stem "Ym" with suffix "Rich" gives "YmRich".
    return QLatin1String(config.stem) + QLatin1String(suffix);
}

} // namespace

const QList<TextAreaConfig> &textAreaConfigs()
{
    // The order matches the designer's tabs; being static, the list is built once and references
    // to it stay valid for the whole run.
    static const QList<TextAreaConfig> configs{
        {"页眉", "Ym", "提示: 此区域只会在第一页的页头进行打印。", "例如打印公司名称等资料。"},
        {"标题", "Bt", "提示: 此区域会在每一页的页头进行打印。", "例如打印表格名称等资料。"},
        {"表头", "Bgbt", "提示: 此区域会在每一页的标题下面进行打印。", "例如打印日期、时间等。"},
        {"表尾", "Bw", "提示: 此区域会在每一页的内容区域下面进行打印。", "例如打印制表人、审核人等资料。"},
        {"页脚", "Yj", "提示: 此区域只会在最后一页的页尾进行打印。", "例如打印附加说明等资料。"},
    };
    return configs;
}

RichAreaEditor::RichAreaEditor(const TextAreaConfig &config, QWidget *parent) : QWidget(parent), m_config(config)
{
    setObjectName(nameOf(config, "Page"));
    // The label shows the hint and the example on two lines; its accessible name carries only the
    // hint.
    auto *hint = new QLabel(QString::fromUtf8(config.hint) + u'\n' + QString::fromUtf8(config.example), this);
    hint->setAccessibleName(QString::fromUtf8(config.hint));
    m_editor = new QTextEdit(this);
    m_editor->setObjectName(nameOf(config, "Rich"));
    m_editor->setAccessibleName(QString::fromUtf8(config.tab));
    // Pasted or dropped text arrives as plain text, so formatting comes only from the tool bar.
    m_editor->setAcceptRichText(false);
    // Tab moves focus instead of inserting a tab character.
    m_editor->setTabChangesFocus(true);
    QFont f(metrics::defaultFontName());
    f.setPointSize(metrics::kDefaultFontSize);
    // The default font matches what a layout's empty font name and zero size stand for, and
    // showFormat falls back to it for properties the format leaves unset.
    m_editor->document()->setDefaultFont(f);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(hint);
    layout->addWidget(fontBar());
    layout->addWidget(m_editor, 1);
    layout->addWidget(settingBar());

    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat &format) {
        if (!m_frozen)
            showFormat(format);
    });
}

QWidget *RichAreaEditor::fontBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_fontName = controls::editableCombo(nameOf(m_config, "FontName"), QStringLiteral("字体"), bar);
    m_fontName->addItems(fonts::offeredFamilies());
    m_fontName->setToolTip(QStringLiteral("字体"));
    m_fontName->setMinimumContentsLength(12);
    m_fontSize = controls::editableCombo(nameOf(m_config, "FontSize"), QStringLiteral("字体大小"), bar);
    // The combo box is editable, so sizes outside this list can be typed in.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setToolTip(QStringLiteral("字体大小"));
    m_bold = controls::toolButton(nameOf(m_config, "Bold"), QStringLiteral("粗体"), bar);
    m_italic = controls::toolButton(nameOf(m_config, "Italic"), QStringLiteral("斜体"), bar);
    m_underline = controls::toolButton(nameOf(m_config, "Underline"), QStringLiteral("下划线"), bar);
    m_fontColour = controls::toolButton(nameOf(m_config, "FontColor"), QStringLiteral("颜色"), bar);
    // The colour button opens a dialog rather than staying pressed.
    m_fontColour->setCheckable(false);
    row->addWidget(m_fontName);
    row->addWidget(m_fontSize);
    for (QToolButton *b : {m_bold, m_italic, m_underline, m_fontColour})
        row->addWidget(b);
    row->addStretch();

    // textActivated fires only on a user's choice, not on the setCurrentText calls in showFormat,
    // so mirroring never re-applies a family.
    connect(m_fontName, &QComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{family});
        applyFormat(f);
    });
    connect(m_fontSize, &QComboBox::textActivated, this, [this](const QString &size) {
        const double points = size.toDouble();
        // Text that is not a number converts to 0 and is ignored, as is a negative size.
        if (points <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(points);
        applyFormat(f);
    });
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        applyFormat(f);
    });
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        applyFormat(f);
    });
    connect(m_underline, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        applyFormat(f);
    });
    connect(m_fontColour, &QToolButton::clicked, this, [this] {
        // The dialog starts from the caret's colour; cancelling returns an invalid colour, which
        // changes nothing.
        const QColor c = QColorDialog::getColor(m_editor->currentCharFormat().foreground().color(), this,
                                                QStringLiteral("颜色"));
        if (!c.isValid())
            return;
        QTextCharFormat f;
        f.setForeground(c);
        applyFormat(f);
    });
    return bar;
}

QWidget *RichAreaEditor::settingBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *print = new QCheckBox(QStringLiteral("是否打印"), bar);
    print->setObjectName(nameOf(m_config, "Dy"));
    m_colour = new SettingPanel(nameOf(m_config, "Color"), QStringLiteral("底色"), SettingPanel::Click::Colour, bar);
    m_colour->setFixedSize(36, 20);
    QLabel *colourLabel = controls::label(QStringLiteral("底色:"), m_colour, bar);
    // The group is exclusive by default, so only one alignment is on at a time; buttonToggled
    // fires for the button turned off as well as the one turned on, so one click can emit changed
    // twice.
    auto *alignments = new QButtonGroup(bar);
    QToolButton *left = controls::toolButton(nameOf(m_config, "LeftAlign"), QStringLiteral("左对齐"), bar);
    QToolButton *centre = controls::toolButton(nameOf(m_config, "CenterAlign"), QStringLiteral("中间对齐"), bar);
    QToolButton *right = controls::toolButton(nameOf(m_config, "RightAlign"), QStringLiteral("右对齐"), bar);
    for (QToolButton *b : {left, centre, right})
        alignments->addButton(b);
    auto *border = new QComboBox(bar);
    border->setObjectName(nameOf(m_config, "Hx"));
    border->addItems(choices::lines());
    QLabel *borderLabel = controls::label(QStringLiteral("边框:"), border, bar);
    m_addItem = new QPushButton(QStringLiteral("增加系统资料"), bar);
    m_addItem->setObjectName(nameOf(m_config, "AddItem"));
    row->addWidget(print);
    row->addWidget(colourLabel);
    row->addWidget(m_colour);
    for (QToolButton *b : {left, centre, right})
        row->addWidget(b);
    row->addWidget(borderLabel);
    row->addWidget(border);
    row->addStretch();
    row->addWidget(m_addItem);

    // Only the colour panel and the alignment group are wired to changed here.
    connect(m_colour, &SettingPanel::changed, this, &RichAreaEditor::changed);
    connect(alignments, &QButtonGroup::buttonToggled, this, &RichAreaEditor::changed);
    connect(m_addItem, &QPushButton::clicked, this, &RichAreaEditor::showItemMenu);
    return bar;
}

void RichAreaEditor::applyFormat(const QTextCharFormat &format)
{
    // Skipped while showFormat runs, because its setChecked calls emit toggled.
    if (m_showing)
        return;
    // Only the properties set in format change; with no selection, the format applies to the text
    // typed next.
    m_editor->mergeCurrentCharFormat(format);
    // Focus goes back to the editor after a tool bar click, so typing can continue.
    m_editor->setFocus();
}

void RichAreaEditor::showFormat(const QTextCharFormat &format)
{
    m_showing = true;
    const QFont font = format.font();
    const QStringList families = format.fontFamilies().toStringList();
    // A format with no family falls back to the document's default family.
    m_fontName->setCurrentText(families.isEmpty() ? m_editor->document()->defaultFont().family() : families.first());
    const qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                       : m_editor->document()->defaultFont().pointSizeF();
    m_fontSize->setCurrentText(QString::number(points));
    // Any weight from DemiBold up shows as bold.
    m_bold->setChecked(format.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_showing = false;
}

void RichAreaEditor::insertItem(const PrintItem &item)
{
    // A caption "日期" inserts "日期: [日期]".
    m_editor->textCursor().insertText(item.caption + QStringLiteral(": [") + item.caption + u']');
    m_editor->setFocus();
}

void RichAreaEditor::showItemMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ItemMenu"));
    // Without an items callback the menu is empty.
    const QList<PrintItem> list = items ? items() : QList<PrintItem>{};
    for (const PrintItem &item : list) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(item.caption);
        // The item is captured by value, so each action keeps its own copy after list is gone.
        connect(a, &QAction::triggered, this, [this, item] { insertItem(item); });
    }
    // Beside the button, 18 pixels higher for every two entries.
    const QPoint at = m_addItem->mapToGlobal(QPoint(m_addItem->width(), -18 * int(list.size() / 2)));
    menu.exec(at);
}

} // namespace jxc::printing
