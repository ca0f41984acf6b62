/*
 * Tests the XML writer of TxmlNode: the exact output text, the line numbers it records, round
 * trips through TxmlParser, saving to buffers and files, and refusal of trees or texts that could
 * not be read back. Trees are either built by hand or read with TxmlParser. They are saved with
 * SaveToData, SaveToFile or SaveToStream, then compared byte for byte against texts built by
 * Lines, or compared structurally through the Dump and DumpAsWritten helpers. Failure tests check
 * both the thrown ExmlFileError or ExmlTreeError and that an earlier file on disk is left
 * unchanged. The file size limit is lowered through setrlimit to make a write fail partway.
 */
#include "foundation/TextKit.h"
#include "foundation/xXML.h"
#include "support/TestFiles.h"
#include "tst_xml_dump.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using xmltest::Dump;
using xmltest::DumpAsWritten;

class TestXmlWriter : public QObject {
    Q_OBJECT
private slots:
    void goldenText();
    void emptyContainer_data();
    void emptyContainer();
    void singleNodeForms_data();
    void singleNodeForms();
    void lineNumbers();
    void roundTrip();
    void valuesOnTheWayBack_data();
    void valuesOnTheWayBack();
    void streamAndFileWriteTheSameBytes();
    void failedSaveKeepsTheOldFile();
    void saveToMissingFolderRaises();
    void deepTree();
    void tooDeepTree();
    void readDocumentsReadBackAlike_data();
    void readDocumentsReadBackAlike();
    void unwritableTextsAreRefused_data();
    void unwritableTextsAreRefused();
    void bytesThatAreNotUtf8ComeBack_data();
    void bytesThatAreNotUtf8ComeBack();
};

// Adds CR LF after every line, the last one included, matching the line ending the writer's output
// is compared against.
static QByteArray Lines(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// A new node decodes a value stored before its first preparation; these are stored as plain text.
static TxmlNode* Plain(TxmlNode* node, const QString& value) {
    node->Prepare();
    node->SetValue(value);
    return node;
}

// The declaration and the comment that open each text saved without an encoding in these tests.
static const char* const Head1 = "<?xml version=\"1.0\"?>";
static const char* const Head2 = "<!-- created by Velmara XML package -->";

void TestXmlWriter::goldenText() {
    // The root's own name, attribute and value are not written. Only its descendants appear, each
    // indented two spaces per level below the root.
    TxmlNode root("ignored");
    root.SetAttr("ignored", "1");
    root.SetValue("ignored");
    TxmlNode* servers = root.Add("servers");
    TxmlNode* server = servers->Add("server");
    server->SetAttr("class", "SQLite");
    server->SetAttr("server", QString::fromUtf8("/home/u/d\xC3\xA9j\xC3\xA0 vu.db"));
    Plain(root.Add("value"), "a < b & c");
    root.Add("quote")->SetAttr("q", "say \"hi\" & 'bye' <now>");
    TxmlNode* comment = root.Add();
    comment->SetNodeType(xnComment);
    Plain(comment, "x & <y>");
    // An empty comment writes nothing, so it has no line in the expected text.
    TxmlNode* emptyComment = root.Add();
    emptyComment->SetNodeType(xnComment);
    root.Add(); // nameless and empty: no line
    TxmlNode* emptyList = root.Add("list");
    emptyList->SetAttr("gone", "1");
    // With its attributes cleared, the element is still written with a blank before '>', as "<list
    // >" shows.
    emptyList->Attributes()->Clear();
    emptyList->Add("child")->SetValue(QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8"));
    // A value next to children is written straight after the opening tag, and the children follow
    // on their own lines.
    TxmlNode* both = root.Add("both");
    both->SetValue("text");
    both->Add("c")->SetAttr("n", "");

    // Escaping depends on where the text sits. Values escape '<' and '&'. Attribute values also
    // escape '"' and '>' but leave single quotes. Comment text is written as it stands.
    const QByteArray expected = Lines({
        Head1,
        Head2,
        "  <servers>",
        "    <server class=\"SQLite\" server=\"/home/u/d\xC3\xA9j\xC3\xA0 vu.db\" />",
        "  </servers>",
        "  <value>a &lt; b &amp; c</value>",
        "  <quote q=\"say &quot;hi&quot; &amp; 'bye' &lt;now&gt;\" />",
        "  <!--x & <y>-->",
        "  <list >",
        "    <child>\xD0\x9F\xD1\x80\xD0\xB8</child>",
        "  </list>",
        "  <both>text",
        "    <c n=\"\" />",
        "  </both>",
    });
    QCOMPARE(root.SaveToData(), expected);
}

void TestXmlWriter::emptyContainer_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("text");
    // clang-format off
    QTest::newRow("no encoding") << QString() << Lines({Head1, Head2});
    // An encoding given to SaveToData is named in the declaration, while the second line stays the
    // same.
    QTest::newRow("encoding") << "windows-1251" << Lines({"<?xml version=\"1.0\" encoding=\"windows-1251\"?>", Head2});
    // clang-format on
}

void TestXmlWriter::emptyContainer() {
    QFETCH(QString, encoding);
    QFETCH(QByteArray, text);
    TxmlNode root;
    QCOMPARE(root.SaveToData(encoding), text);
}

void TestXmlWriter::singleNodeForms_data() {
    // One child of the container, built from a text read back through the reader.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("line");
    // clang-format off
    QTest::newRow("empty element") << QByteArray("<a/>") << QByteArray("  <a />");
    QTest::newRow("attributes only") << QByteArray("<a x=\"1\"/>") << QByteArray("  <a x=\"1\" />");
    QTest::newRow("value on one line") << QByteArray("<a x=\"1\">v</a>") << QByteArray("  <a x=\"1\">v</a>");
    // A non-breaking space read from &nbsp; is written back as a plain space.
    QTest::newRow("nbsp is written as a space") << QByteArray("<a>x&nbsp;y</a>") << QByteArray("  <a>x y</a>");
    // Entities are decoded once on reading and escaped once on writing, so "&amp;amp;" comes out
    // just as it went in.
    QTest::newRow("entities written escaped once") << QByteArray("<a x=\"&amp;&quot;\">&lt;&amp;amp;</a>") << QByteArray("  <a x=\"&amp;&quot;\">&lt;&amp;amp;</a>");
    // clang-format on
}

void TestXmlWriter::singleNodeForms() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, line);
    TxmlParser parser;
    parser.LoadFromData(source);
    // The parsed root holds just this one element, so the output is the two head lines plus its
    // line.
    QCOMPARE(parser.Root()->SaveToData(), Lines({Head1, Head2}) + line + "\r\n");
}

void TestXmlWriter::lineNumbers() {
    TxmlNode root;
    TxmlNode* a = root.Add("a");
    TxmlNode* b = a->Add("b");
    TxmlNode* c = a->Add("c");
    TxmlNode* d = root.Add("d");
    TxmlNode* nameless = root.Add();
    // Line numbers are -1 until a save assigns them.
    QCOMPARE(a->LineNumber(), -1);
    root.SaveToData();
    // The root gets 0 and its first child gets 2, after the two head lines. Each written line then
    // counts one, closing tags included.
    QCOMPARE(root.LineNumber(), 0);
    QCOMPARE(a->LineNumber(), 2);
    QCOMPARE(b->LineNumber(), 3);
    QCOMPARE(c->LineNumber(), 4);
    QCOMPARE(d->LineNumber(), 6); // line 5 closes "a"
    // A nameless empty node writes no line, so it keeps -1.
    QCOMPARE(nameless->LineNumber(), -1);
}

void TestXmlWriter::roundTrip() {
    TxmlNode root;
    TxmlNode* servers = root.Add("servers");
    for (int i = 0; i < 3; ++i) {
        TxmlNode* server = servers->Add("server");
        server->SetAttr("class", "SQLite");
        server->SetAttr("server", QStringLiteral("/data/db %1 & \"q\" <x>.db").arg(i));
    }
    TxmlNode* desktop = root.Add("Desktop");
    desktop->SetAttrBool("ShowQuest", true);
    desktop->Add("mainwindow")->SetAttr("tree", "200");
    desktop->Add("note")->SetValue(QString::fromUtf8("\xE3\x81\x82 < \xC3\xA9"));
    const QByteArray first = root.SaveToData();

    TxmlParser parser;
    parser.LoadFromData(first);
    TxmlNode* read = parser.Root();
    // The parser keeps the head comment as the first child, without its surrounding blanks. The
    // read root therefore has one child more than the built one.
    QCOMPARE(read->GetNodes(0)->NodeType(), xnComment);
    QCOMPARE(read->GetNodes(0)->Value(), QStringLiteral("created by Velmara XML package"));
    QCOMPARE(read->Count(), 3);
    // Deleting that comment leaves a tree that can be compared with the original.
    read->Delete(0);
    QCOMPARE(Dump(read), Dump(&root));
    parser.LoadFromData(first);
    QCOMPARE(parser.Root()->SaveToData(), first); // the head comment is not repeated
}

void TestXmlWriter::valuesOnTheWayBack_data() {
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("attrBack");
    QTest::addColumn<QString>("valueBack");
    // clang-format off
    QTest::newRow("surrounding white space") << " a " << "\t b \n" << " a " << "b";
    // Attribute values come back exactly, with their blanks, tabs and line breaks. Element values
    // lose the white space around them but keep line breaks inside.
    QTest::newRow("line breaks and tabs") << "1\r\n2\t3" << "1\r\n2" << "1\r\n2\t3" << "1\r\n2";
    QTest::newRow("edge tab and line break") << "\tx\n" << "x" << "\tx\n" << "x";
    QTest::newRow("trailing slash") << "/home/u/" << "/home/u/" << "/home/u/" << "/home/u/";
    QTest::newRow("markup characters") << "<&>\"'" << "<&>\"'" << "<&>\"'" << "<&>\"'";
    // clang-format on
}

void TestXmlWriter::valuesOnTheWayBack() {
    QFETCH(QString, attr);
    QFETCH(QString, value);
    QFETCH(QString, attrBack);
    QFETCH(QString, valueBack);
    TxmlNode root;
    TxmlNode* a = root.Add("a");
    a->SetAttr("x", attr);
    Plain(a, value);
    TxmlNode* p = root.Add("p");
    p->SetValue("lost");
    p->Add("c");
    TxmlParser parser;
    parser.LoadFromData(root.SaveToData());
    // Index 1 is used because child 0 of the read root is the head comment.
    QCOMPARE(parser.Root()->GetNodes(1)->GetAttr("x"), attrBack);
    QCOMPARE(parser.Root()->GetNodes(1)->Value(), valueBack);
    // A value next to children reads back as the line break before the closing tag: empty.
    QCOMPARE(parser.Root()->GetNodes(2)->Value(), QString());
}

void TestXmlWriter::streamAndFileWriteTheSameBytes() {
    TxmlNode root;
    root.Add("a")->SetAttr("b", "c");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    root.SaveToStream(buffer);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xml");
    root.SaveToFile(path);
    // The buffer, the file and SaveToData must all hold identical bytes.
    QCOMPARE(ReadTestFile(path), buffer.data());
    QCOMPARE(buffer.data(), root.SaveToData());
}

void TestXmlWriter::failedSaveKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("servers.xml");
    TxmlNode small;
    small.Add("servers")->Add("server")->SetAttr("server", "/old.db");
    small.SaveToFile(path);
    const QByteArray old = small.SaveToData();

    TxmlNode big;
    TxmlNode* servers = big.Add("servers");
    // 2000 servers make the text far longer than the 4096-byte limit set below.
    for (int i = 0; i < 2000; ++i)
        servers->Add("server")->SetAttr("server", QStringLiteral("/data/%1.db").arg(i));

    // Writes past a small file size limit fail, as on a full disk.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored, so going past the limit makes the write fail with an error instead of
    // ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    try {
        big.SaveToFile(path);
    } catch (const ExmlFileError&) {
        raised = true;
    }
    // The limit and the handler are restored before the checks, so a failing check, which returns
    // at once, cannot leave later tests limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(raised);
    // The earlier file must be unchanged after the failed save.
    QCOMPARE(ReadTestFile(path), old);
}

void TestXmlWriter::saveToMissingFolderRaises() {
    QTemporaryDir dir;
    TxmlNode root;
    // A missing parent folder is not created, and the save throws ExmlFileError.
    QVERIFY_THROWS_EXCEPTION(ExmlFileError, root.SaveToFile(dir.filePath("no/such/folder/a.xml")));
}

// Builds a single path of depth nodes named "n" under a nameless root and gives the deepest one
// the value "leaf". That node is returned through leaf, while the returned root owns the whole
// chain.
static std::unique_ptr<TxmlNode> Chain(int depth, TxmlNode** leaf) {
    auto root = std::make_unique<TxmlNode>();
    TxmlNode* node = root.get();
    for (int i = 0; i < depth; ++i)
        node = node->Add("n");
    node->SetValue("leaf");
    *leaf = node;
    return root;
}

void TestXmlWriter::deepTree() {
    // A chain of 1000 levels is written and read back.
    TxmlNode* leaf = nullptr;
    auto root = Chain(1000, &leaf);
    const QByteArray text = root->SaveToData();
    QCOMPARE(leaf->LineNumber(), 2 + 1000 - 1);
    TxmlParser parser;
    parser.LoadFromData(text);
    QCOMPARE(parser.Root()->SaveToData(), text);
}

void TestXmlWriter::tooDeepTree() {
    // Its text would grow with the square of the depth: a deeper tree is refused before anything is
    // written, and it can still be copied, searched and freed without recursion.
    QTemporaryDir dir;
    const QString path = dir.filePath("deep.xml");
    TxmlNode old;
    old.Add("old");
    old.SaveToFile(path);

    TxmlNode* leaf = nullptr;
    auto root = Chain(100000, &leaf);
    // The refused save leaves the old file readable, with "old" at index 1 behind the head
    // comment.
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, root->SaveToFile(path));
    QCOMPARE(LoadXMLFile(path)->GetNodes(1)->Name(), QStringLiteral("old"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, root->SaveToStream(buffer));
    // Nothing reaches the stream either.
    QCOMPARE(buffer.size(), 0);

    TxmlNode copy;
    // Assign and CopyNode with false must both copy all 100000 levels. The loop below checks this
    // by walking first children down to the "leaf" value.
    copy.Assign(root.get());
    TxmlNode copy2;
    copy2.CopyNode(root.get(), false);
    for (TxmlNode* tree : {&copy, &copy2}) {
        int levels = 0;
        TxmlNode* node = tree;
        while (node->Count() > 0) {
            node = node->GetNodes(0);
            ++levels;
        }
        QCOMPARE(levels, 100000);
        QCOMPARE(node->Value(), QStringLiteral("leaf"));
    }
    QCOMPARE(root->FindNodeByAttrRecursive("n", "x", "y"), nullptr);
    // The leaf's Path has two characters per level, 200000 here.
    QCOMPARE(leaf->Path().size(), 2 * 100000);
    root.reset();
}

void TestXmlWriter::readDocumentsReadBackAlike_data() {
    // Two U+FEFF characters, which the matching row expects to be kept as text in names, attribute
    // values and values.
    const QString Marks = QString(2, QChar(0xFEFF));
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("read");
    // clang-format off
    QTest::newRow("name starting with >") << QByteArray("<>>e/><e") << ">=e e";
    // Each expected string is the tree as DumpAsWritten shows it: siblings separated by blanks,
    // attributes in brackets split by ';', values after '=', children in braces and comments after
    // "!--".
    QTest::newRow("name starting with ?-") << QByteArray("<?-=\">f/><f") << "?-=\"=f f";
    QTest::newRow("name starting with a blank") << QByteArray("< Desktop ShowQuest=\"1\"><x/>/><servers><server a=\"1\"/></servers>")
        << " Desktop[ShowQuest=1]{x} servers{server[a=1]}";
    QTest::newRow("name starting with a tab, value ending in /") << QByteArray("<\tx>a/\r\n") << "\tx=a/";
    // The blank and the line break around the comment text are dropped, but its trailing '-'
    // stays.
    QTest::newRow("comment ending in -") << QByteArray("<!-- Settings file -\r\n--><Desktop a=\"1\"/><servers/>")
        << "!--Settings file - Desktop[a=1] servers";
    QTest::newRow("comment ->&") << QByteArray("<!--->&--><a/>") << "!--->& a";
    QTest::newRow("comment keeps its &") << QByteArray("<!-- R&D &amp; more --><a/>") << "!--R&D &amp; more a";
    QTest::newRow("comment cut by the end of the text") << QByteArray("<a/><!--x--") << "a !--x--";
    QTest::newRow("two U+FEFF") << QByteArray("<\xEF\xBB\xBF\xEF\xBB\xBFx a=\"\xEF\xBB\xBF\xEF\xBB\xBFv\">\xEF\xBB\xBF\xEF\xBB\xBFt</\xEF\xBB\xBF\xEF\xBB\xBFx>")
        << Marks + "x[a=" + Marks + "v]=" + Marks + "t";
    // Character references in attribute values are decoded, &#0; included.
    QTest::newRow("character references") << QByteArray("<a p=\"&#10;x&#9;y &#32;\" q=\"&#13;&#0;\"/>") << QString("a[p=\\nx\\ty  ;q=\\r") + QChar(0) + "]";
    QTest::newRow("attribute name with /") << QByteArray("<a x/ y=\"1\" =\"2\"/>") << "a[x/ y=1;=2]";
    QTest::newRow("children that write nothing") << QByteArray("<a>v<!----></a><b/>") << "a=v";
    QTest::newRow("head comment and nameless element as children") << QByteArray("<a>v<!-- created by Velmara XML package --></a><b>w<") << "a=v b=w";
    QTest::newRow("attribute name with =") << QByteArray("<a k=x=y\"v\" z==\"w\"/>") << "a[x=y=v;==w]";
    // clang-format on
}

// A document read, written and read again holds the same elements, attributes, texts and comments (but
// for what the writer leaves out on purpose), and the text after the odd part is still read.
void TestXmlWriter::readDocumentsReadBackAlike() {
    QFETCH(QByteArray, source);
    QFETCH(QString, read);
    TxmlParser first;
    first.LoadFromData(source);
    QCOMPARE(DumpAsWritten(first.Root()), xmltest::Visible(read));
    const QByteArray written = first.Root()->SaveToData();
    TxmlParser second;
    second.LoadFromData(written);
    // The written text must not read back with a Cut verdict, and it is printed if it does.
    QVERIFY2(second.Verdict().Kind != TxmlReadVerdict::Cut, written.constData());
    QCOMPARE(DumpAsWritten(second.Root()), xmltest::Visible(read));
    // And it stays so: a second save writes the same text.
    QCOMPARE(second.Root()->SaveToData(), written);
}

void TestXmlWriter::unwritableTextsAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("comment");
    // clang-format off
    QTest::newRow("blank inside a name") << "a b" << "x" << "";
    // Each row holds one thing that could not be read back as written: a name with a blank, a
    // leading '/' or a '?', a nameless element with content, an attribute name with '>' or a
    // blank, or a comment holding "-->".
    QTest::newRow("name starting with /") << "/a" << "x" << "";
    QTest::newRow("nameless element with children") << "" << "x" << "";
    QTest::newRow("? inside a name") << "a?b" << "x" << "";
    QTest::newRow("attribute name with >") << "a" << "x>y" << "";
    QTest::newRow("attribute name with a blank") << "a" << "x y" << "";
    QTest::newRow("comment holding -->") << "a" << "x" << "a-->b";
    // clang-format on
}

// What no form of the text would bring back is refused with a clear error, and the old file stays.
void TestXmlWriter::unwritableTextsAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, attribute);
    QFETCH(QString, comment);
    QTemporaryDir dir;
    const QString file = dir.filePath("keep.xml");
    WriteTestFile(file, "<old/>");
    TxmlNode root;
    TxmlNode* element = root.Add(name);
    element->SetAttr(attribute, "1");
    // The child gives every element content, which makes the nameless element unwritable instead
    // of silently skipped.
    element->Add("child");
    if (!comment.isEmpty()) {
        TxmlNode* note = root.Add();
        note->SetNodeType(xnComment);
        Plain(note, comment);
    }
    try {
        root.SaveToFile(file);
        // Reaching this line means the save succeeded, which fails the row.
        QFAIL("saved");
    } catch (const ExmlTreeError& e) {
        QVERIFY2(e.Message().contains("cannot be written"), qPrintable(e.Message()));
    }
    // The file still holds its old bytes after the refusal.
    QCOMPARE(ReadTestFile(file), QByteArray("<old/>"));
}

void TestXmlWriter::bytesThatAreNotUtf8ComeBack_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("line"); // a line of the written text, without its indent
    QTest::addColumn<QString>("read");    // the tree, bytes that are not UTF-8 shown as \xNN
    // clang-format off
    QTest::newRow("Latin-1 path")            << QByteArray("<servers><server server=\"/data/Gr\xF6\xDF" "e.db3\"/></servers>")
                                             << QByteArray("<server server=\"/data/Gr\xF6\xDF" "e.db3\" />") << "servers{server[server=/data/Gr\\xF6\\xDFe.db3]}";
    // Each line must appear in the output with two spaces of indent and the source bytes
    // unchanged. The read string shows those bytes as \xNN through TextKit::ShowKeptBytes.
    QTest::newRow("value")                   << QByteArray("<a>caf\xE9</a>") << QByteArray("<a>caf\xE9</a>") << "a=caf\\xE9";
    QTest::newRow("element name")            << QByteArray("<caf\xE9 x=\"1\"/>") << QByteArray("<caf\xE9 x=\"1\" />") << "caf\\xE9[x=1]";
    QTest::newRow("attribute name")          << QByteArray("<a f\xFC=\"1\"/>") << QByteArray("<a f\xFC=\"1\" />") << "a[f\\xFC=1]";
    QTest::newRow("comment")                 << QByteArray("<!-- f\xFCr mich --><a/>") << QByteArray("<!--f\xFCr mich-->") << "!--f\\xFCr mich a";
    QTest::newRow("comment, byte before -")  << QByteArray("<!--\xE2-\x80\x94--><a/>") << QByteArray("<!--\xE2-\x80\x94-->") << "!--\\xE2-\\x80\\x94 a";
    QTest::newRow("comment, byte in a - pair") << QByteArray("<!--a-\xC1--x-->") << QByteArray("<!--a-\xC1--x-->  -->") << "!--a-\\xC1--x-->";
    QTest::newRow("cut sequence at a quote") << QByteArray("<a x=\"\xE2\x82\"/>") << QByteArray("<a x=\"\xE2\x82\" />") << "a[x=\\xE2\\x82]";
    QTest::newRow("encoded surrogate")       << QByteArray("<a x=\"\xED\xA0\x80\"/>") << QByteArray("<a x=\"\xED\xA0\x80\" />") << "a[x=\\xED\\xA0\\x80]";
    // A stray '&' between the two bytes is dropped, and the bytes join into the single character
    // U+00E9.
    QTest::newRow("& between two halves")    << QByteArray("<a x=\"\xC3&\xA9\"/>") << QByteArray("<a x=\"\xC3\xA9\" />") << u"a[x=\u00E9]"_qs;
    // &#233; is written as its UTF-8 bytes, the lone \xFF stays a raw byte and the '&' is escaped
    // again.
    QTest::newRow("escaped beside a byte")   << QByteArray("<a>\xFF&amp;&#233;</a>") << QByteArray("<a>\xFF&amp;\xC3\xA9</a>") << u"a=\\xFF&\u00E9"_qs;
    // clang-format on
}

// Bytes of a file that are not UTF-8 are written back as they were read, wherever they stand; the text
// written reads back to the same tree.
void TestXmlWriter::bytesThatAreNotUtf8ComeBack() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, line);
    QFETCH(QString, read);
    TxmlParser first;
    first.LoadFromData(source);
    QCOMPARE(TextKit::ShowKeptBytes(DumpAsWritten(first.Root())), read);
    const QByteArray written = first.Root()->SaveToData();
    QVERIFY2(written.contains("  " + line + "\r\n"), written.constData());
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, so its absence shows that
    // no byte was replaced.
    QVERIFY(!written.contains("\xEF\xBF\xBD"));
    TxmlParser second;
    second.LoadFromData(written);
    QVERIFY(second.Verdict().Kind != TxmlReadVerdict::Cut);
    QCOMPARE(TextKit::ShowKeptBytes(DumpAsWritten(second.Root())), read);
    // A second save writes the same bytes again.
    QCOMPARE(second.Root()->SaveToData(), written);
}

QTEST_GUILESS_MAIN(TestXmlWriter)
#include "tst_xml_writer.moc"
