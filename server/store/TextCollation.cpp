#include "server/store/TextCollation.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <vector>

namespace jxc::store {

namespace {

// Jet on a Chinese system orders symbols, digits, Latin letters and then Chinese
// characters by pinyin, ignoring letter case. The Chinese locale's collation has
// the pinyin order but puts Chinese before Latin, so the comparison runs in the
// root order (Latin before Han, Han by code point) on text whose common Chinese
// characters were renumbered in pinyin order.
QCollator makeCollator(QLocale locale)
{
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    c.compare(QStringLiteral("a"), QStringLiteral("b")); // initialise before sharing
    return c;
}

constexpr char16_t kHanFirst = 0x4E00, kHanLast = 0x9FFF; // CJK Unified Ideographs

// The collator is created once and only read afterwards; ICU collators are safe
// for concurrent comparisons.
const QCollator &collator()
{
    static const QCollator c = makeCollator(QLocale(QLocale::English, QLocale::UnitedStates));
    return c;
}

// Each common Chinese character's replacement: the character whose code point is
// its place in pinyin order.
const std::vector<char16_t> &pinyinPlaces()
{
    static const std::vector<char16_t> places = [] {
        const QCollator chinese = makeCollator(QLocale(QLocale::Chinese, QLocale::China));
        const int count = kHanLast - kHanFirst + 1;
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            keys.push_back(chinese.sortKey(QString(QChar(char16_t(kHanFirst + i)))));
        std::vector<int> order(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        std::vector<char16_t> out(static_cast<size_t>(count));
        int place = 0;
        for (int k = 0; k < count; ++k) {
            if (k > 0 && keys[size_t(order[size_t(k - 1)])].compare(keys[size_t(order[size_t(k)])]) != 0)
                ++place;
            out[size_t(order[size_t(k)])] = char16_t(kHanFirst + place);
        }
        return out;
    }();
    return places;
}

QString inPinyinPlaces(QString text)
{
    bool compatibility = false;
    for (QChar c : std::as_const(text))
        compatibility = compatibility || (c.unicode() >= 0xF900 && c.unicode() <= 0xFAFF);
    if (compatibility) // compatibility ideographs stand for their unified characters
        text = text.normalized(QString::NormalizationForm_D);
    const auto &places = pinyinPlaces();
    for (QChar &c : text)
        if (c.unicode() >= kHanFirst && c.unicode() <= kHanLast)
            c = QChar(places[size_t(c.unicode() - kHanFirst)]);
    return text;
}

int sign(int v) { return (v > 0) - (v < 0); }

int collatorCompare(const QString &a, const QString &b)
{
    // Empty text sorts before any other, also before text of ignorable characters only.
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    return sign(collator().compare(inPinyinPlaces(a), inPinyinPlaces(b)));
}

// Each ASCII character's rank in the locale's order (equal ranks for letters that
// differ in case), or -1 for characters the collation ignores.
struct AsciiOrder {
    std::array<int, 128> rank{};
    bool usable = false;
};

int fastCompare(const AsciiOrder &order, const unsigned char *a, int na, const unsigned char *b, int nb)
{
    int i = 0, j = 0;
    for (;;) {
        while (i < na && order.rank[a[i]] < 0)
            ++i;
        while (j < nb && order.rank[b[j]] < 0)
            ++j;
        if (i == na || j == nb)
            return int(j < nb) * -1 + int(i < na);
        const int ra = order.rank[a[i]], rb = order.rank[b[j]];
        if (ra != rb)
            return ra < rb ? -1 : 1;
        ++i;
        ++j;
    }
}

AsciiOrder buildAsciiOrder()
{
    AsciiOrder order;
    const QString anchor = QStringLiteral("x");
    std::vector<int> chars;
    for (int c = 0; c < 128; ++c) {
        const QString withChar = anchor + QChar(c);
        if (collatorCompare(withChar, anchor) == 0)
            order.rank[size_t(c)] = -1;
        else
            chars.push_back(c);
    }
    std::stable_sort(chars.begin(), chars.end(), [](int x, int y) {
        return collatorCompare(QString(QChar(x)), QString(QChar(y))) < 0;
    });
    int rank = 0;
    for (size_t k = 0; k < chars.size(); ++k) {
        if (k > 0 && collatorCompare(QString(QChar(chars[k - 1])), QString(QChar(chars[k]))) != 0)
            ++rank;
        order.rank[size_t(chars[k])] = rank;
    }
    // Trust the table only when it reproduces the locale's order on varied strings.
    QRandomGenerator random(20240301);
    static const char kAlphabet[] = "aAbBzZ09 -_.,'\t~@[]{}|\\/:;!?#$%&*+=<>^`\"()\x01\x7f";
    auto randomText = [&] {
        QByteArray s;
        const int n = int(random.bounded(0, 6));
        for (int k = 0; k < n; ++k)
            s.append(kAlphabet[random.bounded(int(sizeof kAlphabet - 1))]);
        return s;
    };
    order.usable = true;
    for (int k = 0; k < 4000 && order.usable; ++k) {
        const QByteArray a = randomText(), b = randomText();
        const int fast = (a.isEmpty() || b.isEmpty())
            ? int(!a.isEmpty()) - int(!b.isEmpty())
            : fastCompare(order, reinterpret_cast<const unsigned char *>(a.constData()), int(a.size()),
                          reinterpret_cast<const unsigned char *>(b.constData()), int(b.size()));
        if (fast != collatorCompare(QString::fromLatin1(a), QString::fromLatin1(b)))
            order.usable = false;
    }
    if (!order.usable)
        qWarning("jxc store: the ASCII fast path of the text collation is off (locale order differs)");
    return order;
}

const AsciiOrder &asciiOrder()
{
    static const AsciiOrder order = buildAsciiOrder();
    return order;
}

bool isAscii(const unsigned char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] & 0x80)
            return false;
    return true;
}

} // namespace

// Empty text sorts first and plain ASCII by the precomputed order; returns false when
// the locale's collator has to decide.
bool compareJetTextWithoutCollator(const char *a, int na, const char *b, int nb, int &result)
{
    if (na == 0 || nb == 0) {
        result = int(na != 0) - int(nb != 0);
        return true;
    }
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    const AsciiOrder &order = asciiOrder();
    if (order.usable && isAscii(ua, na) && isAscii(ub, nb)) {
        result = fastCompare(order, ua, na, ub, nb);
        return true;
    }
    return false;
}

int compareJetText(const char *a, int na, const char *b, int nb)
{
    if (int result; compareJetTextWithoutCollator(a, na, b, nb, result))
        return result;
    return collatorCompare(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

int compareJetText(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareJetText(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

int compareJetTextSlow(const QString &a, const QString &b)
{
    return collatorCompare(a, b);
}

QCollatorSortKey jetSortKey(const QString &text)
{
    return collator().sortKey(inPinyinPlaces(text));
}

void prepareJetCollation()
{
    asciiOrder();
    pinyinPlaces();
}

std::vector<int> rankJetTexts(const std::vector<QString> &texts)
{
    const size_t n = texts.size();
    std::vector<int> ranks(n, 0);
    // Plain ASCII texts compare through the precomputed order; the others (and
    // everything they meet) through the locale's sort keys, each made once.
    std::vector<QByteArray> ascii(n);
    std::vector<char> isPlain(n, 0);
    bool anyOther = false;
    const bool fastUsable = asciiOrder().usable;
    for (size_t i = 0; i < n; ++i) {
        const QString &t = texts[i];
        bool plain = fastUsable;
        for (QChar c : t)
            if (c.unicode() >= 0x80) {
                plain = false;
                break;
            }
        isPlain[i] = plain;
        if (plain)
            ascii[i] = t.toLatin1();
        else if (!t.isEmpty())
            anyOther = true;
    }
    std::vector<QCollatorSortKey> keys;
    if (anyOther) {
        keys.reserve(n);
        for (size_t i = 0; i < n; ++i)
            keys.push_back(collator().sortKey(inPinyinPlaces(texts[i])));
    }
    const AsciiOrder &order = asciiOrder();
    auto compare = [&](size_t a, size_t b) {
        const bool emptyA = texts[a].isEmpty(), emptyB = texts[b].isEmpty();
        if (emptyA || emptyB)
            return int(!emptyA) - int(!emptyB);
        if (isPlain[a] && isPlain[b])
            return fastCompare(order, reinterpret_cast<const unsigned char *>(ascii[a].constData()),
                               int(ascii[a].size()), reinterpret_cast<const unsigned char *>(ascii[b].constData()),
                               int(ascii[b].size()));
        return sign(keys[a].compare(keys[b]));
    };
    std::vector<size_t> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
    int rank = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && compare(sorted[k - 1], sorted[k]) != 0)
            ++rank;
        ranks[sorted[k]] = rank;
    }
    return ranks;
}

} // namespace jxc::store
