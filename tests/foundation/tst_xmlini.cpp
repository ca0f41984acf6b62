/*
 * Tests TXMLIni, a settings store that holds an XML document, read from a file, read from a stream
 * or shared with another store, and a cursor called the open key through which every value read
 * and write goes. The Store fixture writes text into a fresh temporary folder and opens a store
 * over it. Tests then open keys by backslash paths, read and write values, and check the open
 * key's path, the document text or the file on disk. Store operations fail with EIniFailure, which
 * carries one general message and an inner message naming the cause; Fails unwraps it. Further
 * groups cover which operations need an open key, bookmarks, keys deleted behind a cursor, moving
 * keys, Flush to good and bad places, whether the reader got the whole text, encodings and special
 * files.
 */
#include "foundation/XMLImpl.h"
#include "foundation/XMLIni.h"
#include "foundation/cmProp.h"
#include "foundation/xXML.h"
#include "support/DocumentTypes.h"
#include "support/TestFiles.h"
#include "support/TimeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The default fixture has three top-level keys: Desktop with FileMainForm, a with attribute v and
// child b, and list with an other element between two entry elements. Many rows name paths into
// this text.
const char* const FixtureText = "<Desktop><FileMainForm Rect=\"[1,2,3,4]\" /></Desktop>\n"
                                "<a v=\"1\"><b /></a>\n"
                                "<list><entry n=\"0\" /><other /><entry n=\"1\" /></list>\n";

// A store over a file in a fresh folder, filled with the given text.
struct Store {
    // Path is set before the store is built, because the store reads its file when constructed. A
    // null Text writes no file, so the store starts from a missing file. Store(QByteArray(""))
    // writes an empty file instead.
    explicit Store(const QByteArray& Text = FixtureText) {
        Path = Dir.filePath(QStringLiteral("settings.xml"));
        if (!Text.isNull()) WriteTestFile(Path, Text);
        Ini = std::make_shared<TXMLIni>(Path);
    }

    // The open key's path, "<none>" when no key is open.
    QString OpenPath() const {
        const auto Key = Ini->GetKeyNode();
        return Key ? Key->GetPath() : QStringLiteral("<none>");
    }

    // The whole document as the writer puts it, to compare before and after an operation.
    QByteArray Text() const { return GetTxmlNode(Ini->GetRoot())->SaveToData(); }

    // Opens the key named by Start: "<none>" leaves no key open, "" the root.
    void OpenStart(const QString& Start) {
        if (Start == QLatin1String("<none>"))
            QVERIFY(!Ini->OpenKey(QStringLiteral("no such key"), false, -1));
        else
            QVERIFY(Ini->FindKey(Start));
    }

    // Declared first, so the folder is created before Path and the store and is destroyed after
    // the store, which may still refer to the file.
    QTemporaryDir Dir;
    QString Path;
    // A shared_ptr, because a second cursor is built from it through static_pointer_cast to
    // IXMLIni, and because some tests reset it to show that the document outlives it.
    std::shared_ptr<TXMLIni> Ini;
};

// Runs Operation and tells whether it failed the way every store operation fails.
bool Fails(const std::function<void()>& Operation, QString* Inner = nullptr) {
    // Returns true only when the operation throws EIniFailure with the general text
    // IniFailureText. A normal return gives false. Exceptions of other types are not caught. Inner
    // receives the cause whatever the general text is.
    try {
        Operation();
        return false;
    } catch (const EIniFailure& e) {
        if (Inner) *Inner = e.InnerMessage();
        return e.Message() == QLatin1String(IniFailureText);
    }
}

} // namespace

// What a reader makes of a stored Boolean text: a value, the default (or the value it had), or an error.
enum class Reading { False, True, Kept, Refused };
// Registers Reading so it can serve as a QTest column type, as the two std::function aliases below
// do too.
Q_DECLARE_METATYPE(Reading)

// An operation of the settings store, as a row of a table names it.
using IniOperation = std::function<void(IXMLIni&)>;
// Each row's lambda calls one store operation through the IXMLIni interface, so one test body can
// check every operation under the same start states.
Q_DECLARE_METATYPE(IniOperation)

// A step done to a store by a row of a table.
using StoreStep = std::function<void(Store&)>;
// Each lambda works on the whole Store, including its folder and path, so a row can also rename
// files or build extra cursors.
Q_DECLARE_METATYPE(StoreStep)

class TestXMLIni : public QObject {
    Q_OBJECT
private slots:
    void booleanFormsSideBySide_data();
    void booleanFormsSideBySide();
    void openKey_data();
    void openKey();
    void findKey_data();
    void findKey();
    void openKeyRule_data();
    void openKeyRule();
    void failureCarriesGeneralTextAndInnerMessage();
    void storeWithoutDocumentFails();
    void openKeyWithAttributes_data();
    void openKeyWithAttributes();
    void openKeyWithAttributesCreatesOnceAndFindsAgain();
    void integers_data();
    void integers();
    void stringsFallBackToDefaultWhenEmpty();
    void rectangles_data();
    void rectangles();
    void points_data();
    void points();
    void ordinalValues();
    void lists_data();
    void lists();
    void listLinesKeepTheirText_data();
    void listLinesKeepTheirText();
    void listOnRootAndMissingList();
    void sectionClearAndCount();
    void sectionDeleteLeavesNoKeyOpen();
    void bookmarks();
    void bookmarkToDeletedKeyIsNotFollowed_data();
    void bookmarkToDeletedKeyIsNotFollowed();
    void keyDeletedBehindACursor_data();
    void keyDeletedBehindACursor();
    void keyHandleOutlivesDeletedKey();
    void moveKey();
    void moveKeyRefused_data();
    void moveKeyRefused();
    void flushWritesNestedKeysThatReadBack();
    void flushReadOnly();
    void handEditedFileSurvivesFlush();
    void flushToUnwritablePlace_data();
    void flushToUnwritablePlace();
    void failedWriteKeepsOldFile();
    void releaseWithoutFlushLeavesFile();
    void setFileName();
    void reloadWritesAndMergeChangesNothing();
    void storeTellsWhetherItReadWhole_data();
    void storeTellsWhetherItReadWhole();
    void documentTypeIsReadToItsEnd_data();
    void documentTypeIsReadToItsEnd();
    void streamStore();
    void streamFreedByItsOwner();
    void streamStoreKeepsWhatCameBefore_data();
    void streamStoreKeepsWhatCameBefore();
    void unicodeFilesReadTheirKeys_data();
    void unicodeFilesReadTheirKeys();
    void specialFilesAreRefusedAtOnce_data();
    void specialFilesAreRefusedAtOnce();
    void secondCursorSharesAndOutlivesDocument();
    void keyNodeAndRoot();
    void addItemAndSortFail();
};

void TestXMLIni::booleanFormsSideBySide_data() {
    // The four units read Booleans by four rules: the document model's typed value, the node
    // interface, the settings store (which falls back to its default for an empty text) and a property
    // set (which takes only the names "True" and "False").
    QTest::addColumn<QString>("text"); // null: the attribute is absent
    QTest::addColumn<bool>("model");
    QTest::addColumn<bool>("node");
    QTest::addColumn<Reading>("store");
    QTest::addColumn<Reading>("property");
    // Short aliases keep the columns of the table below lined up.
    const Reading T = Reading::True, F = Reading::False, Kept = Reading::Kept, Refused = Reading::Refused;
    // clang-format off
    QTest::newRow("1")      << "1"       << true  << true  << T    << Refused;
    QTest::newRow("true")   << "true"    << true  << true  << T    << T;
    QTest::newRow("TRUE")   << "TRUE"    << true  << true  << T    << T;
    QTest::newRow("True")   << "True"    << true  << true  << T    << T;
    QTest::newRow("0")      << "0"       << false << false << F    << Refused;
    QTest::newRow("False")  << "False"   << false << false << F    << F;
    QTest::newRow("yes")    << "yes"     << false << false << F    << Refused;
    // The three rows with number-like text are where the element model and the node interface
    // disagree: the model reads them as true, the node interface as false.
    QTest::newRow("-1")     << "-1"      << true  << false << F    << Refused;
    QTest::newRow("256")    << "256"     << true  << false << F    << Refused;
    QTest::newRow("$100")   << "$100"    << true  << false << F    << Refused;
    // An empty text and an absent attribute both keep the store's and the property set's earlier
    // value. The model and the node interface read both as false.
    QTest::newRow("empty")  << ""        << false << false << Kept << Kept;
    QTest::newRow("absent") << QString() << false << false << Kept << Kept;
    // clang-format on
}

// Writes the row's text into a fresh key k, then reads it through all four readers. Each reader is
// checked against its own column.
void TestXMLIni::booleanFormsSideBySide() {
    QFETCH(QString, text);
    QFETCH(bool, model);
    QFETCH(bool, node);
    QFETCH(Reading, store);
    QFETCH(Reading, property);

    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    if (!text.isNull()) S.Ini->WriteString(QStringLiteral("v"), text);
    // The raw element, so the model's GetAttrBool can be read directly, without the wrapper.
    TxmlNode* Element = GetTxmlNode(S.Ini->GetKeyNode());

    QCOMPARE(Element->GetAttrBool(QStringLiteral("v")), model);
    QCOMPARE(S.Ini->GetKeyNode()->GetValueBool(QStringLiteral("v")), node);
    // Trying both defaults tells Kept apart from a reading that happens to equal the default.
    for (bool Default : {false, true})
        QCOMPARE(S.Ini->ReadBool(QStringLiteral("v"), Default),
                 store == Reading::Kept ? Default : store == Reading::True);

    // The property set reads an attribute named DeleteOriginals from the open key, so the same
    // text is stored under that name.
    if (!text.isNull()) S.Ini->WriteString(QStringLiteral("DeleteOriginals"), text);
    // The property is set beforehand to each value, so Kept and Refused can both be seen to leave
    // it unchanged.
    for (bool Before : {false, true}) {
        TCustomProperties Props;
        Props.SetDeleteOriginals(Before);
        if (property == Reading::Refused) {
            // A refused text makes LoadFromIni raise EPropertyConvertError, and the property keeps
            // the value it had before.
            QVERIFY_THROWS_EXCEPTION(EPropertyConvertError, Props.LoadFromIni(*S.Ini));
            QCOMPARE(Props.DeleteOriginals(), Before);
        } else {
            Props.LoadFromIni(*S.Ini);
            QCOMPARE(Props.DeleteOriginals(), property == Reading::Kept ? Before : property == Reading::True);
        }
    }
}

// Path parts are split on backslashes, match without regard to case, and empty parts are skipped.
// An empty path opens the root. A leading backslash continues from the open key; without it the
// path starts at the root. Position works like FindNode's index: the search starts after that
// child, so 0 skips entry n=0 and finds entry n=1 at index 2, and 2 finds nothing, so create
// appends a new entry without n.
void TestXMLIni::openKey_data() {
    QTest::addColumn<QString>("start"); // the key open before; "<none>" for none
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("create");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("opened"); // the open key afterwards
    QTest::addColumn<QString>("n");      // its attribute n

    const QString None = QStringLiteral("<none>");
    // clang-format off
    QTest::newRow("existing") << None << "Desktop\\FileMainForm" << false << -1 << true << "Root\\Desktop\\FileMainForm" << "";
    QTest::newRow("case ignored") << None << "desktop\\filemainform" << false << -1 << true << "Root\\Desktop\\FileMainForm" << "";
    QTest::newRow("empty parts skipped") << None << "a\\\\b\\" << false << -1 << true << "Root\\a\\b" << "";
    QTest::newRow("empty path opens root") << "a" << "" << false << -1 << true << "Root" << "";
    // A failed OpenKey leaves no key open at all, not the key a that was open before.
    QTest::newRow("missing without create") << "a" << "x\\y" << false << -1 << false << None << "";
    QTest::newRow("missing with create") << None << "x\\y" << true << -1 << true << "Root\\x\\y" << "";
    QTest::newRow("leading slash continues from open key") << "a" << "\\b" << false << -1 << true << "Root\\a\\b" << "";
    QTest::newRow("leading slash creates below open key") << "a" << "\\c" << true << -1 << true << "Root\\a\\c" << "";
    // b exists only under a, and without a leading backslash the path is looked up from the root,
    // where there is no b.
    QTest::newRow("no leading slash starts at root") << "a" << "b" << false << -1 << false << None << "";
    QTest::newRow("lone slash keeps open key") << "a" << "\\" << false << -1 << true << "Root\\a" << "";
    QTest::newRow("first of several") << None << "list\\entry" << false << -1 << true << "Root\\list\\entry" << "0";
    QTest::newRow("after position 0") << None << "list\\entry" << false << 0 << true << "Root\\list\\entry" << "1";
    QTest::newRow("after the last one, created") << None << "list\\entry" << true << 2 << true << "Root\\list\\entry" << "";
    // clang-format on
}

// The n attribute is compared only when a key ended up open. An empty expected value means the key
// has no n.
void TestXMLIni::openKey() {
    QFETCH(QString, start);
    QFETCH(QString, key);
    QFETCH(bool, create);
    QFETCH(int, position);
    QFETCH(bool, result);
    QFETCH(QString, opened);
    QFETCH(QString, n);

    Store S;
    S.OpenStart(start);
    QCOMPARE(S.Ini->OpenKey(key, create, position), result);
    QCOMPARE(S.OpenPath(), opened);
    if (S.Ini->GetKeyNode()) QCOMPARE(S.Ini->GetKeyNode()->GetValues(QStringLiteral("n")), n);
}

// FindKey never creates. When it fails it leaves the deepest key it found open, unlike OpenKey,
// which leaves none. When even the first part is missing, the root stays open.
void TestXMLIni::findKey_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("opened");
    // clang-format off
    QTest::newRow("found") << "<none>" << "a\\b" << true << "Root\\a\\b";
    QTest::newRow("stops on last found") << "<none>" << "a\\x" << false << "Root\\a";
    QTest::newRow("first part missing leaves root") << "a" << "x" << false << "Root";
    QTest::newRow("relative") << "a" << "\\b" << true << "Root\\a\\b";
    QTest::newRow("relative missing stays") << "a" << "\\x" << false << "Root\\a";
    // clang-format on
}

// Comparing the document text before and after shows that FindKey changes nothing, whether it
// succeeds or fails.
void TestXMLIni::findKey() {
    QFETCH(QString, start);
    QFETCH(QString, key);
    QFETCH(bool, result);
    QFETCH(QString, opened);

    Store S;
    const QByteArray Before = S.Text();
    S.OpenStart(start);
    QCOMPARE(S.Ini->FindKey(key), result);
    QCOMPARE(S.OpenPath(), opened);
    QCOMPARE(S.Text(), Before);
}

// Records, for each operation, whether it fails with no key open and whether it fails with the
// root open. Value reads and writes and section edits refuse both. Ordinal reads, named lists and
// a relative OpenKey accept the root but need some key. SectionCount and lists without a name are
// expected to work in every case. With key a open, no row fails.
void TestXMLIni::openKeyRule_data() {
    QTest::addColumn<IniOperation>("operation");
    QTest::addColumn<bool>("failsWithoutKey");
    QTest::addColumn<bool>("failsOnRoot");
    const QString V = QStringLiteral("v");
    const QString Names = QStringLiteral("x,y");
    // clang-format off
    QTest::newRow("WriteString")            << IniOperation([V](IXMLIni& I) { I.WriteString(V, "t"); })                          << true  << true;
    QTest::newRow("ReadString")             << IniOperation([V](IXMLIni& I) { I.ReadString(V, "t"); })                           << true  << true;
    QTest::newRow("WriteInteger")           << IniOperation([V](IXMLIni& I) { I.WriteInteger(V, 1); })                           << true  << true;
    QTest::newRow("ReadInteger")            << IniOperation([V](IXMLIni& I) { I.ReadInteger(V, 1); })                            << true  << true;
    QTest::newRow("WriteBool")              << IniOperation([V](IXMLIni& I) { I.WriteBool(V, true); })                           << true  << true;
    QTest::newRow("ReadBool")               << IniOperation([V](IXMLIni& I) { I.ReadBool(V, true); })                            << true  << true;
    QTest::newRow("WriteRect")              << IniOperation([V](IXMLIni& I) { I.WriteRect(V, TRect{1, 2, 3, 4}); })              << true  << true;
    QTest::newRow("ReadRect")               << IniOperation([V](IXMLIni& I) { I.ReadRect(V, TRect{1, 2, 3, 4}); })               << true  << true;
    QTest::newRow("WritePoint")             << IniOperation([V](IXMLIni& I) { I.WritePoint(V, QPoint(1, 2)); })                  << true  << true;
    QTest::newRow("ReadPoint")              << IniOperation([V](IXMLIni& I) { I.ReadPoint(V, QPoint(1, 2)); })                   << true  << true;
    QTest::newRow("WriteOrdValues")         << IniOperation([V, Names](IXMLIni& I) { I.WriteOrdValues(V, Names, 1); })           << true  << true;
    QTest::newRow("SectionClear")           << IniOperation([](IXMLIni& I) { I.SectionClear(); })                                << true  << true;
    QTest::newRow("SectionDelete")          << IniOperation([](IXMLIni& I) { I.SectionDelete(); })                               << true  << true;
    QTest::newRow("ReadOrdValue")           << IniOperation([V, Names](IXMLIni& I) { I.ReadOrdValue(V, Names, 0); })             << true  << false;
    QTest::newRow("ReadList")               << IniOperation([V](IXMLIni& I) { I.ReadList(V); })                                  << true  << false;
    QTest::newRow("WriteList")              << IniOperation([V](IXMLIni& I) { I.WriteList(V, "l1", 0); })                        << true  << false;
    QTest::newRow("ReadList without name")  << IniOperation([](IXMLIni& I) { I.ReadList(QString()); })                           << false << false;
    QTest::newRow("WriteList without name") << IniOperation([](IXMLIni& I) { I.WriteList(QString(), "l1", 0); })                 << false << false;
    QTest::newRow("SectionCount")           << IniOperation([](IXMLIni& I) { I.SectionCount(); })                                << false << false;
    QTest::newRow("relative OpenKey")       << IniOperation([](IXMLIni& I) { I.OpenKey(QStringLiteral("\\a"), true, -1); })    << true  << false;
    // clang-format on
}

// A fresh store per start state. Where a failure is expected, the inner message must be
// IniOpenKeyText and the document text must be unchanged, so a refused operation writes nothing
// first.
void TestXMLIni::openKeyRule() {
    QFETCH(IniOperation, operation);
    QFETCH(bool, failsWithoutKey);
    QFETCH(bool, failsOnRoot);
    const IniOperation& Operation = operation;

    for (const char* Start : {"<none>", "", "a"}) {
        Store S;
        S.OpenStart(QString::fromLatin1(Start));
        const bool Expected = QByteArray(Start) == "<none>" ? failsWithoutKey
                              : QByteArray(Start).isEmpty() ? failsOnRoot
                                                            : false;
        const QByteArray Before = S.Text();
        QString Inner;
        // On a mismatch QVERIFY2 prints the start state that failed.
        QVERIFY2(Fails([&] { Operation(*S.Ini); }, &Inner) == Expected, Start);
        if (Expected) {
            QCOMPARE(Inner, QString::fromLatin1(IniOpenKeyText));
            QCOMPARE(S.Text(), Before);
        }
    }
}

// A fresh store has the root open, so a write is refused. The failure is caught as the base
// Exception and then cast, which shows that EIniFailure derives from it and carries the general
// text plus the specific inner message.
void TestXMLIni::failureCarriesGeneralTextAndInnerMessage() {
    Store S;
    try {
        S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("t"));
        QFAIL("writing with the root open succeeded");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("Unexpected failure"));
        const auto* Failure = dynamic_cast<const EIniFailure*>(&e);
        QVERIFY(Failure);
        QCOMPARE(Failure->InnerMessage(), QStringLiteral("Open key before writing"));
    }
    // One operation calling another keeps the first inner message.
    QString Inner;
    // ReadRect fails with the write's inner message, so a failure from a nested call passes
    // through unchanged.
    QVERIFY(Fails([&] { S.Ini->ReadRect(QStringLiteral("v"), TRect{}); }, &Inner));
    QCOMPARE(Inner, QStringLiteral("Open key before writing"));
}

// An empty file name gives a store with no document, so it has no root and no key. Key lookups and
// writes fail as store failures, while Flush just returns false.
void TestXMLIni::storeWithoutDocumentFails() {
    TXMLIni Ini{QString()};
    QVERIFY(!Ini.GetRoot());
    QVERIFY(!Ini.GetKeyNode());
    QVERIFY(Fails([&] { Ini.OpenKey(QString(), true, -1); }));
    QVERIFY(Fails([&] { Ini.FindKey(QStringLiteral("a")); }));
    QVERIFY(Fails([&] { Ini.WriteString(QStringLiteral("a"), QStringLiteral("b")); }));
    QVERIFY(!Ini.Flush());
}

// The lines give one "name=value" attribute per line, separated by CRLF or LF, and split at the
// first "=", so "path=a=b" gives path with the value "a=b". A key is found only when its
// attributes match, and the element name matches without regard to ASCII case. With create,
// missing parents are made too. The last column is the open key's attribute text afterwards.
void TestXMLIni::openKeyWithAttributes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("attributes"); // of the open key
    // clang-format off
    QTest::newRow("found by attribute, ascii-folded") << "list\\ENTRY" << "n=1" << false << true << "Root\\list\\entry" << "n=\"1\"";
    QTest::newRow("missing without create") << "list\\entry" << "n=7" << false << false << "<none>" << "";
    QTest::newRow("created under missing parent") << "servers\\server" << "name=db1" << true << true << "Root\\servers\\server" << "name=\"db1\"";
    QTest::newRow("every line one attribute") << "servers\\server" << "name=db1\r\nclass=SQLite" << true << true << "Root\\servers\\server" << "name=\"db1\" class=\"SQLite\"";
    QTest::newRow("split at the first =") << "k" << "path=a=b" << true << true << "Root\\k" << "path=\"a=b\"";
    QTest::newRow("relative, created below open key") << "\\c" << "n=2" << true << true << "Root\\a\\c" << "n=\"2\"";
    // clang-format on
}

// Key a is opened first, so the relative row lands below it and the failing row shows that no key
// is left open.
void TestXMLIni::openKeyWithAttributes() {
    QFETCH(QString, key);
    QFETCH(QString, lines);
    QFETCH(bool, create);
    QFETCH(bool, result);
    QFETCH(QString, opened);
    QFETCH(QString, attributes);

    Store S;
    QVERIFY(S.Ini->FindKey(QStringLiteral("a")));
    QCOMPARE(S.Ini->OpenKey(key, lines, create), result);
    QCOMPARE(S.OpenPath(), opened);
    if (const auto Key = S.Ini->GetKeyNode()) QCOMPARE(Key->GetAttr()->GetText(), attributes);
}

// Asking again for the same path and lines reopens the same element. A different name value makes
// a second server beside the first, so servers ends with two children.
void TestXMLIni::openKeyWithAttributesCreatesOnceAndFindsAgain() {
    Store S;
    const QString Lines = QStringLiteral("name=db1\nclass=SQLite");
    QVERIFY(S.Ini->OpenKey(QStringLiteral("servers\\server"), Lines, true));
    const TxmlNode* First = GetTxmlNode(S.Ini->GetKeyNode());
    QVERIFY(S.Ini->OpenKey(QStringLiteral("servers\\server"), Lines, true));
    QCOMPARE(GetTxmlNode(S.Ini->GetKeyNode()), First);
    QVERIFY(S.Ini->OpenKey(QStringLiteral("servers\\server"), "name=db2", true));
    QVERIFY(GetTxmlNode(S.Ini->GetKeyNode()) != First);
    QCOMPARE(S.Ini->GetKeyNode()->GetValues(QStringLiteral("name")), QStringLiteral("db2"));
    QVERIFY(S.Ini->FindKey(QStringLiteral("servers")));
    QCOMPARE(S.Ini->GetKeyNode()->Count(), 2);
}

// ReadInteger returns the default 99 for any text that is not a whole integer in range: trailing
// letters, an empty or absent value, and a number too large for int. The node interface reads the
// same texts as 0 instead.
void TestXMLIni::integers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("trailing letters") << "12x" << 99;
    QTest::newRow("empty") << "" << 99;
    QTest::newRow("absent") << QString() << 99;
    QTest::newRow("too big") << "99999999999" << 99;
}

void TestXMLIni::integers() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    if (!text.isNull()) S.Ini->WriteString(QStringLiteral("v"), text);
    QCOMPARE(S.Ini->ReadInteger(QStringLiteral("v"), 99), expected);

    S.Ini->WriteInteger(QStringLiteral("w"), -3);
    QCOMPARE(S.Ini->ReadString(QStringLiteral("w"), QString()), QStringLiteral("-3"));
}

// An empty stored value reads as the default, just as a missing one does. Names ignore case: "V"
// overwrites "v" and is read back through "v", and SectionCount 1 confirms the key holds one
// value, not two.
void TestXMLIni::stringsFallBackToDefaultWhenEmpty() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    QCOMPARE(S.Ini->ReadString(QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
    S.Ini->WriteString(QStringLiteral("v"), QString());
    QCOMPARE(S.Ini->ReadString(QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
    S.Ini->WriteString(QStringLiteral("V"), QStringLiteral("text"));
    QCOMPARE(S.Ini->ReadString(QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("text"));
    QCOMPARE(S.Ini->SectionCount(), 1);
}

// Brackets may be square or round. A field that is not a number falls back to the default's field
// in that place alone, as in the "bad field" row. With only three fields the row expects the first
// two to be kept and right and bottom to come from the default. An absent value gives the whole
// default.
void TestXMLIni::rectangles_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TRect>("expected");
    const TRect D{-1, -2, -3, -4};
    QTest::newRow("written form") << "[10,20,300,400]" << TRect{10, 20, 300, 400};
    QTest::newRow("round brackets") << "(1,2,3,4)" << TRect{1, 2, 3, 4};
    QTest::newRow("three fields") << "[1,2,3]" << TRect{1, 2, D.Right, D.Bottom};
    QTest::newRow("bad field") << "[1,x,3,4]" << TRect{1, D.Top, 3, 4};
    QTest::newRow("absent") << QString() << D;
}

void TestXMLIni::rectangles() {
    QFETCH(QString, text);
    QFETCH(TRect, expected);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    if (!text.isNull()) S.Ini->WriteString(QStringLiteral("r"), text);
    QCOMPARE(S.Ini->ReadRect(QStringLiteral("r"), TRect{-1, -2, -3, -4}), expected);

    S.Ini->WriteRect(QStringLiteral("w"), TRect{10, 20, 300, 400});
    QCOMPARE(S.Ini->ReadString(QStringLiteral("w"), QString()), QStringLiteral("[10,20,300,400]"));
}

// A missing or unreadable y falls back to the default's y (-2) while keeping x = 5.
void TestXMLIni::points_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("written form") << "[5,-7]" << QPoint(5, -7);
    QTest::newRow("x only") << "[5" << QPoint(5, -2);
    QTest::newRow("bad y") << "[5,y]" << QPoint(5, -2);
    QTest::newRow("absent") << QString() << QPoint(-1, -2);
}

void TestXMLIni::points() {
    QFETCH(QString, text);
    QFETCH(QPoint, expected);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    if (!text.isNull()) S.Ini->WriteString(QStringLiteral("p"), text);
    QCOMPARE(S.Ini->ReadPoint(QStringLiteral("p"), QPoint(-1, -2)), expected);

    S.Ini->WritePoint(QStringLiteral("w"), QPoint(5, -7));
    QCOMPARE(S.Ini->ReadString(QStringLiteral("w"), QString()), QStringLiteral("[5,-7]"));
}

// Names are split on both "," and ";", so index 2 is written as "blue" and read back as 2. A
// stored name that is not in the list reads as the default 7.
void TestXMLIni::ordinalValues() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    const QString Names = QStringLiteral("red,green;blue");
    S.Ini->WriteOrdValues(QStringLiteral("c"), Names, 2);
    QCOMPARE(S.Ini->ReadString(QStringLiteral("c"), QString()), QStringLiteral("blue"));
    QCOMPARE(S.Ini->ReadOrdValue(QStringLiteral("c"), Names, 7), 2);
    S.Ini->WriteString(QStringLiteral("c"), QStringLiteral("purple"));
    QCOMPARE(S.Ini->ReadOrdValue(QStringLiteral("c"), Names, 7), 7);
}

// Count limits the lines written: 2 writes three items, indexes 0 to 2. Both 0 and a count beyond
// the five lines write all of them. The trailing line break does not add an empty sixth item.
void TestXMLIni::lists_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("items");
    QTest::newRow("count 2 writes three") << 2 << 3;
    QTest::newRow("count 0 writes all") << 0 << 5;
    QTest::newRow("count 10 writes all") << 10 << 5;
}

// Writing "old" first shows that a second WriteList replaces the earlier items instead of
// appending. Lines are split on CRLF, LF or CR, each becomes an Item child holding the line as its
// value, and ReadList joins them with CRLF.
void TestXMLIni::lists() {
    QFETCH(int, count);
    QFETCH(int, items);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    S.Ini->WriteList(QStringLiteral("history"), QStringLiteral("old"), 0);
    S.Ini->WriteList(QStringLiteral("history"), QStringLiteral("l0\r\nl1\nl2\rl3\r\nl4\r\n"), count);

    const auto List = S.Ini->GetKeyNode()->FindNode(QStringLiteral("history"));
    QVERIFY(List);
    QCOMPARE(List->Count(), items);
    for (int i = 0; i < items; ++i) {
        QCOMPARE(List->GetNode(i)->GetName(), QStringLiteral("Item"));
        QCOMPARE(List->GetNode(i)->GetValue(), QStringLiteral("l%1").arg(i));
    }
    QStringList Expected;
    for (int i = 0; i < items; ++i)
        Expected << QStringLiteral("l%1").arg(i);
    QCOMPARE(S.Ini->ReadList(QStringLiteral("history")), Expected.join(QStringLiteral("\r\n")));
}

// Each line looks like markup or an entity and must come back as literal text, not decoded or
// re-escaped.
void TestXMLIni::listLinesKeepTheirText_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("entity-like text") << "select '&amp;' from t";
    QTest::newRow("character reference") << "&#65;&#x42;";
    QTest::newRow("markup characters") << "a < b && c > \"d\"";
}

// Checked in memory and again after Flush through a new store over the file, so escaping on write
// and decoding on read match. The LF in the input comes back as CRLF.
void TestXMLIni::listLinesKeepTheirText() {
    QFETCH(QString, line);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    S.Ini->WriteList(QStringLiteral("history"), line + QStringLiteral("\nsecond"), 0);
    const QString Expected = line + QStringLiteral("\r\nsecond");
    QCOMPARE(S.Ini->ReadList(QStringLiteral("history")), Expected);

    QVERIFY(S.Ini->Flush());
    TXMLIni Reread(S.Path);
    QVERIFY(Reread.OpenKey(QStringLiteral("k"), false, -1));
    QCOMPARE(Reread.ReadList(QStringLiteral("history")), Expected);
}

// Starts from an empty file with the root open. A list can hang directly off the root, list names
// ignore case, and a missing list reads as empty. With the list's own element open, ReadList with
// no name reads that key's items.
void TestXMLIni::listOnRootAndMissingList() {
    Store S(QByteArray(""));
    QVERIFY(S.Ini->OpenKey(QString(), false, -1));
    S.Ini->WriteList(QStringLiteral("recent"), QStringLiteral("a\nb"), 0);
    QCOMPARE(S.Ini->ReadList(QStringLiteral("RECENT")), QStringLiteral("a\r\nb"));
    QCOMPARE(S.Ini->ReadList(QStringLiteral("missing")), QString());
    QVERIFY(S.Ini->FindKey(QStringLiteral("recent")));
    QCOMPARE(S.Ini->ReadList(QString()), QStringLiteral("a\r\nb"));
}

// SectionClear drops the key's attributes and children, so both counts become 0, but it keeps the
// key's name and its text value.
void TestXMLIni::sectionClearAndCount() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    QCOMPARE(S.Ini->SectionCount(), 1);
    S.Ini->GetKeyNode()->SetValue(QStringLiteral("kept"));
    S.Ini->SectionClear();
    QCOMPARE(S.Ini->SectionCount(), 0);
    QCOMPARE(S.Ini->GetKeyNode()->Count(), 0);
    QCOMPARE(S.Ini->GetKeyNode()->GetName(), QStringLiteral("a"));
    QCOMPARE(S.Ini->GetKeyNode()->GetValue(), QStringLiteral("kept"));
}

// SectionDelete removes the key from the document and leaves no key open, so the next write fails.
// Key a can no longer be found, while the other keys remain.
void TestXMLIni::sectionDeleteLeavesNoKeyOpen() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    S.Ini->SectionDelete();
    QVERIFY(!S.Ini->GetKeyNode());
    QCOMPARE(S.Ini->SectionCount(), 0);
    QVERIFY(Fails([&] { S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("t")); }));
    QVERIFY(!S.Ini->FindKey(QStringLiteral("a")));
    QVERIFY(S.Ini->FindKey(QStringLiteral("list")));
}

// A failed OpenKey gives bookmark 0, meaning no key. An open key gives a non-zero bookmark that
// stays the same while the key stays open, and each key gets its own. SetBookmark reopens the key
// it names, and 0 closes the open key.
void TestXMLIni::bookmarks() {
    Store S;
    QVERIFY(!S.Ini->OpenKey(QStringLiteral("none"), false, -1));
    QCOMPARE(S.Ini->GetBookmark(), 0);

    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    const qint64 A = S.Ini->GetBookmark();
    QVERIFY(A != 0);
    QCOMPARE(S.Ini->GetBookmark(), A);
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a\\b"), false, -1));
    const qint64 B = S.Ini->GetBookmark();
    QVERIFY(B != A);
    // Deleting another key does not spoil a bookmark.
    QVERIFY(S.Ini->OpenKey(QStringLiteral("list"), false, -1));
    S.Ini->SectionDelete();
    S.Ini->SetBookmark(A);
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a"));
    S.Ini->SetBookmark(B);
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a\\b"));
    S.Ini->SetBookmark(0);
    QCOMPARE(S.OpenPath(), QStringLiteral("<none>"));
}

void TestXMLIni::bookmarkToDeletedKeyIsNotFollowed_data() {
    // Each row starts with the key a\b open and bookmarked, and takes that key away.
    QTest::addColumn<StoreStep>("takeAway");
    // An offset of 1000 turns the bookmark into one that was never given out, which must be
    // refused like a stale one.
    QTest::addColumn<qint64>("offset"); // added to the bookmark given back
    // QVERIFY inside the lambda records the failure and returns from the lambda.
    const auto open = [](Store& S, const char* Key) {
        QVERIFY(S.Ini->OpenKey(QString::fromUtf8(Key), false, -1));
    };
    // clang-format off
    QTest::newRow("SectionDelete of the key")      << StoreStep([](Store& S) { S.Ini->SectionDelete(); }) << qint64(0);
    QTest::newRow("SectionClear of its parent")    << StoreStep([open](Store& S) { open(S, "a"); S.Ini->SectionClear(); }) << qint64(0);
    // WriteList without a name rewrites the open key a's children as list items, which takes b
    // away.
    QTest::newRow("WriteList over it")             << StoreStep([open](Store& S) { open(S, "a"); S.Ini->WriteList(QString(), "x", 0); }) << qint64(0);
    QTest::newRow("removed through a node handle") << StoreStep([](Store& S) { S.Ini->GetRoot()->GetNodeByName("a")->Delete(0); }) << qint64(0);
    // After b is removed a new key is made under the same parent, and the old bookmark must not
    // lead to it.
    QTest::newRow("removed, then a key made")      << StoreStep([](Store& S) { S.Ini->GetRoot()->GetNodeByName("a\\b")->Remove();
                                                                               QVERIFY(S.Ini->OpenKey("a\\c", true, -1)); }) << qint64(0);
    // The second cursor shares the document and starts on the same open key a\b, so its
    // SectionDelete deletes that key.
    QTest::newRow("deleted by a second cursor")    << StoreStep([](Store& S) { TXMLIni Cursor(std::static_pointer_cast<IXMLIni>(S.Ini));
                                                                               Cursor.SectionDelete(); }) << qint64(0);
    // Renaming the file reads a new document. OpenKey then makes a\b again under the same path,
    // but the old bookmark must not reach the new element.
    QTest::newRow("document read anew")            << StoreStep([](Store& S) { S.Ini->SetFileName(S.Dir.filePath("other.xml"));
                                                                               QVERIFY(S.Ini->OpenKey("a\\b", true, -1)); }) << qint64(0);
    QTest::newRow("never issued")                  << StoreStep([](Store&) {}) << qint64(1000);
    // clang-format on
}

// After the key is gone, list is opened so that a key is open. The refused SetBookmark then leaves
// no key open, not list.
void TestXMLIni::bookmarkToDeletedKeyIsNotFollowed() {
    QFETCH(StoreStep, takeAway);
    QFETCH(qint64, offset);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a\\b"), false, -1));
    const qint64 Mark = S.Ini->GetBookmark() + offset;
    takeAway(S);
    QVERIFY(S.Ini->OpenKey(QStringLiteral("list"), true, -1));
    QString Inner;
    QVERIFY(Fails([&] { S.Ini->SetBookmark(Mark); }, &Inner));
    QCOMPARE(Inner, QStringLiteral("The bookmarked key no longer exists"));
    QCOMPARE(S.OpenPath(), QStringLiteral("<none>"));
}

// A key deleted behind a cursor's back (by another cursor on the same document, or through a node handle)
// is noticed: the cursor's next value operation fails with a clear message, and the cursor goes on once
// it opens another key.
void TestXMLIni::keyDeletedBehindACursor_data() {
    // Each row deletes a, or its contents, which frees b, the key both cursors have open.
    QTest::addColumn<StoreStep>("takeAway");
    // clang-format off
    QTest::newRow("by a second cursor")       << StoreStep([](Store& S) { TXMLIni Other(std::static_pointer_cast<IXMLIni>(S.Ini));
                                                                          QVERIFY(Other.OpenKey("a", false, -1)); Other.SectionDelete(); });
    QTest::newRow("through a node handle")    << StoreStep([](Store& S) { S.Ini->GetRoot()->FindNode("a")->Remove(); });
    QTest::newRow("its parent cleared")       << StoreStep([](Store& S) { S.Ini->GetRoot()->FindNode("a")->Clear(); });
    // clang-format on
}

// The second cursor is made after a\b is opened, so both cursors point at b. For each cursor the
// first value operation fails with the inner message, after which no key is open, SectionCount and
// the bookmark are 0, and OpenKey works again. The final read through S.Ini sees the value written
// through each cursor in the shared document.
void TestXMLIni::keyDeletedBehindACursor() {
    QFETCH(StoreStep, takeAway);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a\\b"), false, -1));
    auto Cursor = std::make_shared<TXMLIni>(std::static_pointer_cast<IXMLIni>(S.Ini));
    takeAway(S);
    for (TXMLIni* Ini : {S.Ini.get(), Cursor.get()}) {
        QString Inner;
        QVERIFY(Fails([&] { Ini->WriteString(QStringLiteral("v"), QStringLiteral("lost")); }, &Inner));
        QCOMPARE(Inner, QStringLiteral("The open key no longer exists"));
        QVERIFY(Fails([&] { Ini->ReadString(QStringLiteral("v"), QString()); }));
        QVERIFY(Fails([&] { Ini->WriteList(QStringLiteral("l"), QStringLiteral("x"), 0); }));
        QVERIFY(!Ini->GetKeyNode());
        QCOMPARE(Ini->SectionCount(), 0);
        QCOMPARE(Ini->GetBookmark(), 0);
        QVERIFY(Ini->OpenKey(QStringLiteral("list"), false, -1));
        Ini->WriteString(QStringLiteral("v"), QStringLiteral("kept"));
    }
    QVERIFY(S.Ini->FindKey(QStringLiteral("list")));
    QCOMPARE(S.Ini->ReadString(QStringLiteral("v"), QString()), QStringLiteral("kept"));
}

// A handle on the open key, kept while the key is deleted, raises instead of reaching freed memory.
void TestXMLIni::keyHandleOutlivesDeletedKey() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    const auto Key = S.Ini->GetKeyNode();
    const auto Attributes = Key->GetAttr();
    S.Ini->SectionDelete();
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Key->GetName());
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Key->SetValues(QStringLiteral("v"), QStringLiteral("1")));
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Attributes->GetValue(QStringLiteral("v")));
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, GetTxmlNode(Key));
    // Giving the store a handle whose element is gone fails as a store failure, not as a raw
    // ExmlNodeGone.
    QVERIFY(Fails([&] { S.Ini->SetKeyNode(Key); }));
}

// As the assertions trace it, the source element stays at its place in a but takes the target's
// name y, keeping its attribute and child. The target element leaves b, is emptied, takes the
// source's name x and is appended to a. The handle returned and the open key are that emptied
// element at a\x.
void TestXMLIni::moveKey() {
    Store S("<a><x v=\"1\"><c /></x><keep /></a><b><y w=\"2\"><d /></y><z /></b>");
    const auto Moved = S.Ini->MoveKey(QStringLiteral("a\\x"), QStringLiteral("b\\y"));
    QVERIFY(Moved);
    QCOMPARE(GetTxmlNode(Moved), GetTxmlNode(S.Ini->GetKeyNode()));
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a\\x"));

    const auto A = S.Ini->GetRoot()->FindNode(QStringLiteral("a"));
    QCOMPARE(A->Count(), 3);
    QCOMPARE(A->GetNode(0)->GetName(), QStringLiteral("y")); // the former a\x with its content
    QCOMPARE(A->GetNode(0)->GetValues(QStringLiteral("v")), QStringLiteral("1"));
    QCOMPARE(A->GetNode(0)->Count(), 1);
    QCOMPARE(A->GetNode(1)->GetName(), QStringLiteral("keep"));
    QCOMPARE(A->GetNode(2)->GetName(), QStringLiteral("x")); // the former b\y, cleared
    QCOMPARE(A->GetNode(2)->GetAttr()->Count(), 0);
    QCOMPARE(A->GetNode(2)->Count(), 0);
    const auto B = S.Ini->GetRoot()->FindNode(QStringLiteral("b"));
    QCOMPARE(B->Count(), 1);
    QCOMPARE(B->GetNode(0)->GetName(), QStringLiteral("z"));
}

// Refused moves: source and target are the same key, even in different letter case; the target is
// an ancestor of the source, including one that would first have to be made (n); or either path is
// empty and names the root.
void TestXMLIni::moveKeyRefused_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // clang-format off
    QTest::newRow("onto itself") << "a\\x" << "a\\x";
    QTest::newRow("onto itself, other case") << "a\\x" << "A\\X";
    QTest::newRow("onto its parent") << "a\\x" << "a";
    QTest::newRow("onto its grandparent") << "a\\x\\c" << "a";
    QTest::newRow("onto a parent still to be made") << "n\\m" << "n";
    QTest::newRow("source is the root") << "" << "b";
    QTest::newRow("target is the root") << "a" << "";
    // clang-format on
}

// A refused move changes neither the document text nor the open key b.
void TestXMLIni::moveKeyRefused() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    Store S("<a><x v=\"1\"><c /></x></a><b />");
    QVERIFY(S.Ini->OpenKey(QStringLiteral("b"), false, -1));
    const QByteArray Before = S.Text();
    QVERIFY(Fails([&] { S.Ini->MoveKey(source, target); }));
    QCOMPARE(S.Text(), Before);
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\b"));
}

// The file sits in folders that do not exist yet, and Flush creates them. The written text uses
// CRLF line ends and a self-closing tag for an empty element, with the Boolean written as "True".
// A new store finds the key under different letter case and reads the value back.
void TestXMLIni::flushWritesNestedKeysThatReadBack() {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("new/folder/desktop.xml"));
    {
        TXMLIni Ini(Path);
        QVERIFY(Ini.OpenKey(QStringLiteral("desktop\\FileMainForm"), true, -1));
        Ini.WriteBool(QStringLiteral("Maximize"), true);
        QVERIFY(Ini.Flush());
    }
    const QByteArray Text = ReadTestFile(Path);
    QVERIFY(Text.contains("<desktop>\r\n"));
    QVERIFY(Text.contains("<FileMainForm Maximize=\"True\" />"));
    TXMLIni Again(Path);
    QVERIFY(Again.FindKey(QStringLiteral("Desktop\\FileMainForm")));
    QCOMPARE(Again.ReadBool(QStringLiteral("Maximize"), false), true);
}

// A hand edit left a blank after "<" and a comment ending in "-": after a Flush the next store still reads
// the keys written behind them.
void TestXMLIni::handEditedFileSurvivesFlush() {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("desktop.xml"));
    WriteTestFile(Path, "<!-- Settings file -\r\n-->\r\n< Desktop ShowQuest=\"1\">\r\n<servers>\r\n"
                        "<server class=\"SQLite\" server=\"/a.db3\"/>\r\n</servers>\r\n");
    {
        TXMLIni Ini(Path);
        QVERIFY(Ini.OpenKey(QStringLiteral("Desktop\\FileMainForm"), true, -1));
        Ini.WriteString(QStringLiteral("Rect"), QStringLiteral("[1,2,3,4]"));
        QVERIFY(Ini.Flush());
    }
    TXMLIni Again(Path);
    QVERIFY(Again.FindKey(QStringLiteral(" Desktop\\servers\\server")));
    QCOMPARE(Again.ReadString(QStringLiteral("server"), QString()), QStringLiteral("/a.db3"));
    QVERIFY(Again.FindKey(QStringLiteral("Desktop\\FileMainForm")));
    QCOMPARE(Again.ReadString(QStringLiteral("Rect"), QString()), QStringLiteral("[1,2,3,4]"));
}

// While read-only, Flush returns false, leaves the file as it was and records a reason in
// FlushError. After clearing the flag Flush writes the new key and clears the error.
void TestXMLIni::flushReadOnly() {
    Store S;
    const QByteArray Before = ReadTestFile(S.Path);
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    S.Ini->SetReadOnly(true);
    QVERIFY(S.Ini->GetReadOnly());
    QVERIFY(!S.Ini->Flush());
    QCOMPARE(ReadTestFile(S.Path), Before);
    QCOMPARE(S.Ini->FlushError(), QStringLiteral("The settings are read-only."));
    S.Ini->SetReadOnly(false);
    QVERIFY(S.Ini->Flush());
    QCOMPARE(S.Ini->FlushError(), QString());
    QVERIFY(ReadTestFile(S.Path).contains("<k />"));
}

void TestXMLIni::flushToUnwritablePlace_data() {
    QTest::addColumn<QString>("name");       // the store's file, in a folder holding a file "file"
    QTest::addColumn<QString>("folderMade"); // a folder made after the store was read
    // clang-format off
    QTest::newRow("folder below a file") << "file/sub/settings.xml" << "";
    // The folder is made after the store has read, so the store saw no file but cannot write one
    // where a folder now stands.
    QTest::newRow("name is a folder") << "settings.xml" << "settings.xml/inside";
    // clang-format on
}

// Flush must fail in both rows without disturbing the neighbouring file or the folder, and it must
// keep a non-empty reason.
void TestXMLIni::flushToUnwritablePlace() {
    QFETCH(QString, name);
    QFETCH(QString, folderMade);
    QTemporaryDir Dir;
    WriteTestFile(Dir.filePath(QStringLiteral("file")), "old");
    TXMLIni Ini(Dir.filePath(name));
    if (!folderMade.isEmpty()) QVERIFY(QDir(Dir.path()).mkpath(folderMade));
    QVERIFY(Ini.OpenKey(QStringLiteral("k"), true, -1));
    QVERIFY(!Ini.Flush());
    // The store keeps the reason, for its caller to tell.
    QVERIFY2(!Ini.FlushError().isEmpty(), qPrintable(name));
    QCOMPARE(ReadTestFile(Dir.filePath(QStringLiteral("file"))), QByteArray("old"));
    if (!folderMade.isEmpty()) QVERIFY(QFileInfo(Dir.filePath(folderMade)).isDir());

    // A bare name with no folder part is refused with its own message, and no file appears in the
    // working folder.
    TXMLIni Bare(QStringLiteral("settings-without-folder.xml"));
    QVERIFY(!Bare.Flush());
    QCOMPARE(Bare.FlushError(), QStringLiteral("The name has no folder."));
    QVERIFY(!QFile::exists(QStringLiteral("settings-without-folder.xml")));
}

void TestXMLIni::failedWriteKeepsOldFile() {
    // A file size limit makes the write fail part way through, as a full disk would.
    Store S;
    const QByteArray Before = ReadTestFile(S.Path);
    QVERIFY(S.Ini->OpenKey(QStringLiteral("big"), true, -1));
    S.Ini->WriteString(QStringLiteral("v"), QString(64 * 1024, QLatin1Char('x')));

    rlimit Old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &Old), 0);
    rlimit Small = Old;
    Small.rlim_cur = 4096;
    // SIGXFSZ is ignored so that crossing the limit makes the write return an error instead of
    // ending the process.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const bool Written = S.Ini->Flush();
    // The limit and the handler are restored straight after Flush and before any check, because a
    // failing QVERIFY returns early and would otherwise leave them in force.
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);

    QVERIFY(!Written);
    // The old file is unchanged after the failed write, so the new text must be complete before
    // the old file is replaced. The second Flush, without the limit, writes the whole document.
    QCOMPARE(ReadTestFile(S.Path), Before);
    QVERIFY(S.Ini->Flush());
    QVERIFY(ReadTestFile(S.Path).size() > 64 * 1024);
}

// Releasing the store writes nothing; only Flush writes the file.
void TestXMLIni::releaseWithoutFlushLeavesFile() {
    Store S;
    const QByteArray Before = ReadTestFile(S.Path);
    QVERIFY(S.Ini->OpenKey(QStringLiteral("k"), true, -1));
    S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("t"));
    S.Ini.reset();
    QCOMPARE(ReadTestFile(S.Path), Before);
}

// Setting the same file name writes the document, reads nothing back and keeps the open key.
// Setting another name writes the old file, reads the new one and leaves the root open, so key a
// from the old document is gone.
void TestXMLIni::setFileName() {
    Store S;
    const QString Other = S.Dir.filePath(QStringLiteral("other.xml"));
    WriteTestFile(Other, "<other />");
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("2"));

    S.Ini->SetFileName(S.Path); // same name: written, nothing read back
    QVERIFY(ReadTestFile(S.Path).contains("v=\"2\""));
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a"));

    S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("3"));
    S.Ini->SetFileName(Other); // another name: old file written, new one read, root open
    QVERIFY(ReadTestFile(S.Path).contains("v=\"3\""));
    QCOMPARE(S.Ini->GetFileName(), Other);
    QCOMPARE(S.OpenPath(), QStringLiteral("Root"));
    QVERIFY(S.Ini->FindKey(QStringLiteral("other")));
    QVERIFY(!S.Ini->FindKey(QStringLiteral("a")));
}

// MergeFileName neither writes the file nor changes the value held in memory. Reload writes the
// document, does not read it back, and keeps key a open.
void TestXMLIni::reloadWritesAndMergeChangesNothing() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("2"));
    const QByteArray Before = ReadTestFile(S.Path);
    S.Ini->MergeFileName(QStringLiteral("ignored.xml"));
    QCOMPARE(ReadTestFile(S.Path), Before);
    QCOMPARE(S.Ini->ReadString(QStringLiteral("v"), QString()), QStringLiteral("2"));

    S.Ini->Reload(); // writes the document and reads nothing back
    QVERIFY(ReadTestFile(S.Path).contains("<a v=\"2\""));
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a"));
}

// A text counts as whole only when the reader reaches its end. An empty comment, a nameless end
// tag and text cut inside a value, between elements or inside a comment all give Cut. A quote
// inside a CDATA section does not throw the reader off.
void TestXMLIni::storeTellsWhetherItReadWhole_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("whole");
    // clang-format off
    QTest::newRow("whole")                  << QByteArray(FixtureText)                  << true;
    QTest::newRow("empty comment between")  << QByteArray("<s><a/><!----><b/></s>")    << false;
    QTest::newRow("nameless end tag")       << QByteArray("<s><a/></ ><b/></s>")       << false;
    QTest::newRow("cut inside a value")     << QByteArray("<s><a v=\"1\"/><b v=\"[10,2")  << false;
    QTest::newRow("cut between elements")   << QByteArray("<s>\r\n  <a v=\"1\" />\r\n")  << false;
    QTest::newRow("cut inside a comment")   << QByteArray("<s/>\r\n<!-- a no")       << false;
    QTest::newRow("quote in a CDATA section") << QByteArray("<s><![CDATA[a=\"]]><a/></s>") << true;
    // clang-format on
}

// A store read from a file or a stream says whether the reader reached the end of the text, so that its
// owner does not write a partial document over the file.
void TestXMLIni::storeTellsWhetherItReadWhole() {
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);
    Store S(text);
    const auto kind = whole ? TxmlReadVerdict::Whole : TxmlReadVerdict::Cut;
    QCOMPARE(S.Ini->Verdict().Kind, kind);
    QBuffer Buffer(&text);
    QVERIFY(Buffer.open(QIODevice::ReadOnly));
    QCOMPARE(TXMLIni(&Buffer).Verdict().Kind, kind);
}

// The rows, with text and whole columns, come from the test support helper, built around the given
// settings text.
void TestXMLIni::documentTypeIsReadToItsEnd_data() {
    AddDocumentTypeRows("<Desktop ShowQuest=\"0\"/>");
}

// A store over a file or a stream that ends inside its document type is made, and says it did not read the
// whole text; one whose document type ends reads the settings after it.
void TestXMLIni::documentTypeIsReadToItsEnd() {
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);
    const QString row = QTest::currentDataTag();
    std::optional<Store> S;
    WithinTimeLimit(ReadTimeLimit, row + " (file)", [&] { S.emplace(text); });
    QBuffer Buffer(&text);
    QVERIFY(Buffer.open(QIODevice::ReadOnly));
    std::optional<TXMLIni> OverStream;
    WithinTimeLimit(ReadTimeLimit, row + " (stream)", [&] { OverStream.emplace(&Buffer); });
    for (TXMLIni* ini : {S->Ini.get(), &*OverStream}) {
        QCOMPARE(ini->Verdict().Kind, whole ? TxmlReadVerdict::Whole : TxmlReadVerdict::Cut);
        if (!whole)
            QCOMPARE(ini->Verdict().Why, "the file ends inside its document type, as a file cut short does");
        QCOMPARE(ini->FindKey("Desktop"), whole);
        if (whole) QCOMPARE(ini->ReadBool("ShowQuest", true), false);
    }
}

// A store over an open device has no file name and starts with the root open. Two Flushes in a row
// still leave one copy of a, because each write replaces the text that was read instead of
// appending. The second store reads from the start after seek(0).
void TestXMLIni::streamStore() {
    QBuffer Buffer;
    Buffer.setData("<a v=\"1\" />");
    QVERIFY(Buffer.open(QIODevice::ReadWrite));
    TXMLIni Ini(&Buffer);
    QCOMPARE(Ini.GetFileName(), QString());
    QCOMPARE(Ini.GetKeyNode()->GetName(), QStringLiteral("Root"));
    QVERIFY(Ini.OpenKey(QStringLiteral("a"), false, -1));
    QCOMPARE(Ini.ReadInteger(QStringLiteral("v"), 0), 1);
    Ini.WriteInteger(QStringLiteral("v"), 2);
    QVERIFY(Ini.Flush());
    QVERIFY(Ini.Flush());
    // The text written replaces the one read: one copy, which a new store reads back.
    QCOMPARE(Buffer.data().count("<a "), 1);
    QVERIFY(!Buffer.data().contains("v=\"1\""));
    Buffer.seek(0);
    TXMLIni Again(&Buffer);
    QVERIFY(Again.FindKey(QStringLiteral("a")));
    QCOMPARE(Again.ReadInteger(QStringLiteral("v"), 0), 2);
}

// The store does not own its stream: once the stream's owner frees it, Flush writes nothing and says so.
void TestXMLIni::streamFreedByItsOwner() {
    auto Buffer = std::make_unique<QBuffer>();
    Buffer->setData("<a v=\"1\" />");
    QVERIFY(Buffer->open(QIODevice::ReadWrite));
    TXMLIni Ini(Buffer.get());
    QVERIFY(Ini.OpenKey(QStringLiteral("a"), false, -1));
    Ini.WriteInteger(QStringLiteral("v"), 2);
    // The buffer is freed while the store still refers to it. Flush then returns false, and the
    // value stays readable in memory.
    Buffer.reset();
    QVERIFY(!Ini.Flush());
    QCOMPARE(Ini.ReadInteger(QStringLiteral("v"), 0), 2);
}

void TestXMLIni::streamStoreKeepsWhatCameBefore_data() {
    QTest::addColumn<bool>("file"); // a file device, else a buffer
    QTest::newRow("buffer") << false;
    QTest::newRow("file") << true;
}

// Only the text the store read is replaced: what stood in the stream before it stays, and a longer old
// text leaves nothing behind the new one.
void TestXMLIni::streamStoreKeepsWhatCameBefore() {
    QFETCH(bool, file);
    const QByteArray Head = "HEAD:";
    // The old text is about 500 bytes longer than the new one, so any leftover tail would show up
    // as "xxx".
    const QByteArray Old = "<a v=\"" + QByteArray(500, 'x') + "\" />";
    QTemporaryDir Dir;
    QFile File(Dir.filePath(QStringLiteral("stream.xml")));
    QBuffer Buffer;
    QIODevice* Device = &Buffer;
    if (file) {
        WriteTestFile(File.fileName(), Head + Old);
        QVERIFY(File.open(QIODevice::ReadWrite));
        Device = &File;
    } else {
        Buffer.setData(Head + Old);
        QVERIFY(Buffer.open(QIODevice::ReadWrite));
    }
    // The store starts reading at the device's current position, past the head, and writes back
    // from that same point.
    QVERIFY(Device->seek(Head.size()));
    TXMLIni Ini(Device);
    QVERIFY(Ini.OpenKey(QStringLiteral("a"), false, -1));
    Ini.WriteString(QStringLiteral("v"), QStringLiteral("short"));
    QVERIFY(Ini.Flush());
    // Closing the device before reading the file makes sure the written text has reached it.
    Device->close();
    const QByteArray Now = file ? ReadTestFile(File.fileName()) : Buffer.data();
    QVERIFY(Now.startsWith(Head));
    // Only the part after the head is parsed. It must hold exactly one a, with the new value.
    TxmlParser Parser;
    Parser.LoadFromData(Now.mid(Head.size()));
    QCOMPARE(Parser.Root()->List(QStringLiteral("a"))->Count(), 1);
    QCOMPARE(Parser.Root()->FindNode("a")->GetAttr(QStringLiteral("v")), QStringLiteral("short"));
    QVERIFY(!Now.contains("xxx"));
}

void TestXMLIni::unicodeFilesReadTheirKeys_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Every character in this text fits in one UTF-16 unit, so the loop below writes one byte pair
    // per character. The non-ASCII letter in the value checks the decoding.
    const QString Text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Desktop ShowQuest=\"Tür\" />\r\n");
    // Each byte array starts with its byte-order mark. The loop then adds each unit as low byte
    // first for one and high byte first for the other.
    QByteArray Le("\xFF\xFE", 2), Be("\xFE\xFF", 2);
    for (QChar c : Text) {
        Le += char(c.unicode() & 0xFF);
        Le += char(c.unicode() >> 8);
        Be += char(c.unicode() >> 8);
        Be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16, little end first") << Le;
    QTest::newRow("UTF-16, big end first") << Be;
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
}

// A settings file saved as UTF-16 or with a byte-order mark reads its keys, and Flush writes it back as
// the program writes every file: UTF-8, which reads the same again.
void TestXMLIni::unicodeFilesReadTheirKeys() {
    QFETCH(QByteArray, bytes);
    Store S(bytes);
    QVERIFY(S.Ini->FindKey(QStringLiteral("desktop")));
    QCOMPARE(S.Ini->ReadString(QStringLiteral("ShowQuest"), QString()), QStringLiteral("Tür"));
    QVERIFY(S.Ini->Flush());
    const QByteArray Written = ReadTestFile(S.Path);
    QVERIFY(!Written.contains('\0'));
    QVERIFY(Written.contains(QStringLiteral("ShowQuest=\"Tür\"").toUtf8()));
    TXMLIni Again(S.Path);
    QVERIFY(Again.FindKey(QStringLiteral("Desktop")));
    QCOMPARE(Again.ReadString(QStringLiteral("ShowQuest"), QString()), QStringLiteral("Tür"));
}

// An empty path tells the test to make a named pipe in its temporary folder.
void TestXMLIni::specialFilesAreRefusedAtOnce_data() {
    QTest::addColumn<QString>("path"); // empty: a named pipe made by the test
    QTest::newRow("named pipe") << QString();
    QTest::newRow("device") << "/dev/zero";
    QTest::newRow("folder") << "/";
}

// Only regular files are read: a named pipe without a writer would block the program for good, and a
// device such as /dev/zero never ends.
void TestXMLIni::specialFilesAreRefusedAtOnce() {
    QFETCH(QString, path);
    QTemporaryDir Dir;
    if (path.isEmpty()) {
        path = Dir.filePath(QStringLiteral("pipe.xml"));
        // Makes the pipe with owner-only read and write permission. Nothing ever writes to it.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    QString Inner;
    // Building the store must fail at once with an inner message that starts with the file's name.
    // LoadXMLFile on its own raises ExmlFileError for the same path.
    QVERIFY(Fails([&] { TXMLIni Ini(path); }, &Inner));
    QVERIFY2(Inner.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)), qPrintable(Inner));
    QVERIFY_THROWS_EXCEPTION(ExmlFileError, LoadXMLFile(path));
}

// A store built from another shares its document and file name and starts on the same open key,
// yet moves on its own: opening list in the cursor leaves S on a. A write through the cursor is
// seen by S. After S is released the cursor still reads the document, so the document lives as
// long as any store that uses it.
void TestXMLIni::secondCursorSharesAndOutlivesDocument() {
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("a"), false, -1));
    auto Cursor = std::make_shared<TXMLIni>(std::static_pointer_cast<IXMLIni>(S.Ini));
    QCOMPARE(Cursor->GetFileName(), S.Path);
    QCOMPARE(GetTxmlNode(Cursor->GetKeyNode()), GetTxmlNode(S.Ini->GetKeyNode()));
    QVERIFY(Cursor->OpenKey(QStringLiteral("list"), false, -1));
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a"));
    Cursor->WriteString(QStringLiteral("seen"), QStringLiteral("yes"));
    QVERIFY(S.Ini->FindKey(QStringLiteral("list")));
    QCOMPARE(S.Ini->ReadString(QStringLiteral("seen"), QString()), QStringLiteral("yes"));

    S.Ini.reset();
    QCOMPARE(Cursor->ReadString(QStringLiteral("seen"), QString()), QStringLiteral("yes"));
}

// SetKeyNode opens whatever element a handle stands for, GetCurrent returns that key, and writes
// through the store reach it. A null handle closes the key.
void TestXMLIni::keyNodeAndRoot() {
    Store S;
    const auto B = S.Ini->GetRoot()->GetNodeByName(QStringLiteral("a\\b"));
    S.Ini->SetKeyNode(B);
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a\\b"));
    QCOMPARE(GetTxmlNode(S.Ini->GetCurrent()), GetTxmlNode(B));
    S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("1"));
    QCOMPARE(B->GetValues(QStringLiteral("v")), QStringLiteral("1"));
    S.Ini->SetKeyNode(nullptr);
    QCOMPARE(S.OpenPath(), QStringLiteral("<none>"));

    // Paths start at the root given, which the store treats as the root in every respect.
    S.Ini->SetRoot(S.Ini->GetRoot()->FindNode(QStringLiteral("a")));
    QVERIFY(S.Ini->OpenKey(QStringLiteral("b"), false, -1));
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a\\b"));
    QVERIFY(S.Ini->OpenKey(QString(), false, -1));
    QVERIFY(Fails([&] { S.Ini->WriteString(QStringLiteral("v"), QStringLiteral("t")); }));

    // A key that holds the root is neither cleared nor deleted: the store would be left on freed elements.
    S.Ini->SetRoot(B);
    // The parent of the new root b is a, the key that holds it. Clearing or deleting a would free
    // the root, so both are refused and the root path stays the same.
    S.Ini->SetKeyNode(S.Ini->GetRoot()->GetParent());
    QCOMPARE(S.OpenPath(), QStringLiteral("Root\\a"));
    QVERIFY(Fails([&] { S.Ini->SectionClear(); }));
    QVERIFY(Fails([&] { S.Ini->SectionDelete(); }));
    QCOMPARE(S.Ini->GetRoot()->GetPath(), QStringLiteral("Root\\a\\b"));
}

// AddItem fails with the inner message "not implemented" and Sort fails too. Check still returns
// true afterwards.
void TestXMLIni::addItemAndSortFail() {
    Store S;
    QString Inner;
    QVERIFY(Fails([&] { S.Ini->AddItem(QString()); }, &Inner));
    QCOMPARE(Inner, QStringLiteral("not implemented"));
    QVERIFY(Fails([&] { S.Ini->Sort(QString()); }));
    QVERIFY(S.Ini->Check());
}

// QtTest main without a GUI application object.
QTEST_GUILESS_MAIN(TestXMLIni)
#include "tst_xmlini.moc"
