/*
 * Tests TCustomProperties, the base of the conversion jobs: its defaults, the marker CreateCmd
 * sets, Assign, and choosing a conversion type by a loose name. TConvertProps publishes an enum
 * property named ConvertType, so that SetConvertTypeStr and the ConvertTypeCmd property have
 * something to set.
 */
#include "foundation/Exceptions.h"
#include "foundation/cmProp.h"

#include <QTemporaryDir>
#include <QTest>

// A job with a conversion type chosen by name, as the converters derive from the base set.
class TConvertProps : public TCustomProperties {
    Q_OBJECT
    Q_PROPERTY(TConvertType ConvertType MEMBER FConvertType)
public:
    enum TConvertType { ctText, ctHtml };
    // Registers the element names ctText and ctHtml with the meta-object system, so that they can
    // be found from a string.
    Q_ENUM(TConvertType)
    TConvertType FConvertType = ctText;
};

class TestCmProp : public QObject {
    Q_OBJECT
private slots:
    void freshObjectHasDefaults();
    void createCmdMarksTheObject();
    void convertTypeByName_data();
    void convertTypeByName();
    void convertTypeWithoutPropertyDoesNothing();
    void assignCopiesSettingsAndFiles();
};

void TestCmProp::freshObjectHasDefaults() {
    TCustomProperties props;
    QCOMPARE(props.property("FileCount").toInt(), 0);
    QCOMPARE(props.property("Destination").toString(), QString());
    QCOMPARE(props.property("KeepFolderStructure").toBool(), true);
    QCOMPARE(props.property("CheckFileMode").value<TCustomProperties::TCheckFileMode>(),
             TCustomProperties::cfmAsk);
    QCOMPARE(props.property("DeleteOriginals").toBool(), false);
    QCOMPARE(props.property("NoGUI").toBool(), false);
    QCOMPARE(props.property("JournalFileName").toString(), QString());
    QVERIFY(!props.IsCreateCmd());
    QVERIFY(props.CanStart());
    props.List().Add(QStringLiteral("a.txt"));
    // FileCount follows the file list, going from 0 to 1 after one Add.
    QCOMPARE(props.property("FileCount").toInt(), 1);
}

void TestCmProp::createCmdMarksTheObject() {
    auto props = TCustomProperties::CreateCmd<TConvertProps>();
    QVERIFY(props->IsCreateCmd());
    QCOMPARE(props->FConvertType, TConvertProps::ctText);
    QCOMPARE(props->KeepFolderStructure(), true);
}

void TestCmProp::convertTypeByName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("expected"); // -1: raises
    // Underscores are removed and case is ignored, so "HT_ML" is matched as "html", which ends the
    // element name "ctHtml".
    QTest::newRow("underscores removed, case ignored") << QByteArray("HT_ML") << int(TConvertProps::ctHtml);
    QTest::newRow("whole element name") << QByteArray("ctText") << int(TConvertProps::ctText);
    QTest::newRow("end of the name") << QByteArray("ext") << int(TConvertProps::ctText);
    // A name is accepted only where its first occurrence reaches the end of an element name. "ext"
    // first occurs at the end of "ctText", but "t" first occurs just after the "c".
    QTest::newRow("occurs earlier in the name") << QByteArray("t") << -1;
    QTest::newRow("no element") << QByteArray("xml") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestCmProp::convertTypeByName() {
    QFETCH(QByteArray, name);
    QFETCH(int, expected);
    // Each row runs twice, once through SetConvertTypeStr and once by writing the ConvertTypeCmd
    // property, and both ways must agree.
    for (bool throughProperty : {false, true}) {
        TConvertProps props;
        // Start from the other element, so that a change is seen.
        props.FConvertType =
            expected == TConvertProps::ctHtml ? TConvertProps::ctText : TConvertProps::ctHtml;
        if (expected < 0) {
            try {
                if (throughProperty)
                    props.setProperty("ConvertTypeCmd", name);
                else
                    props.SetConvertTypeStr(name);
                QFAIL("no error raised");
            } catch (const Exception& e) {
                QCOMPARE(e.Message(), QStringLiteral("Invalid convert method: ") + QString::fromLatin1(name));
            }
            // A refused name leaves the type unchanged; failing rows have expected -1, so the
            // start value chosen above was ctHtml.
            QCOMPARE(props.FConvertType, TConvertProps::ctHtml);
            continue;
        }
        if (throughProperty)
            QVERIFY(props.setProperty("ConvertTypeCmd", name));
        else
            props.SetConvertTypeStr(name);
        QCOMPARE(int(props.FConvertType), expected);
        // ConvertTypeCmd only passes the name on, and reading it back gives an empty byte array.
        QCOMPARE(props.property("ConvertTypeCmd").toByteArray(), QByteArray());
    }
}

// On a class with no ConvertType property, the call returns without raising, even for an empty
// name.
void TestCmProp::convertTypeWithoutPropertyDoesNothing() {
    TCustomProperties props;
    props.SetConvertTypeStr("anything");
    props.SetConvertTypeStr("");
}

void TestCmProp::assignCopiesSettingsAndFiles() {
    TCustomProperties source;
    source.List().SetBasePath(QStringLiteral("/data/"));
    source.List().Add(QStringLiteral("a.db3"));
    source.SetKeepFolderStructure(false);
    source.SetCheckFileMode(TCustomProperties::cfmSkip);
    source.SetJournalFileName(QStringLiteral("/tmp/journal.txt"));
    source.DefaultExt = QStringLiteral("pdf");
    TCustomProperties target;
    target.List().Add(QStringLiteral("old"));
    target.Assign(source);
    // Assign replaces the target's file list rather than appending to it: "old" is gone, and the
    // one entry keeps the source's base path.
    QCOMPARE(target.List().Count(), 1);
    QCOMPARE(target.List().GetFullName(0), QStringLiteral("/data/a.db3"));
    QCOMPARE(target.KeepFolderStructure(), false);
    QCOMPARE(target.CheckFileMode(), TCustomProperties::cfmSkip);
    QCOMPARE(target.JournalFileName(), QStringLiteral("/tmp/journal.txt"));
    QCOMPARE(target.DefaultExt, QStringLiteral("pdf"));
}

QTEST_GUILESS_MAIN(TestCmProp)
#include "tst_cmprop.moc"
