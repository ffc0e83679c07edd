// Codes proposed from the pinyin initials of a new record's name.

#include "MastersFixture.h"
#include "masters/PinyinCode.h"
#include "masters/TfrmComEdit.h"
#include "widgets/DBEdit.h"

#include <QPushButton>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

// Checks how a code is proposed for a new master record. pinyinInitials turns a name into
// lower-case initials cut to a width, unusedCode makes a code unique against a set of taken codes,
// and the edit dialogs combine the two when the name field is left. QtTest runs each slot once for
// every row of its _data table. The dialog test builds a fresh MastersFixture for each row, so
// neither database rows nor dialogs carry over between rows.
class CodesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("code");
        // Latin letters and digits pass through in lower case and full-width ones are folded
        // first, while punctuation such as brackets and dashes is dropped, so 北京（朝阳）分店-1 gives
        // bjcyfd1.
        QTest::newRow("university") << "北京大学" << 12 << "bjdx";
        QTest::newRow("each character alone") << "百货商店" << 12 << "bhsd";
        QTest::newRow("letters and digits kept") << "螺丝钉M6" << 20 << "lsdm6";
        QTest::newRow("full-width folded") << "ＡＢＣ公司" << 12 << "abcgs";
        QTest::newRow("punctuation dropped") << "北京（朝阳）分店-1" << 12 << "bjcyfd1";
        QTest::newRow("staff code cut to 4") << "欧阳修文" << 4 << "oyxw";
        // The width cuts the result rather than limiting how much of the name is read: seven
        // characters give zhrm at width 4. A name with nothing usable in it gives an empty code.
        QTest::newRow("cut to the width") << "中华人民共和国" << 4 << "zhrm";
        QTest::newRow("nothing to take") << "——" << 12 << "";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, code);
        QCOMPARE(pinyinInitials(name, width), code);
    }

    void unusedCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("result");
        QTest::newRow("free") << "bjdx" << QStringList{"bjdxa"} << 12 << "bjdx";
        // A taken code gets a number appended, starting at 2. With bjdx, bjdx2 and bjdx4 taken,
        // the first gap (3) is used, not the number after the highest.
        QTest::newRow("taken") << "bjdx" << QStringList{"bjdx"} << 12 << "bjdx2";
        QTest::newRow("smallest free number") << "bjdx" << QStringList{"bjdx", "bjdx2", "bjdx4"} << 12 << "bjdx3";
        // When the number would push the code past the width, the base is shortened to make room:
        // oyxw plus 2 would be five characters, so the result is oyx2.
        QTest::newRow("cut to fit") << "oyxw" << QStringList{"oyxw"} << 4 << "oyx2";
    }
    void unusedCodes()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, taken);
        QFETCH(int, width);
        QFETCH(QString, result);
        // The taken list is turned into a set, so duplicates in it make no difference.
        QCOMPARE(unusedCode(code, QSet<QString>(taken.begin(), taken.end()), width), result);
    }

    void dialogProposesTheCode_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("typedCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // A customer with code bjdx already exists, so the proposal for the same name is made
        // unique as bjdx2, while the supplier rows hold nothing that clashes.
        QTest::newRow("customer") << "TfrmKhEdit" << "MC" << "" << "北京大学" << "bjdx2";
        QTest::newRow("supplier") << "TfrmGysEdit" << "MC" << "" << "百货商店" << "bhsd";
        QTest::newRow("typed code kept") << "TfrmKhEdit" << "MC" << "K001" << "北京大学" << "K001";
        QTest::newRow("staff cut to 4") << "TfrmYgEdit" << "XM" << "" << "欧阳修文" << "oyxw";
        QTest::newRow("category") << "TfrmSrzclbEdit" << "MC" << "" << "房租" << "fz";
    }
    void dialogProposesTheCode()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, nameField);
        QFETCH(QString, typedCode);
        QFETCH(QString, name);
        QFETCH(QString, code);
        // A single customer with code bjdx is inserted so that the customer dialog meets a clash;
        // the other dialogs look at their own tables.
        MastersFixture f(test::basicRows()
                         << "insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (1, 'bjdx', '北京大学', 1, 0, false)");
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>(dialog));
        d->EditMode = QStringLiteral("A");
        QVERIFY(test::showActive(d.get()));
        // A code typed before the name counts as the user's own and must survive the proposal.
        if (!typedCode.isEmpty())
            test::typeInto(d->DBEdit1, typedCode);
        test::typeInto(d->control(nameField), name);
        // The proposal is made when the name field is left, so focus is taken away before Return
        // moves on.
        d->control(nameField)->clearFocus();
        QTest::keyClick(d->control(nameField), Qt::Key_Return); // on to the next field
        QCOMPARE(d->dataSet()->fieldByName("BH").asString(), code);
        // Changing the name changes the proposal, not a typed code.
        test::typeInto(d->control(nameField), name + QStringLiteral("二"));
        QTest::keyClick(d->control(nameField), Qt::Key_Return);
        // Here the expected second proposal is taken straight from pinyinInitials, with the BH
        // field size as the width, instead of being passed through the uniqueness check.
        const QString second = typedCode.isEmpty() ? pinyinInitials(name + QStringLiteral("二"), d->dataSet()->fieldByName("BH").size())
                                                   : typedCode;
        QCOMPARE(d->dataSet()->fieldByName("BH").asString(), second);
        d->reject();
    }

    void modifyingNeverProposes()
    {
        MastersFixture f(test::basicRows()
                         << "insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (1, 'K001', '北京大学', 1, 0, false)");
        // Opening the customer dataset first gives the modify-mode dialog an existing row to edit.
        f.data->dataSet("Kh").open();
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmKhEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        test::typeInto(d->control("MC"), QStringLiteral("上海大学"));
        QTest::keyClick(d->control("MC"), Qt::Key_Return);
        // In modify mode a changed name leaves the stored code as it was.
        QCOMPARE(d->dataSet()->fieldByName("BH").asString(), QStringLiteral("K001"));
        d->reject();
    }
};

QTEST_MAIN(CodesTest)
#include "tst_masters_codes.moc"
