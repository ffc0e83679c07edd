/*
 * Keeps an INI file as an ordered list of sections, each an ordered list of key-value entries, and
 * converts it to and from bytes. reload() and parse() rebuild the list from the file or from
 * bytes, the read and write methods look names up case-insensitively through findSection() and
 * sectionFor(), and toBytes() and save() render the list back. Nothing reaches the disk until
 * save().
 */
#include "widgets/IniFile.h"

#include "widgets/TextCodecs.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace jxc {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value that begins or ends with a blank, or is itself quoted, is written in
// double quotes so that reading gives it back unchanged.
QString quotedIfNeeded(const QString &value)
{
    if (value.isEmpty())
        return value;
    // For example, a value with a leading blank, " a", is written with quotes around it, and a
    // value "x" gets a second pair, which unquoted() strips back by one; inner quotes, as in a"b,
    // stay as they are.
    const bool blankAtEdge = value.front().isSpace() || value.back().isSpace();
    const bool looksQuoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    return (blankAtEdge || looksQuoted) ? u'"' + value + u'"' : value;
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        return value.mid(1, value.size() - 2);
    return value;
}

// Line breaks would split the value over lines and corrupt the file.
QString oneLine(const QString &value)
{
    QString s = value;
    // A value a, CR, LF, b is stored as ab.
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

} // namespace

IniFile::IniFile(const QString &path, Encoding writeEncoding)
    : m_path(path), m_encoding(writeEncoding)
{
    reload();
}

void IniFile::reload()
{
    // Cleared first, so a missing file leaves the object empty; an unreadable existing one throws.
    m_sections.clear();
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件 %1: %2").arg(m_path, file.errorString()).toStdString());
    parse(file.readAll());
}

void IniFile::parse(const QByteArray &raw)
{
    m_sections.clear();
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = codecs::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : codecs::fromGbk(bytes);

    Section *current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the CR of CRLF line ends and the blanks around every line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // Tested before "=", so "[a]=b" is a section; a header without "]" takes the rest of the
        // line as its name.
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            // A repeated section name, in any letter case, merges into the first one. The pointer
            // stays valid because m_sections grows only here, where it is reassigned.
            current = &sectionFor(name);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (current == nullptr || eq < 0)
            continue; // lines outside a section or without "=" carry nothing
        const QString key = line.left(eq).trimmed().toString();
        // Trimmed before unquoting, so a quoted value keeps the blanks inside its quotes.
        const QString value = unquoted(line.mid(eq + 1).trimmed().toString());
        const auto it = std::find_if(current->entries.cbegin(), current->entries.cend(),
                                     [&](const Entry &e) { return sameName(e.key, key); });
        if (it == current->entries.cend()) // the first of duplicate keys wins
            current->entries.append({key, value});
    }
}

QByteArray IniFile::toBytes() const
{
    QString text;
    bool first = true;
    for (const Section &s : m_sections) {
        // A blank line separates sections; a section with no entries is written as its header
        // alone.
        if (!first)
            text += u'\n';
        first = false;
        text += u'[' + s.name + u"]\n";
        for (const Entry &e : s.entries)
            text += e.key + u'=' + quotedIfNeeded(e.value) + u'\n';
    }
    // The encoding is the one given to the constructor, not the one the file was read in.
    return m_encoding == Encoding::Gbk ? codecs::toGbk(text) : text.toUtf8();
}

void IniFile::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(QStringLiteral("无法写入文件 %1: %2").arg(m_path, file.errorString()).toStdString());
    }
    file.write(toBytes());
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("无法写入文件 %1: %2").arg(m_path, file.errorString()).toStdString());
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    // The const lookup is reused; casting const away is valid since this overload runs on a
    // non-const object.
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

IniFile::Section &IniFile::sectionFor(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    // New sections go at the end, so file order follows first use.
    m_sections.append({name, {}});
    return m_sections.back();
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            names << e.key;
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && std::any_of(s->entries.cbegin(), s->entries.cend(),
                            [&](const Entry &e) { return sameName(e.key, key); });
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    // The first matching key answers; a missing section or key gives the fallback.
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (sameName(e.key, key))
                return e.value;
    return fallback;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    const QString text = readString(section, key).trimmed();
    // Hexadecimal "0x..." as well: colour numbers are sometimes written that way.
    const int value = text.startsWith(u"0x", Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    // For example "0x1F" gives 31 and " -5 " gives -5, while "0x", "abc" or a number outside the
    // int range gives the fallback.
    return ok ? value : fallback;
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    const QString v = oneLine(value);
    // An existing key keeps its original spelling and position and only its value changes;
    // otherwise the entry is appended.
    for (Entry &e : s.entries) {
        if (sameName(e.key, key)) {
            e.value = v;
            return;
        }
    }
    s.entries.append({key, v});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::addSection(const QString &section)
{
    sectionFor(section);
}

void IniFile::eraseSection(const QString &section)
{
    // Removes every section of that name in any letter case.
    m_sections.removeIf([&](const Section &s) { return sameName(s.name, section); });
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section))
        s->entries.removeIf([&](const Entry &e) { return sameName(e.key, key); });
}

void IniFile::clear()
{
    // Only the in-memory content; the file changes at the next save().
    m_sections.clear();
}

} // namespace jxc
