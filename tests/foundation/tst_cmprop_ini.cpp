/*
 * Tests how TCustomProperties saves its published properties to a TXMLIni key and loads them back,
 * and how InitDestination picks an output path. SavedAttributes saves a job into a fresh file and
 * returns the key's attributes in file order. StoreWith writes a file holding given attributes and
 * opens its "Job" key for LoadFromIni. TJobProps publishes one property of each kind a descendant
 * may add: a flag set, a byte array, an integer, strings and an object pointer. The tests show
 * which names are stored, which are ignored, and how a bad text stops a load.
 */
#include "foundation/XMLIni.h"
#include "foundation/cmProp.h"
#include "foundation/xShFolder.h"
#include "foundation/xXML.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// A job with properties of every kind a descendant may publish.
class TJobProps : public TCustomProperties {
    Q_OBJECT
    Q_PROPERTY(TParts Parts READ Parts WRITE SetParts)
    Q_PROPERTY(QByteArray Code MEMBER FCode)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(QString Type MEMBER FType)
    Q_PROPERTY(QString Gui MEMBER FGui)
    Q_PROPERTY(QString CmdLine MEMBER FCmdLine)
    Q_PROPERTY(QString WizardPage MEMBER FWizardPage)
    Q_PROPERTY(QObject* Helper MEMBER FHelper)
public:
    enum TPart { ptHead = 1, ptBody = 2, ptTail = 4 };
    Q_DECLARE_FLAGS(TParts, TPart)
    Q_FLAG(TParts)

    TParts Parts() const { return FParts; }
    void SetParts(TParts Value) { FParts = Value; }

    TParts FParts;
    QByteArray FCode;
    int FCount = 0;
    QString FType, FGui, FCmdLine, FWizardPage;
    QObject* FHelper = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TJobProps::TParts)

namespace {

struct TAttr {
    QString Name, Value;
    bool operator==(const TAttr&) const = default;
};

// QTest calls this to print a mismatch in a QCOMPARE of TAttr lists, and it frees the returned
// buffer itself, so the text is copied with qstrdup.
char* toString(const TAttr& attr) {
    return qstrdup((attr.Name + "=\"" + attr.Value + '"').toUtf8().constData());
}

} // namespace

class TestCmPropIni : public QObject {
    Q_OBJECT
private slots:
    void init();
    void freshObjectWritesItsStoredProperties();
    void emptyValuesRestoreNothing();
    void descendantKinds();
    void readingTexts_data();
    void readingTexts();
    void noOpenKeyFails();
    void initDestination_data();
    void initDestination();
    void destinationRemembersItsFolder();

private:
    QList<TAttr> SavedAttributes(TCustomProperties& props);
    std::unique_ptr<TXMLIni> StoreWith(const QString& attributes);

    TempConfig FConfig;
    QTemporaryDir FDir;
};

void TestCmPropIni::init() {
    // The last destination is shared between objects, as destinationRemembersItsFolder shows, so
    // each test starts with it cleared.
    TCustomProperties::ClearLastDestination();
}

// Saves into a fresh store's key "Job" and returns the key's attributes in order, as the file holds them.
QList<TAttr> TestCmPropIni::SavedAttributes(TCustomProperties& props) {
    const QString fileName = FDir.filePath("saved.xml");
    QFile::remove(fileName);
    TXMLIni ini(fileName);
    // QVERIFY returns from the enclosing function when it fails, which requires a void function; a
    // lambda called at once lets it run inside one that returns a list.
    [&] { QVERIFY(ini.OpenKey("Job", true)); }();
    props.SaveToIni(ini);
    [&] { QVERIFY(ini.Flush()); }();
    auto root = LoadXMLFile(fileName);
    TxmlNode* job = root->FindNode("Job");
    QList<TAttr> result;
    if (job) job->Prepare(); // values as they read back, entities decoded
    if (job && job->Attributes())
        for (int i = 0; i < job->Attributes()->Count(); ++i)
            result << TAttr{job->Attributes()->GetItem(i).Name, job->Attributes()->GetItem(i).Value};
    return result;
}

std::unique_ptr<TXMLIni> TestCmPropIni::StoreWith(const QString& attributes) {
    const QString fileName = FDir.filePath("load.xml");
    WriteTestFile(fileName, ("<?xml version=\"1.0\"?>\r\n<Job " + attributes + "/>\r\n").toUtf8());
    auto ini = std::make_unique<TXMLIni>(fileName);
    // The returned store has "Job" open, which LoadFromIni needs, as noOpenKeyFails shows.
    ini->OpenKey("Job", false);
    return ini;
}

void TestCmPropIni::freshObjectWritesItsStoredProperties() {
    TCustomProperties props;
    const QList<TAttr> expected{{"KeepFolderStructure", "True"},
                                {"CheckFileMode", "cfmAsk"},
                                {"DeleteOriginals", "False"},
                                {"JournalFileName", ""}};
    // Only these four base properties are stored, in this order; FileCount, Destination, NoGUI and
    // the rest are left out, and PropList lists the same names.
    QCOMPARE(SavedAttributes(props), expected);
    QCOMPARE(props.PropList(),
             (QStringList{"KeepFolderStructure", "CheckFileMode", "DeleteOriginals", "JournalFileName"}));
}

void TestCmPropIni::emptyValuesRestoreNothing() {
    auto ini = StoreWith(R"(KeepFolderStructure="False" CheckFileMode="cfmRename" DeleteOriginals="True" )"
                         R"(JournalFileName="" NoGUI="True" Destination="/x/")");
    TCustomProperties props;
    props.SetJournalFileName("/var/log/job.txt");
    props.LoadFromIni(*ini);
    QCOMPARE(props.KeepFolderStructure(), false);
    QCOMPARE(props.CheckFileMode(), TCustomProperties::cfmRename);
    QCOMPARE(props.DeleteOriginals(), true);
    // An empty stored value restores nothing: JournalFileName="" leaves the path set before
    // loading in place.
    QCOMPARE(props.JournalFileName(), QStringLiteral("/var/log/job.txt"));
    // Ignored names are neither written nor read.
    QCOMPARE(props.NoGUI(), false);
    QCOMPARE(props.Destination(), QString());
}

void TestCmPropIni::descendantKinds() {
    TJobProps props;
    // Empty values are written as markers, "<empty>" for a set and "<#0>" for a byte array.
    // CmdLine, WizardPage and the object pointer Helper are not written at all.
    const QList<TAttr> empty{{"KeepFolderStructure", "True"},
                             {"CheckFileMode", "cfmAsk"},
                             {"DeleteOriginals", "False"},
                             {"JournalFileName", ""},
                             {"Parts", "<empty>"},
                             {"Code", "<#0>"},
                             {"Count", "0"},
                             {"Type", ""},
                             {"Gui", ""}};
    QCOMPARE(SavedAttributes(props), empty);

    // Set members are written in element order, not in the order assigned, so ptTail | ptHead is
    // written as "ptHead,ptTail".
    props.FParts = TJobProps::ptTail | TJobProps::ptHead;
    props.FCode = "abc";
    props.FCount = -42;
    props.FType = "Sum";
    props.FGui = "Light";
    props.FCmdLine = "never stored";
    const QList<TAttr> filled{{"KeepFolderStructure", "True"},
                              {"CheckFileMode", "cfmAsk"},
                              {"DeleteOriginals", "False"},
                              {"JournalFileName", ""},
                              {"Parts", "ptHead,ptTail"},
                              {"Code", "abc"},
                              {"Count", "-42"},
                              {"Type", "Sum"},
                              {"Gui", "Light"}};
    QCOMPARE(SavedAttributes(props), filled);

    // The empty-set marker is recognised in any case ("<EMPTY>"). CmdLine and WizardPage in the
    // file are skipped, so FCmdLine keeps its value and FWizardPage stays empty.
    auto ini = StoreWith(R"(Parts="<EMPTY>" Code="<#0>" Count="7" Type="Avg" Gui="Dark" CmdLine="x" )"
                         R"(WizardPage="y")");
    props.LoadFromIni(*ini);
    QCOMPARE(props.FParts, TJobProps::TParts());
    QCOMPARE(props.FCode, QByteArray());
    QCOMPARE(props.FCount, 7);
    QCOMPARE(props.FType, QStringLiteral("Avg"));
    QCOMPARE(props.FGui, QStringLiteral("Dark"));
    QCOMPARE(props.FCmdLine, QStringLiteral("never stored"));
    QCOMPARE(props.FWizardPage, QString());
}

void TestCmPropIni::readingTexts_data() {
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("error");    // empty: no error
    QTest::addColumn<QString>("expected"); // the stored properties after reading, as SaveToIni writes them
    // clang-format off
    QTest::newRow("set with brackets and spaces") << R"(Parts="[ptBody, ptTail]")" << "" << "True cfmAsk False  ptBody,ptTail <#0> 0  ";
    QTest::newRow("names without regard to case") << R"(KeepFolderStructure="false" CheckFileMode="CFMSKIP" Parts="pthead")" << "" << "False cfmSkip False  ptHead <#0> 0  ";
    // Reading stops at the first bad text: CheckFileMode, read before it, keeps cfmSkip, while
    // Count, read after it, stays 0.
    QTest::newRow("bad Boolean ends the reading") << R"(CheckFileMode="cfmSkip" DeleteOriginals="yes" Count="5")" << "Invalid property element: yes" << "True cfmSkip False  <empty> <#0> 0  ";
    QTest::newRow("bad element") << R"(CheckFileMode="cfmNever")" << "Invalid property element: cfmNever" << "True cfmAsk False  <empty> <#0> 0  ";
    // A bad member leaves the whole set unchanged, not half-filled, and Count after it is not
    // read.
    QTest::newRow("bad set member") << R"(Parts="ptHead,ptFoot" Count="3")" << "Invalid property element: ptFoot" << "True cfmAsk False  <empty> <#0> 0  ";
    // Code, read before Count, has already taken "zz" when the bad integer raises.
    QTest::newRow("bad integer") << R"(Code="zz" Count="12x" Type="t")" << "'12x' is not a valid integer value" << "True cfmAsk False  <empty> zz 0  ";
    // clang-format on
}

void TestCmPropIni::readingTexts() {
    QFETCH(QString, attributes);
    QFETCH(QString, error);
    QFETCH(QString, expected);
    auto ini = StoreWith(attributes);
    TJobProps props;
    // A row with an error must raise EPropertyConvertError with exactly that message, and a row
    // without one must not raise; the job is then saved again to see what the load left behind.
    try {
        props.LoadFromIni(*ini);
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const EPropertyConvertError& e) {
        QCOMPARE(e.Message(), error);
    }
    QStringList values;
    for (const TAttr& attr : SavedAttributes(props))
        values << attr.Value;
    QCOMPARE(values.join(' '), expected);
}

void TestCmPropIni::noOpenKeyFails() {
    TXMLIni ini(FDir.filePath("none.xml")); // only the root is open
    TCustomProperties props;
    QVERIFY_THROWS_EXCEPTION(EIniFailure, props.SaveToIni(ini));
    QVERIFY_THROWS_EXCEPTION(EIniFailure, props.LoadFromIni(ini));
}

void TestCmPropIni::initDestination_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("basePath"); // "~/" stands for a writable temporary folder
    QTest::addColumn<QString>("expected"); // "<docs>/" stands for the default folder
    // clang-format off
    QTest::newRow("one file, no base path") << QStringList{"report.doc"} << "" << "<docs>/report.pdf";
    QTest::newRow("one file below a writable base") << QStringList{"sub/report.doc"} << "~/" << "~/sub/report.pdf";
    // Only the file name's own extension is replaced, so "report", which has none, gains ".pdf"
    // and the dot in the folder "a.b" is left alone.
    QTest::newRow("name without extension") << QStringList{"a.b/report"} << "~/" << "~/a.b/report.pdf";
    // Two files give the base folder itself as the destination, and the next row falls back to the
    // documents folder when the base cannot be written.
    QTest::newRow("two files") << QStringList{"a.doc", "b.doc"} << "~/" << "~/";
    QTest::newRow("base path not writable") << QStringList{"a.doc", "b.doc"} << "/proc/" << "<docs>/";
    // clang-format on
}

void TestCmPropIni::initDestination() {
    QFETCH(QStringList, entries);
    QFETCH(QString, basePath);
    QFETCH(QString, expected);
    QString docs;
    if (!GetSpecialFolder(CSIDL_PERSONAL, docs)) docs = QDir::homePath();
    const QString temp = FDir.path() + '/';
    TCustomProperties props;
    props.DefaultExt = "pdf";
    for (const QString& entry : entries)
        props.List().Add(entry);
    props.List().SetBasePath(QString(basePath).replace("~/", temp));
    props.InitDestination();
    QCOMPARE(props.Destination(), QString(expected).replace("~/", temp).replace("<docs>", docs));
}

void TestCmPropIni::destinationRemembersItsFolder() {
    const QString temp = FDir.path();
    TCustomProperties first;
    first.SetDestination(temp + "/out/result.pdf");
    TCustomProperties second;
    second.List().Add("x.doc");
    second.DefaultExt = "txt";
    second.InitDestination();
    // The second object was given no destination, yet it uses the folder of the one set on first,
    // with its own file name and DefaultExt.
    QCOMPARE(second.Destination(), temp + "/out/x.txt");

    // Setting the destination through the property also updates the remembered folder, and a
    // folder given without a separator comes back with a trailing '/'.
    first.setProperty("Destination", temp); // an existing folder, without the separator
    TCustomProperties third;
    third.InitDestination();
    QCOMPARE(third.Destination(), temp + '/');
}

QTEST_GUILESS_MAIN(TestCmPropIni)
#include "tst_cmprop_ini.moc"
