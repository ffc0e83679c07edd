/*
 * Forces '*' as the password echo character. Each line edit gets its own proxy style, which
 * answers SH_LineEdit_PasswordCharacter and passes every other hint to the base style.
 */
#include "widgets/PasswordEcho.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace jxc {

namespace {

class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void showStars(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    auto *star = new StarPasswordStyle;
    // Parented to the edit, so the style is deleted together with it.
    star->setParent(edit);
    edit->setStyle(star);
}

} // namespace jxc
