#include "masters/PinyinCode.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace jxc::masters {

namespace {

// Each Han character is transliterated alone: on a whole name the transliterator
// joins dictionary words (百货 gives "baihuo") and the initials would be lost.
// Built once, on first use; ICU's transliterators are not thread-safe, so one
// call at a time.
class HanInitials {
public:
    static HanInitials &instance()
    {
        static HanInitials one;
        return one;
    }

    QChar initialOf(char32_t han)
    {
        if (!m_transliterator)
            return {};
        const std::lock_guard lock(m_mutex);
        icu::UnicodeString text(static_cast<UChar32>(han));
        m_transliterator->transliterate(text);
        for (int i = 0; i < text.length(); ++i) {
            const UChar c = text.charAt(i);
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return QChar(c).toLower();
        }
        return {};
    }

private:
    HanInitials()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_transliterator.reset();
    }

    std::unique_ptr<icu::Transliterator> m_transliterator;
    std::mutex m_mutex;
};

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

} // namespace

QString pinyinInitials(const QString &name, int maxBytes)
{
    // NFKC folds full-width letters and digits (ＡＢＣ) to ASCII.
    const QString folded = name.normalized(QString::NormalizationForm_KC);
    QString code;
    for (char32_t c : folded.toUcs4()) {
        if (maxBytes > 0 && code.size() >= maxBytes)
            break;
        if (isAsciiLetterOrDigit(c))
            code += QChar(char16_t(c)).toLower();
        else if (isHan(c))
            if (const QChar initial = HanInitials::instance().initialOf(c); !initial.isNull())
                code += initial;
    }
    return code;
}

QString unusedCode(const QString &code, const QSet<QString> &taken, int maxBytes)
{
    if (code.isEmpty() || !taken.contains(code.toLower()))
        return code;
    for (int n = 2;; ++n) {
        const QString suffix = QString::number(n);
        const QString base = maxBytes > 0 ? code.left(std::max<qsizetype>(0, maxBytes - suffix.size())) : code;
        const QString candidate = base + suffix;
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

} // namespace jxc::masters
