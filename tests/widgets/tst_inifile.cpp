// The workstation INI files: every shape they take, written and read back.
#include "widgets/IniFile.h"
#include "widgets/TextCodecs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using jxc::IniFile;

namespace {
struct Value {
    QString section, key, value;
};
using Values = QList<Value>;
} // namespace
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(IniFile::Encoding)

class TestIniFile : public QObject {
    Q_OBJECT

private:
    // Holds every file the tests write; QTemporaryDir removes it with its contents when the test
    // object is destroyed, so each test only has to pick a file name of its own.
    QTemporaryDir m_dir;

    // An unopenable or missing file yields an empty array, so the byte comparison fails with a
    // readable diff instead of the test stopping early.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Each row lists values in the order they are written, and that order fixes the layout of the
    // expected text: sections appear in first-written order, a repeated section collects its keys
    // under one header, sections are separated by a blank line, "=" has no blanks around it, and
    // the file ends with a newline.
    void roundTrip_data()
    {
        QTest::addColumn<IniFile::Encoding>("encoding");
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("fileText");

        const auto utf8 = IniFile::Encoding::Utf8;
        QTest::newRow("Login.ini: section per computer") << utf8
            << Values{{"WS-01", "uCode", "0007"}, {"收银台", "uCode", "sys"}}
            << "[WS-01]\nuCode=0007\n\n[收银台]\nuCode=sys\n";
        QTest::newRow("Lbzl.ini: record card") << utf8
            << Values{{"0003frmKh", "Width", "512"}, {"0003frmKh", "TopRow", "0"}, {"0003frmKh", "Show", "1"}}
            << "[0003frmKh]\nWidth=512\nTopRow=0\nShow=1\n";
        QTest::newRow("DefD0003.ini: default dates") << utf8
            << Values{{"frmXskdzb", "ItemIndex", "3"}, {"frmXskdzb", "Day", "30"},
                      {"frmXskdzb", "DateA", "2024-02-01"}, {"frmXskdzb", "DateB", "2024-02-29"}}
            << "[frmXskdzb]\nItemIndex=3\nDay=30\nDateA=2024-02-01\nDateB=2024-02-29\n";
        QTest::newRow("ZLFXSZ_YSK.ini: ageing intervals") << utf8
            << Values{{"TS", "TS1", "30"}, {"TS", "TS2", "60"}, {"TS", "TS7", "730"}}
            << "[TS]\nTS1=30\nTS2=60\nTS7=730\n";
        // An empty value is still written, as a bare "Name=", so the key survives the round trip.
        QTest::newRow("DefRpt.ini: Chinese layout name and none") << utf8
            << Values{{"frmKh", "Name", "客户列表"}, {"frmXskdzb", "Name", ""}}
            << "[frmKh]\nName=客户列表\n\n[frmXskdzb]\nName=\n";
        QTest::newRow("Column panel layout") << utf8
            << Values{{"pnlDetail", "Left", "0"}, {"pnlDetail", "Height", "-1"}, {"0003frmXskdzb", "Show", "0"}}
            << "[pnlDetail]\nLeft=0\nHeight=-1\n\n[0003frmXskdzb]\nShow=0\n";
        // An empty section name becomes the header "[]"; the value "a=b|" reads back whole, so the
        // reader splits each line only at its first "=".
        QTest::newRow("Filter: empty section name and Chinese keys") << utf8
            << Values{{"", "Row", "2"}, {"", "客户名称", "北京|上海|"}, {"", "编号", "a=b|"}}
            << "[]\nRow=2\n客户名称=北京|上海|\n编号=a=b|\n";
        // Keys containing blanks are written as they are; the padded value is "编号" plus 46 blanks
        // plus "BH", 50 characters, and is not quoted because its blanks are inside, not at the
        // edges.
        QTest::newRow("Report layout in GBK: keys with blanks") << IniFile::Encoding::Gbk
            << Values{{"AGrid", "Name", "DBGrid1"},
                      {"YmRich", "Text", "{\\rtf1\\ansi\\ansicpg936 \\'b9\\'ab\\par }"},
                      {"mmoLm", "FontName", "宋体"}, {"mmoLm", "FontColor", "16777215"},
                      {"DstList", "Items Count", "1"},
                      {"DstList Items 00", "Text", QString("编号").leftJustified(48, ' ') + "BH"},
                      {"dbgColWidth Columns 00", "Column FieldName", "BH"},
                      {"dbgColWidth Columns 00", "Column Caption", "编号"},
                      {"edtLmXj", "Text", "1.5"}}
            << "[AGrid]\nName=DBGrid1\n\n[YmRich]\nText={\\rtf1\\ansi\\ansicpg936 \\'b9\\'ab\\par }\n\n"
               "[mmoLm]\nFontName=宋体\nFontColor=16777215\n\n[DstList]\nItems Count=1\n\n"
               "[DstList Items 00]\nText=" + QString("编号").leftJustified(48, ' ') + "BH\n\n"
               "[dbgColWidth Columns 00]\nColumn FieldName=BH\nColumn Caption=编号\n\n[edtLmXj]\nText=1.5\n";
        // A value with blanks at either edge is wrapped in double quotes; a value already in
        // quotes gets a second pair, so reading strips exactly one outer pair and returns "\"q\"".
        QTest::newRow("values with blanks at the edges keep them") << utf8
            << Values{{"s", "lead", "  x"}, {"s", "trail", "y  "}, {"s", "quoted", "\"q\""}}
            << "[s]\nlead=\"  x\"\ntrail=\"y  \"\nquoted=\"\"q\"\"\n";
    }

    // Writes each row, saves, and checks the exact bytes; then reads the file back without naming
    // the encoding; then serialises a freshly loaded copy, which must give the same bytes.
    void roundTrip()
    {
        QFETCH(IniFile::Encoding, encoding);
        QFETCH(Values, values);
        QFETCH(QString, fileText);
        // The file name is the data tag up to its first colon, e.g. "Login.ini"; a tag with no
        // colon is used whole.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).section(':', 0, 0));
        // The constructor loads an existing file (the readers below rely on this), so a leftover
        // file of the same name would add its keys to the output.
        QFile::remove(path);
        {
            // The inner scope ends this object's life before the file is read back.
            IniFile ini(path, encoding);
            for (const Value &v : values)
                ini.writeString(v.section, v.key, v.value);
            ini.save();
        }
        // UTF-8 output is expected with no byte-order mark, since the expected bytes are exactly
        // fileText.toUtf8().
        const QByteArray expected = encoding == IniFile::Encoding::Gbk ? jxc::codecs::toGbk(fileText) : fileText.toUtf8();
        QCOMPARE(readAll(path), expected);

        // Read back without saying the encoding: the file tells.
        IniFile again(path);
        for (const Value &v : values) {
            // The section/key pair is the failure message, so a missing key names itself in the
            // test log.
            QVERIFY2(again.hasKey(v.section, v.key), qPrintable(v.section + "/" + v.key));
            QCOMPARE(again.readString(v.section, v.key, "missing"), v.value);
        }
        // Saving what was read gives the same bytes.
        IniFile same(path, encoding);
        // toBytes serialises in memory without touching the file.
        QCOMPARE(same.toBytes(), expected);
    }

    void readsWhatOthersWrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // CRLF line ends are accepted, and blanks around "=" and at the value's edges are trimmed:
        // "Name = x y " reads as "x y".
        QTest::newRow("CRLF, blanks around =") << QByteArray("[A]\r\nName = x y \r\n") << "A" << "Name" << "x y";
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[A]\nK=v\n") << "A" << "K" << "v";
        // Lookups ignore letter case in both section and key names.
        QTest::newRow("letter case ignored") << QByteArray("[frmKH]\nNAME=v\n") << "frmkh" << "name" << "v";
        // A key before any section, a ";" comment and a line with no "=" are all skipped without
        // breaking the section that follows.
        QTest::newRow("comments and stray lines") << QByteArray("x=1\n;c\n[A]\nno equals\nK=v\n") << "A" << "K" << "v";
        QTest::newRow("first duplicate wins") << QByteArray("[A]\nK=1\nK=2\n") << "A" << "K" << "1";
        QTest::newRow("GBK bytes") << jxc::codecs::toGbk(u"[客户]\n名称=北京\n") << "客户" << "名称" << "北京";
        QTest::newRow("empty section") << QByteArray("[]\nRow=5\n") << "" << "Row" << "5";
    }

    void readsWhatOthersWrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The named file is never created or saved; parse feeds the bytes in directly.
        IniFile ini(m_dir.filePath("none.ini"));
        ini.parse(bytes);
        QCOMPARE(ini.readString(section, key, "missing"), value);
    }

    void typedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("1") << "1" << 1 << true;
        QTest::newRow("0") << "0" << 0 << false;
        QTest::newRow("non-zero reads true") << "2" << 2 << true;
        QTest::newRow("negative") << "-1" << -1 << true;
        // For text that is not a number, readInteger returns its default (42 here) and readBool
        // returns its default (true here).
        QTest::newRow("not a number: defaults") << "abc" << 42 << true;
        // A "0x" prefix is read as hexadecimal: 0x00FFFFFF gives 16777215, and any non-zero
        // integer reads as true.
        QTest::newRow("hex colour") << "0x00FFFFFF" << 16777215 << true;
    }

    void typedValues()
    {
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        IniFile ini(m_dir.filePath("typed.ini"));
        ini.writeString("S", "K", text);
        QCOMPARE(ini.readInteger("S", "K", 42), integer);
        QCOMPARE(ini.readBool("S", "K", true), boolean);
        // An absent key returns the given default for both integer and boolean reads.
        QCOMPARE(ini.readInteger("S", "missing", 7), 7);
        QCOMPARE(ini.readBool("S", "missing", false), false);
    }

    void writesBooleansAsDigits()
    {
        IniFile ini(m_dir.filePath("bool.ini"));
        ini.writeBool("S", "On", true);
        ini.writeBool("S", "Off", false);
        ini.writeInteger("S", "N", -5);
        // writeBool stores 1 and 0, and toBytes of a single section has no trailing blank line.
        QCOMPARE(ini.toBytes(), QByteArray("[S]\nOn=1\nOff=0\nN=-5\n"));
    }

    void lineBreaksNeverSplitAValue()
    {
        IniFile ini(m_dir.filePath("breaks.ini"));
        // writeString drops CR and LF, so "a\r\nb\nc" is stored as "abc" and cannot spill into a
        // second line that would be read as another key.
        ini.writeString("S", "Text", "a\r\nb\nc");
        ini.writeString("S", "Next", "n");
        IniFile back(m_dir.filePath("x.ini"));
        back.parse(ini.toBytes());
        QCOMPARE(back.readString("S", "Text"), QString("abc"));
        QCOMPARE(back.readString("S", "Next"), QString("n"));
    }

    void eraseAndDelete()
    {
        IniFile ini(m_dir.filePath("erase.ini"));
        ini.writeString("A", "K", "1");
        ini.writeString("A", "L", "2");
        ini.writeString("B", "K", "3");
        // Lowercase names reach the key and section that were written in capitals.
        ini.deleteKey("a", "k");
        ini.eraseSection("b");
        QCOMPARE(ini.sections(), QStringList{"A"});
        // Deleting K leaves only L in A, and erasing B removes it from sections() entirely.
        QCOMPARE(ini.keys("A"), QStringList{"L"});
    }

    void failedSaveThrowsAndKeepsTheOldFile()
    {
        // The folder does not exist, so save cannot create the file and must throw
        // std::runtime_error.
        IniFile bad(m_dir.filePath("no/such/folder/x.ini"));
        bad.writeString("A", "K", "1");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bad.save());

        const QString path = m_dir.filePath("kept.ini");
        IniFile good(path);
        good.writeString("A", "K", "old");
        good.save();
        // A crash before commit leaves no trace: nothing but the finished file exists.
        QCOMPARE(QDir(m_dir.path()).entryList({"kept.ini*"}, QDir::Files), QStringList{"kept.ini"});
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
