#pragma once
// The workstation's INI files: sections in brackets, "key=value" lines.
// Section and key names are kept exactly as written (blanks, Chinese, even an
// empty section name "[]") and matched without regard to letter case. Files are
// read in UTF-8 or GBK, whichever they are in, and written in the encoding the
// file was opened with, atomically: a crash leaves the old file or the new one.

#include <QList>
#include <QString>
#include <QStringList>

namespace jxc {

class IniFile {
public:
    enum class Encoding { Utf8, Gbk };

    // Reads the file when it exists; a missing file reads as empty.
    explicit IniFile(const QString &path, Encoding writeEncoding = Encoding::Utf8);

    QString path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }

    // Re-reads the file, dropping unsaved changes.
    void reload();
    // Writes the whole file through a temporary file and a rename; throws
    // std::runtime_error with a Chinese message when that fails.
    void save() const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    int readInteger(const QString &section, const QString &key, int fallback = 0) const;
    // "1"/"0"; any non-zero number reads as true, text that is no number as the fallback.
    bool readBool(const QString &section, const QString &key, bool fallback = false) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Adds an empty section (no-op when it exists).
    void addSection(const QString &section);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);
    void clear();

    // The file's text in its encoding, as save() writes it; and the reverse.
    QByteArray toBytes() const;
    void parse(const QByteArray &bytes);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionFor(const QString &name);

    QString m_path;
    Encoding m_encoding;
    QList<Section> m_sections;
};

} // namespace jxc
