// TfrmUserOption "我的设置": the operator's own settings. Page "显示", group "表格":
// the grid font ("字体:") and background ("底色:"); page "其它": the default
// warehouse and price kind, each list led by an empty entry for "the first by order".

#include "admin/OptionDialog.h"
#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "app/ServerSql.h"
#include "data/DataModule.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc::admin {

namespace {

// The entries of a master table by XH, after an empty one.
QComboBox *masterChoice(QWidget *page, const char *name, const QString &label, Service &service, const QString &table)
{
    // The first entry has empty text and empty data, so index 0 stands for no default. Each later
    // entry shows MC and carries ID as its data, in XH order. The table name goes straight into
    // the SQL text, and the shown callers pass only the constants "CK" and "SJZL".
    auto *box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    box->addItem(QString(), QString());
    for (const Row &row : app::queryRows(service, QStringLiteral("select ID, MC from %1 order by XH").arg(table)))
        box->addItem(row.value(1).toString(), row.value(0).toString());
    return box;
}

// Gives a "..." button an object name and an accessible label. The constructor connects its click
// to chooseFont or chooseColor.
QPushButton *chooser(QWidget *page, const char *name, const QString &label)
{
    auto *button = new QPushButton(QStringLiteral("..."), page);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(label);
    return button;
}

} // namespace

class TfrmUserOption : public OptionDialog {
    Q_OBJECT
public:
    // Builds the "显示" and "其它" pages, then the connections, and calls load() last. By then
    // lblFont, lblColor, cbCk and cbSjzl all exist, and the overrides below use them without a
    // null check.
    TfrmUserOption(data::TData *data, QWidget *parent)
        : OptionDialog(data, QStringLiteral("frmUserOption"), QStringLiteral("我的设置"), parent)
    {
        QWidget *show = addOptionPage(PageControl1, QStringLiteral("显示"));
        auto *grid = new QGroupBox(QStringLiteral("表格"), show);
        grid->setAccessibleName(QStringLiteral("表格"));
        lblFont = new QLabel(grid);
        lblFont->setObjectName(QStringLiteral("lblFont"));
        lblFont->setAccessibleName(QStringLiteral("字体:"));
        lblColor = new QLabel(grid);
        lblColor->setObjectName(QStringLiteral("lblColor"));
        lblColor->setAccessibleName(QStringLiteral("底色:"));
        // Without autoFillBackground a QLabel does not paint its Window palette role, so the
        // colour that setGridColor sets would not show as a swatch.
        lblColor->setAutoFillBackground(true);
        lblColor->setMinimumWidth(80);
        btnFont = chooser(grid, "btnFont", QStringLiteral("字体:"));
        btnColor = chooser(grid, "btnColor", QStringLiteral("底色:"));
        auto *rows = new QGridLayout(grid);
        rows->addWidget(new QLabel(QStringLiteral("字体:"), grid), 0, 0);
        rows->addWidget(lblFont, 0, 1);
        rows->addWidget(btnFont, 0, 2);
        rows->addWidget(new QLabel(QStringLiteral("底色:"), grid), 1, 0);
        rows->addWidget(lblColor, 1, 1);
        rows->addWidget(btnColor, 1, 2);
        (new QVBoxLayout(show))->addWidget(grid);

        QWidget *other = addOptionPage(PageControl1, QStringLiteral("其它"));
        // The warehouse and price-kind lists are read once, when the dialog is built. Entries
        // added after that do not appear until the dialog is created again.
        cbCk = masterChoice(other, "cbCk", QStringLiteral("默认仓库"), data->service(), QStringLiteral("CK"));
        cbSjzl = masterChoice(other, "cbSjzl", QStringLiteral("默认售价"), data->service(), QStringLiteral("SJZL"));
        auto *form = new QFormLayout(other);
        form->addRow(QStringLiteral("默认仓库"), cbCk);
        form->addRow(QStringLiteral("默认售价"), cbSjzl);

        connect(btnFont, &QPushButton::clicked, this, &TfrmUserOption::chooseFont);
        connect(btnColor, &QPushButton::clicked, this, &TfrmUserOption::chooseColor);
        load();
    }

    QLabel *lblFont = nullptr;
    QLabel *lblColor = nullptr;
    QPushButton *btnFont = nullptr;
    QPushButton *btnColor = nullptr;
    QComboBox *cbCk = nullptr;
    QComboBox *cbSjzl = nullptr;

    void chooseFont()
    {
        // When no font has been chosen (m_font is empty), the dialog starts from the form's own
        // font. That is also the font the label shows.
        QFontDialog dialog(m_font.value_or(font()), this);
        dialog.setObjectName(QStringLiteral("FontDialog1"));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted)
            setGridFont(dialog.selectedFont());
    }
    void chooseColor()
    {
        // When no colour is stored, the dialog starts at white, which matches the swatch that
        // setGridColor paints for an invalid colour.
        QColorDialog dialog(m_color.isValid() ? m_color : QColor(Qt::white), this);
        dialog.setObjectName(QStringLiteral("ColorDialog1"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted)
            setGridColor(dialog.selectedColor());
    }

protected:
    // Options are stored per operator, keyed by the logged-in user's ID.
    int optionUser() const override { return app::currentUser().ID; }
    void showValues(const app::OptionValues &values) override
    {
        QFont chosen;
        // If the stored font string is missing, or QFont::fromString cannot parse it, the result
        // is the same as no font. The label shows the form's font, and chosenValues writes no
        // GridFont.
        if (values.contains(app::option::GridFont) && chosen.fromString(values.value(app::option::GridFont)))
            setGridFont(chosen);
        else
            setGridFont(std::nullopt);
        // A missing or unparsable name gives an invalid QColor. The swatch then shows white with
        // no text, and chosenValues leaves GridColor out.
        setGridColor(QColor(values.value(app::option::GridColor)));
        // findData returns -1 when the stored ID is no longer in the list, for example a deleted
        // warehouse. std::max turns that into 0, the blank "first by order" entry.
        cbCk->setCurrentIndex(std::max(0, cbCk->findData(values.value(app::option::DefaultCk))));
        cbSjzl->setCurrentIndex(std::max(0, cbSjzl->findData(values.value(app::option::DefaultSjzl))));
    }
    app::OptionValues chosenValues() const override
    {
        // Only settings the operator actually made are inserted. No font, an invalid colour, or a
        // blank list entry leaves its key out of the result.
        app::OptionValues values;
        if (m_font)
            values.insert(app::option::GridFont, m_font->toString());
        if (m_color.isValid())
            values.insert(app::option::GridColor, m_color.name());
        if (!cbCk->currentData().toString().isEmpty())
            values.insert(app::option::DefaultCk, cbCk->currentData().toString());
        if (!cbSjzl->currentData().toString().isEmpty())
            values.insert(app::option::DefaultSjzl, cbSjzl->currentData().toString());
        return values;
    }

private:
    void setGridFont(std::optional<QFont> chosen)
    {
        m_font = std::move(chosen);
        const QFont shown = m_font.value_or(font());
        // The label shows the family and point size, for example "Arial 10". QFont::pointSize() is
        // -1 for a font sized in pixels, and the text then ends in "-1".
        lblFont->setText(QStringLiteral("%1 %2").arg(shown.family()).arg(shown.pointSize()));
        lblFont->setFont(shown);
    }
    void setGridColor(const QColor &colour)
    {
        m_color = colour;
        QPalette palette = lblColor->palette();
        // The label's Window colour is the swatch. An invalid colour paints white and clears the
        // text, so the label never shows an empty colour name.
        palette.setColor(QPalette::Window, colour.isValid() ? colour : QColor(Qt::white));
        lblColor->setPalette(palette);
        lblColor->setText(colour.isValid() ? colour.name() : QString());
    }

    std::optional<QFont> m_font;
    QColor m_color;
};

} // namespace jxc::admin

JXC_REGISTER_FORMS(adminUserOption)
{
    jxc::app::FormRegistry::instance().add<jxc::admin::TfrmUserOption>(
        QStringLiteral("TfrmUserOption"),
        [](const jxc::app::FormContext &c) { return new jxc::admin::TfrmUserOption(c.data, c.parent); });
}

#include "TfrmUserOption.moc"
