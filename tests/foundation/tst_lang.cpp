/*
 * Tests TLang, which loads a language XML file from a folder and uses it to answer message lookups
 * and to write translated text into object properties. Each test writes files into the temporary
 * folder, builds a TLang on that folder's path with a trailing slash and calls SetLanguage. It
 * then checks GetMessageW and GetMessage, the chosen Language, Encoding and Charset, or what
 * Translate and TranslateCmp write. TCaptioned supplies Caption, Hint and Lines properties for
 * controls to target, and TPageFrame carries the LangFrame class info that makes a page be
 * translated by its own element.
 */
#include "foundation/xLang2009.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// A component with text properties named as language files name them.
class TCaptioned : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QString Hint MEMBER FHint)
    Q_PROPERTY(QStringList Lines MEMBER FLines)
public:
    // The object name is what a Control's Name attribute is matched against; the caption is the
    // starting text a translation may replace.
    TCaptioned(QObject* parent, const QString& name, const QString& caption) : QObject(parent) {
        setObjectName(name);
        FCaption = caption;
    }
    // Exposed through Q_PROPERTY MEMBER, so the translator can write them by the property names
    // used in the XML attributes.
    QString FCaption, FHint;
    QStringList FLines;
};

// A page embedded in a window and translated by its own "Form" element.
class TPageFrame : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("LangFrame", "true")
public:
    using QWidget::QWidget;
};

class TestLang : public QObject {
    Q_OBJECT
private slots:
    void freeRoutines();
    void encodingToCharset_data();
    void encodingToCharset();
    void withoutLanguage();
    void lookup_data();
    void lookup();
    void defaultOfGetMessageWIsNotCached();
    void sectionsMerge_data();
    void sectionsMerge();
    void missingFileFallsBackToEnglish();
    void sameLanguageLoadsOnce();
    void languageFileNames_data();
    void languageFileNames();
    void declaredEncoding_data();
    void declaredEncoding();
    void byteOrderMarkDecides_data();
    void byteOrderMarkDecides();
    void commonTexts_data();
    void commonTexts();
    void formControlsAndSource();
    void sourceCycleEnds();
    void framesUseTheirOwnElement();

private:
    // Writes "<Name>.XML" into the temporary folder from XML text (or raw bytes).
    void WriteFile(const QString& name, const QByteArray& content);
    // Writes the body as "<Language>.XML" after the standard header, then returns a TLang already
    // switched to that language.
    std::unique_ptr<TLang> LangWith(const QByteArray& body, const QString& language = "Test");

    // One folder serves every test function of this object, so files one test writes remain for
    // the tests that run after it.
    QTemporaryDir FDir;
};

namespace {

// Prepends an XML declaration without an encoding attribute and a comment line, with CRLF line
// ends.
QByteArray Document(const QByteArray& body) {
    return "<?xml version=\"1.0\"?>\r\n<!-- created by Velmara XML package -->\r\n" + body;
}

} // namespace

void TestLang::WriteFile(const QString& name, const QByteArray& content) {
    WriteTestFile(FDir.filePath(name + ".XML"), content);
}

std::unique_ptr<TLang> TestLang::LangWith(const QByteArray& body, const QString& language) {
    WriteFile(language, Document(body));
    auto lang = std::make_unique<TLang>(FDir.path() + '/');
    lang->SetLanguage(language);
    return lang;
}

// Both "/n" and a backslash followed by n become CRLF; text containing neither comes back
// unchanged.
void TestLang::freeRoutines() {
    QCOMPARE(ExpandLineBreaks("a/nb\\nc"), QStringLiteral("a\r\nb\r\nc"));
    QCOMPARE(ExpandLineBreaks("plain"), QStringLiteral("plain"));
}

// The name is matched without regard to case; a name not in the table, including the empty one,
// yields 1.
void TestLang::encodingToCharset_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("charset");
    QTest::newRow("capitals") << "WINDOWS-1251" << 204;
    QTest::newRow("table row") << "windows-1250" << 238;
    QTest::newRow("not in the table") << "utf-8" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestLang::encodingToCharset() {
    QFETCH(QString, encoding);
    QFETCH(int, charset);
    QCOMPARE(int(EncodingToCharset(encoding)), charset);
}

// Before any SetLanguage nothing is loaded and Language is empty. GetMessageW returns the default
// as given, without expanding "/n", or the index when the default is empty. GetMessage expands
// line breaks in whichever of the two it returns. Translate leaves the window title alone.
void TestLang::withoutLanguage() {
    TLang lang(FDir.path() + '/');
    QVERIFY(!lang.IsLanguageLoaded());
    QCOMPARE(lang.Language(), QString());
    QCOMPARE(lang.GetMessageW("msgX", "Some text"), QStringLiteral("Some text"));
    QCOMPARE(lang.GetMessageW("msgX", ""), QStringLiteral("msgX"));
    QCOMPARE(lang.GetMessageW("msgY", "a/nb"), QStringLiteral("a/nb"));
    QCOMPARE(lang.GetMessage("a\\nb", ""), QStringLiteral("a\r\nb"));
    QCOMPARE(lang.GetMessage("msgZ", "x/ny"), QStringLiteral("x\r\ny"));
    // The first text given for an index is kept for it.
    QCOMPARE(lang.GetMessage("msgZ", "other"), QStringLiteral("x\r\ny"));
    QWidget form;
    form.setWindowTitle("Title");
    lang.Translate(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Title"));
}

// Index lookups ignore case and any ampersand. Values from the file have "/n" and backslash-n
// expanded, and non-ASCII text is read from UTF-8 bytes, since the header declares no encoding. A
// missing index returns its default unexpanded, or the index itself when the default is empty.
void TestLang::lookup_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("index without regard to case") << "hello" << "x" << "Line 1\r\nLine 2";
    QTest::newRow("ampersand ignored") << "&Hello" << "x" << "Line 1\r\nLine 2";
    QTest::newRow("backslash line break") << "Two" << "" << "a\r\nb";
    QTest::newRow("non-ASCII text") << "Greeting" << "" << QStringLiteral("Gr\u00FC\u00DF dich");
    QTest::newRow("missing index keeps its default") << "Absent" << "Default /n text" << "Default /n text";
    QTest::newRow("missing index, no default") << "Absent" << "" << "Absent";
    // clang-format on
}

void TestLang::lookup() {
    QFETCH(QString, index);
    QFETCH(QString, defaultText);
    QFETCH(QString, expected);
    // The C++ literal "\\n" writes a backslash followed by n into the file.
    auto lang = LangWith("<Messages>\r\n"
                         "  <Item Name=\"Hello\" value=\"Line 1/nLine 2\"/>\r\n"
                         "  <Item Name=\"Two\" value=\"a\\nb\"/>\r\n"
                         "  <Item Name=\"Greeting\" value=\"Gr\xC3\xBC\xC3\x9F dich\"/>\r\n"
                         "</Messages>\r\n");
    QVERIFY(lang->IsLanguageLoaded());
    QCOMPARE(lang->GetMessageW(index, defaultText), expected);
    // A second lookup comes from the cache and gives the same.
    QCOMPARE(lang->GetMessageW(index, defaultText), expected);
}

// GetMessageW returning the index for an absent message does not store it, so a later GetMessage
// call still returns its own default.
void TestLang::defaultOfGetMessageWIsNotCached() {
    auto lang = LangWith("<Messages/>\r\n");
    QCOMPARE(lang->GetMessageW("msg", ""), QStringLiteral("msg"));
    QCOMPARE(lang->GetMessage("msg", "Own default"), QStringLiteral("Own default"));
}

// Items of every Messages section are merged, and on a duplicate name the first section's value
// wins. Where the Common section stands makes no difference, and an unrelated element before the
// only Messages section does not stop it from being read.
void TestLang::sectionsMerge_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("expected");
    const QByteArray first =
        "<Messages><Item Name=\"A\" value=\"first A\"/><Item Name=\"B\" value=\"first B\"/></Messages>";
    const QByteArray second =
        "<Messages><Item Name=\"A\" value=\"second A\"/><Item Name=\"C\" value=\"second C\"/></Messages>";
    const QByteArray common = "<Common><Item Name=\"File\" value=\"Datei\"/></Common>";
    // clang-format off
    QTest::newRow("Common first: third section merged") << common + first + second << "C" << "second C";
    QTest::newRow("Common last: second section merged too") << first + second + common << "C" << "second C";
    QTest::newRow("first section wins") << first + second + common << "A" << "first A";
    QTest::newRow("first section wins, Common first") << common + first + second << "A" << "first A";
    QTest::newRow("three sections") << first + second + "<Messages><Item Name=\"D\" value=\"third D\"/></Messages>" << "D" << "third D";
    QTest::newRow("only a later section") << "<Other/>" + second << "C" << "second C";
    // clang-format on
}

void TestLang::sectionsMerge() {
    QFETCH(QByteArray, body);
    QFETCH(QString, index);
    QFETCH(QString, expected);
    auto lang = LangWith(body);
    QCOMPARE(lang->GetMessageW(index, "none"), expected);
}

// When the requested file is missing, Language becomes "English" even if that file is missing too,
// and then nothing is loaded. Once English.XML exists, its messages are loaded instead.
void TestLang::missingFileFallsBackToEnglish() {
    TLang lang(FDir.path() + "/empty/");
    lang.SetLanguage("German");
    QCOMPARE(lang.Language(), QStringLiteral("English"));
    QVERIFY(!lang.IsLanguageLoaded());

    WriteFile("English", Document("<Messages><Item Name=\"A\" value=\"English A\"/></Messages>"));
    TLang withEnglish(FDir.path() + '/');
    withEnglish.SetLanguage("Klingon");
    QCOMPARE(withEnglish.Language(), QStringLiteral("English"));
    QCOMPARE(withEnglish.GetMessageW("A", ""), QStringLiteral("English A"));
}

// SetLanguage with the language already set does not reread the changed file; switching to another
// language and back does.
void TestLang::sameLanguageLoadsOnce() {
    auto lang = LangWith("<Messages><Item Name=\"A\" value=\"old\"/></Messages>", "Once");
    WriteFile(
        "Once",
        Document("<Messages><Item Name=\"A\" value=\"new\"/><Item Name=\"B\" value=\"b\"/></Messages>"));
    lang->SetLanguage("Once");
    QCOMPARE(lang->GetMessageW("B", "not loaded"), QStringLiteral("not loaded"));
    lang->SetLanguage("English");
    lang->SetLanguage("Once");
    QCOMPARE(lang->GetMessageW("B", "not loaded"), QStringLiteral("b"));
    QCOMPARE(lang->GetMessageW("A", ""), QStringLiteral("new"));
}

// The rows expect only the ".XML" and ".xml" spellings to be tried, ".XML" first, and the language
// name to match exactly. Any other case falls back to English, which has no file in these rows
// unless the row writes one.
void TestLang::languageFileNames_data() {
    // Each file holds the message "Which" with its own file name as the text.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("language"); // the language that ends up chosen
    QTest::addColumn<QString>("loaded");   // the file the message comes from; empty: none loaded
    // clang-format off
    QTest::newRow("upper-case extension") << QStringList{"Deutsch.XML"} << "Deutsch" << "Deutsch.XML";
    QTest::newRow("lower-case extension") << QStringList{"Deutsch.xml"} << "Deutsch" << "Deutsch.xml";
    QTest::newRow("upper-case extension first") << QStringList{"Deutsch.xml", "Deutsch.XML"} << "Deutsch" << "Deutsch.XML";
    QTest::newRow("other extension spelling") << QStringList{"Deutsch.Xml"} << "English" << "";
    QTest::newRow("language name compares exactly") << QStringList{"deutsch.xml"} << "English" << "";
    QTest::newRow("English in lower-case extension") << QStringList{"English.xml"} << "English" << "English.xml";
    // clang-format on
}

void TestLang::languageFileNames() {
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(QString, loaded);

    // A separate folder keeps files that other tests wrote into the shared one out of this lookup.
    QTemporaryDir dir;
    for (const QString& name : files) {
        WriteTestFile(dir.filePath(name), Document("<Messages><Item Name=\"Which\" value=\"" + name.toUtf8() +
                                                   "\"/></Messages>"));
    }
    TLang lang(dir.path() + '/');
    lang.SetLanguage("Deutsch");
    QCOMPARE(lang.Language(), language);
    QCOMPARE(lang.IsLanguageLoaded(), !loaded.isEmpty());
    QCOMPARE(lang.GetMessageW("Which", ""), loaded.isEmpty() ? QStringLiteral("Which") : loaded);
}

// The encoding named in the declaration decodes the value bytes, Encoding keeps the declared name
// as written, and Charset comes from the table, which yields 1 for names not in it. The utf-8 row
// checks that a character beyond 16 bits comes through whole.
void TestLang::declaredEncoding_data() {
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("charset");
    // clang-format off
    QTest::newRow("windows-1251") << QByteArray("windows-1251") << QByteArray("\xC0\xE1") << QStringLiteral("\u0410\u0431") << 204;
    QTest::newRow("koi8-r") << QByteArray("KOI8-R") << QByteArray("\xE1") << QStringLiteral("\u0410") << 1;
    QTest::newRow("code page of the table only") << QByteArray("windows-932") << QByteArray("\x82\xA0") << QStringLiteral("\u3042") << 128;
    QTest::newRow("utf-8 beyond 16 bits") << QByteArray("utf-8") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUcs4(U"\U0001F600") << 1;
    // clang-format on
}

void TestLang::declaredEncoding() {
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, charset);
    // Written without the standard header, so this declaration can carry the encoding attribute.
    WriteFile("Coded", "<?xml version=\"1.0\" encoding=\"" + encoding +
                           "\"?>\r\n<Messages><Item Name=\"M\" value=\"" + bytes + "\"/></Messages>\r\n");
    TLang lang(FDir.path() + '/');
    lang.SetLanguage("Coded");
    QCOMPARE(lang.Encoding, QString::fromLatin1(encoding));
    QCOMPARE(int(lang.Charset()), charset);
    QCOMPARE(lang.GetMessageW("M", ""), expected);
}

void TestLang::byteOrderMarkDecides_data() {
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("bigEnd"); // UTF-16 with the high byte first; ignored for UTF-8
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-16, little end first") << QByteArray("\xFF\xFE", 2) << false << true;
    QTest::newRow("UTF-16, big end first") << QByteArray("\xFE\xFF", 2) << true << true;
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") << false << false;
}

// A language file saved with a byte-order mark is read in the form the mark names, even when its
// declaration names another encoding.
void TestLang::byteOrderMarkDecides() {
    QFETCH(QByteArray, mark);
    QFETCH(bool, bigEnd);
    QFETCH(bool, utf16);
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                        "<Messages><Item Name=\"M\" value=\"Привет, 😀\"/></Messages>\r\n");
    QByteArray bytes = mark;
    if (utf16) {
        // Writes each UTF-16 code unit in turn; the emoji is two code units in a QString, so the
        // output is valid UTF-16.
        for (QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEnd ? high : low;
            bytes += bigEnd ? low : high;
        }
    } else {
        bytes += text.toUtf8();
    }
    WriteFile("Marked", bytes);
    TLang lang(FDir.path() + '/');
    lang.SetLanguage("Marked");
    QVERIFY(lang.IsLanguageLoaded());
    QCOMPARE(lang.GetMessageW("M", ""), QStringLiteral("Привет, 😀"));
}

// Common items apply to a component that has no Form element. A trailing run of dots and colons is
// removed for the lookup and appended to the translation again, and an ampersand is ignored in the
// lookup. Common values do not get "/n" expanded, and a caption without a matching item is kept.
// The "only dots" row expects its empty lookup text not to pick up the Item that has no Name.
void TestLang::commonTexts_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("colon kept") << "File:" << "Datei:";
    QTest::newRow("dots kept") << "Open..." << QStringLiteral("\u00D6ffnen...");
    QTest::newRow("mixed run kept") << "Open.:" << QStringLiteral("\u00D6ffnen.:");
    QTest::newRow("ampersand ignored in the lookup") << "&File" << "Datei";
    QTest::newRow("no line-break expansion") << "Note" << "a/nb";
    QTest::newRow("no item") << "Close" << "Close";
    QTest::newRow("only dots") << "..." << "...";
    // clang-format on
}

void TestLang::commonTexts() {
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    auto lang = LangWith("<Common>\r\n"
                         "  <Item Name=\"File\" value=\"Datei\"/>\r\n"
                         "  <Item Name=\"Open\" value=\"\xC3\x96\x66\x66nen\"/>\r\n"
                         "  <Item Name=\"Note\" value=\"a/nb\"/>\r\n"
                         "  <Item value=\"nameless\"/>\r\n"
                         "</Common>\r\n");
    QWidget form;
    form.setObjectName("CommonForm"); // no "Form" element: only the Common texts apply
    auto* label = new TCaptioned(&form, "lblFile", caption);
    lang->TranslateCmp(label, nullptr);
    QCOMPARE(label->FCaption, expected);
}

// The Form is chosen by the window's object name, and it is applied to controls nested below child
// objects. The form named in Source fills in what the own form lacks, attribute by attribute: lblA
// takes its caption from MainForm and its hint from BaseForm. The Form Caption reaches the window
// title without "/n" expansion, while control captions are expanded. Item children replace only
// the leading list entries, so the third entry stays.
void TestLang::formControlsAndSource() {
    auto lang = LangWith("<Common><Item Name=\"Save\" value=\"Speichern\"/></Common>\r\n"
                         "<Forms>\r\n"
                         "  <Form Name=\"BaseForm\" Caption=\"Base caption\">\r\n"
                         "    <Control Name=\"lblA\" Caption=\"Base A\" Hint=\"Base hint\"/>\r\n"
                         "    <Control Name=\"lblB\" Caption=\"Base B\"/>\r\n"
                         "  </Form>\r\n"
                         "  <Form Name=\"MainForm\" Source=\"BaseForm\" Caption=\"Main/ncaption\">\r\n"
                         "    <Control Name=\"lblA\" Caption=\"Own A/nnext\"/>\r\n"
                         "    <Control Name=\"lstItems\"><Item>one</Item><Item>two</Item></Control>\r\n"
                         "    <Control Name=\"lblQt\" text=\"Qt text\" toolTip=\"Qt tip\"/>\r\n"
                         "  </Form>\r\n"
                         "</Forms>\r\n");
    QWidget form;
    form.setObjectName("MainForm");
    auto* panel = new QObject(&form);
    auto* a = new TCaptioned(panel, "lblA", "A");
    auto* b = new TCaptioned(&form, "lblB", "B");
    auto* save = new TCaptioned(&form, "btnSave", "Save");
    auto* list = new TCaptioned(&form, "lstItems", "");
    list->FLines = QStringList{"1", "2", "3"};
    auto* qtLabel = new QLabel("text", &form);
    qtLabel->setObjectName("lblQt");
    lang->Translate(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Main/ncaption"));
    QCOMPARE(a->FCaption, QStringLiteral("Own A\r\nnext"));
    QCOMPARE(a->FHint, QStringLiteral("Base hint"));
    QCOMPARE(b->FCaption, QStringLiteral("Base B"));
    // A component without a "Control" element takes its text from Common.
    QCOMPARE(save->FCaption, QStringLiteral("Speichern"));
    QCOMPARE(list->FLines, (QStringList{"one", "two", "3"}));
    // Attributes name the component's own properties.
    QCOMPARE(qtLabel->text(), QStringLiteral("Qt text"));
    QCOMPARE(qtLabel->toolTip(), QStringLiteral("Qt tip"));
}

// Source chains that loop back to a visited form, here One to Two to One and Self to itself, still
// end. One gains lbl2 from Two, while Self leaves lbl2 empty.
void TestLang::sourceCycleEnds() {
    auto lang = LangWith(
        "<Forms>\r\n"
        "  <Form Name=\"One\" Source=\"Two\"><Control Name=\"lbl1\" Caption=\"from One\"/></Form>\r\n"
        "  <Form Name=\"Two\" Source=\"One\"><Control Name=\"lbl2\" Caption=\"from Two\"/></Form>\r\n"
        "  <Form Name=\"Self\" Source=\"Self\"><Control Name=\"lbl1\" Caption=\"from Self\"/></Form>\r\n"
        "</Forms>\r\n");
    for (const QString name : {"One", "Self"}) {
        QWidget form;
        form.setObjectName(name);
        auto* first = new TCaptioned(&form, "lbl1", "");
        auto* second = new TCaptioned(&form, "lbl2", "");
        lang->Translate(&form);
        QCOMPARE(first->FCaption, name == "One" ? QStringLiteral("from One") : QStringLiteral("from Self"));
        QCOMPARE(second->FCaption, name == "One" ? QStringLiteral("from Two") : QString());
    }
}

// A widget whose class carries LangFrame is translated by the Form named after its class, because
// it has no object name, and its controls take that form's text instead of the window's. Every
// frame of the class gets the same text. Neither the window, whose Form has no Caption, nor the
// frame has its title changed.
void TestLang::framesUseTheirOwnElement() {
    auto lang =
        LangWith("<Forms>\r\n"
                 "  <Form Name=\"MainForm\"><Control Name=\"lbl\" Caption=\"window text\"/></Form>\r\n"
                 "  <Form Name=\"PageFrame\" Caption=\"not a window\">\r\n"
                 "    <Control Name=\"lbl\" Caption=\"frame text\"/>\r\n"
                 "  </Form>\r\n"
                 "</Forms>\r\n");
    QWidget form;
    form.setObjectName("MainForm");
    form.setWindowTitle("kept");
    auto* own = new TCaptioned(&form, "lbl", "");
    auto* page = new TPageFrame(&form); // no object name: found by its class name
    page->setWindowTitle("page");
    auto* inner = new TCaptioned(page, "lbl", "");
    auto* secondPage = new TPageFrame(&form);
    auto* secondInner = new TCaptioned(secondPage, "lbl", "");
    lang->Translate(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("kept"));
    QCOMPARE(own->FCaption, QStringLiteral("window text"));
    QCOMPARE(inner->FCaption, QStringLiteral("frame text"));
    QCOMPARE(secondInner->FCaption, QStringLiteral("frame text"));
    QCOMPARE(page->windowTitle(), QStringLiteral("page"));
}

// These tests create widgets, so the full application object is needed.
QTEST_MAIN(TestLang)
#include "tst_lang.moc"
