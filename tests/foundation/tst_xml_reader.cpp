/*
 * Qt Test cases that pin down how TxmlParser, TxmlNode and XmlDecode read XML text. Most cases
 * feed bytes to LoadFromData, then compare the children of the root node against a compact string
 * built by Dump. Entity decoding is checked both through node preparation and through XmlDecode
 * directly. File loading, byte-order marks and the parser's Verdict on text that stops early are
 * also covered. The cut-list cases all share one list of 30 entries, written by
 * TxmlNode::SaveToData and built once in ListOf30.
 */
#include "foundation/xXML.h"
#include "support/DocumentTypes.h"
#include "support/TestFiles.h"
#include "support/TimeLimit.h"
#include "tst_xml_dump.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <utility>
#include <vector>

using xmltest::Dump;

// QTest runs each private slot as a test. A slot ending in _data supplies rows, and QTest runs the
// slot of the same name once for each row.
class TestXmlReader : public QObject {
    Q_OBJECT
private slots:
    void tree_data();
    void tree();
    void rawValues_data();
    void rawValues();
    void encodingDeclaration_data();
    void encodingDeclaration();
    void decode_data();
    void decode();
    void lineBreaksInValues();
    void missingAndEmptyFiles();
    void loadFromFileReplacesChildren();
    void unreadableFileRaises();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void markWithinTheTextIsACharacter();
    void deepNesting();
    void readingStoppedEarly_data();
    void readingStoppedEarly();
    void cutListIsTold_data();
    void cutListIsTold();
    void everyCutWithinTheListIsTold();
    void quotesInsideMarkupAreNotATag_data();
    void quotesInsideMarkupAreNotATag();
    void documentTypeIsReadToItsEnd_data();
    void documentTypeIsReadToItsEnd();
};

// Uses a fresh parser and takes ownership of its root, so the tree outlives the parser. Tests that
// need Encoding or Verdict keep their own parser instead.
static std::unique_ptr<TxmlNode> Read(const QByteArray& text) {
    TxmlParser parser;
    parser.LoadFromData(text);
    return parser.TakeRoot();
}

// Each row pairs raw bytes with the Dump form of the root's children. In that form a node is its
// name, then [name=value;...], then =value, then {children}. Siblings are separated by spaces, and
// '' marks an empty name.
void TestXmlReader::tree_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("tree");

    // clang-format off
    QTest::newRow("elements and attributes") << QByteArray("<a x=\"1\"><b y=\"2\">v</b><c/></a>") << "a[x=1]{b[y=2]=v c}";
    // A single quote is not taken as a quote here. The value is the unquoted word "'1", which ends
    // at the blank, and the following "2'" has no "=" so it is dropped like a bare word.
    QTest::newRow("single-quoted value runs to the next delimiter") << QByteArray("<a x='1 2' y=\"3\"/>") << "a[x='1;y=3]";
    // Names are kept as written, so "x" and "X" are two separate attributes and neither replaces
    // the other.
    QTest::newRow("duplicate attributes are both kept") << QByteArray("<a x=\"1\" X=\"2\"/>") << "a[x=1;X=2]";
    QTest::newRow("bare word is dropped") << QByteArray("<a b c=\"1\" d/>") << "a[c=1]";
    QTest::newRow("unquoted value keeps a second equals sign") << QByteArray("<a x=a=b y=2>t</a>") << "a[x=a=b;y=2]=t";
    QTest::newRow("slash inside a word") << QByteArray("<a x=1/2/>") << "a[x=1/2]";
    // "</a>" closes c, b and a together, so "<d/>" becomes a sibling of a at the top level.
    QTest::newRow("end tag closes up to an ancestor") << QByteArray("<a><b><c>v</a><d/>") << "a{b{c=v}} d";
    // "</zz>" matches no open element, so every open element is closed and c lands at the top
    // level.
    QTest::newRow("end tag matching nothing returns to the root") << QByteArray("<a><b></zz><c/>") << "a{b} c";
    QTest::newRow("end tags match without regard to case") << QByteArray("<Ab><b></aB><c/>") << "Ab{b} c";
    // The UTF-8 bytes C3 84 and C3 A4 are Ä and ä, so the end tag matches only if case folding
    // works beyond ASCII.
    QTest::newRow("non-ASCII names match by case folding") << QByteArray("<\xC3\x84x><b></\xC3\xA4X><c/>") << QString::fromUtf8("\xC3\x84x{b} c");
    // Each non-blank text run replaces the value, so "two" overwrites "one" even though b stands
    // between them.
    QTest::newRow("last text run wins") << QByteArray("<a>one<b/>two</a>") << "a=two{b}";
    QTest::newRow("blank text is passed over") << QByteArray("<a>x<b/>   </a>") << "a=x{b}";
    // A run holding only a tab is not passed over as blank, unlike the spaces in the row above. It
    // replaces "x", and Dump then shows no value for a.
    QTest::newRow("text with a tab replaces the value") << QByteArray("<a>x<b/>\t</a>") << "a{b}";
    // "/>" inside text closes the current element, so b becomes a's sibling and not its child.
    QTest::newRow("slash-gt in text ends the element") << QByteArray("<a>x/><b/></a>") << "a=x b";
    // With nothing open, "/>" leaves the root current, and "</a>" matches nothing, so only b is
    // built.
    QTest::newRow("slash-gt at the top level leaves the root current") << QByteArray("x/></a><b/>") << "b";
    // A slash right before "</" does not end the element, so each value keeps its trailing slash.
    QTest::newRow("value ending in a slash keeps its end tag") << QByteArray("<a>http://x/</a><b>/</b><c>x/<d/></c>") << "a=http://x/ b=/ c=x/{d}";
    QTest::newRow("stray gt is text") << QByteArray("<a>></a>") << "a=>";
    // &nbsp; becomes a space, and the value is trimmed, so the trailing one is gone.
    QTest::newRow("entities are decoded on preparation") << QByteArray("<a x=\"&lt;&#65;&#x42;&quot;\">a &amp; b&nbsp;</a>") << "a[x=<AB\"]=a & b";
    QTest::newRow("declaration attributes do not reach the next tag") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><a b=\"1\"/>") << "a[b=1]";
    QTest::newRow("doctype is passed over") << QByteArray("<!DOCTYPE x y><a/>") << "a";
    // A "?" in the tag name makes the whole tag be skipped, including its attribute, so only d is
    // read.
    QTest::newRow("question mark in a tag name passes it over") << QByteArray("<a?b c=\"1\"/><d/>") << "d";
    // Without "?>" or "]]>", these end at the first ">", as in the next row.
    QTest::newRow("instruction without its end ends as a tag") << QByteArray("<?pi x><a/>") << "a";
    QTest::newRow("CDATA section without its end ends as a tag") << QByteArray("<![CDATA[x><a/>") << "a";
    // A comment becomes a node named "!--" followed by its trimmed text.
    QTest::newRow("comments") << QByteArray("<!-- top --><a><!--in--></a>") << "!--top a{!--in}";
    // "--->" does not end the comment. It runs on to the next "-->", so "<a/>" and "<!--y" become
    // part of its text.
    QTest::newRow("comment ending in a dash runs on") << QByteArray("<!--x---><a/><!--y--><b/>") << "!--x---><a/><!--y b";
    // "<!---->" stops the reading, so b is never built. readingStoppedEarly shows when this counts
    // as a cut.
    QTest::newRow("empty comment ends the reading") << QByteArray("<a/><!----><b/>") << "a !--";
    QTest::newRow("end tag without a name ends the reading") << QByteArray("<a></><b/>") << "a";
    QTest::newRow("end tag lt-slash-space ends the reading") << QByteArray("<a></ a><b/>") << "a";
    // A trailing "<" still yields an element, and its name is empty.
    QTest::newRow("lt as the last byte gives a nameless element") << QByteArray("<a/><") << "a ''";
    QTest::newRow("unclosed elements stay open") << QByteArray("<a><b><c>") << "a{b{c}}";
    // An unterminated quote takes the rest of the text as the value.
    QTest::newRow("unterminated quote") << QByteArray("<a x=\"1") << "a[x=1]";
    QTest::newRow("empty text") << QByteArray() << "";
    // clang-format on
}

// The root is named "Root" in every row, and it is left out of the Dump comparison.
void TestXmlReader::tree() {
    QFETCH(QByteArray, text);
    QFETCH(QString, tree);
    auto root = Read(text);
    QCOMPARE(root->Name(), QStringLiteral("Root"));
    QCOMPARE(Dump(root.get()), tree);
}

void TestXmlReader::rawValues_data() {
    // Values stay as they stood in the text until the node is prepared.
    QTest::addColumn<QByteArray>("text");
    // This column is the attribute as stored before preparation. The next two are the GetAttr
    // result and the element value after preparation.
    QTest::addColumn<QString>("rawAttr");
    QTest::addColumn<QString>("preparedAttr");
    QTest::addColumn<QString>("preparedValue");

    // clang-format off
    QTest::newRow("entities") << QByteArray("<a x=\" &amp;lt; \"> &#65; </a>") << " &amp;lt; " << "&lt;" << "A";
    // The attribute is trimmed before decoding, so the space from &#32; survives at its start. The
    // value loses its decoded leading space, so it ends up trimmed after decoding.
    QTest::newRow("attribute trimmed before decoding") << QByteArray("<a x=\"&#32;y\">&#32;z</a>") << "&#32;y" << " y" << "z";
    // Line breaks in an attribute are already blanks in the raw value: "\r\n" gives two spaces and
    // "\n" gives one. So this mapping happens while reading, not during preparation.
    QTest::newRow("attribute across lines") << QByteArray("<a x=\"1\r\n2\n3\"/>") << "1  2 3" << "1  2 3" << "";
    // clang-format on
}

void TestXmlReader::rawValues() {
    QFETCH(QByteArray, text);
    QFETCH(QString, rawAttr);
    QFETCH(QString, preparedAttr);
    QFETCH(QString, preparedValue);
    auto root = Read(text);
    TxmlNode* a = root->GetNodes(0);
    // A freshly read node is not yet prepared, which is why its raw attribute can be seen.
    QVERIFY(a && !a->Prepared());
    // This must come before GetAttr, which prepares the node and so replaces the raw value.
    QCOMPARE(a->Attributes()->GetItem(0).Value, rawAttr);
    QCOMPARE(a->GetAttr("x"), preparedAttr);
    // Reading an attribute prepared the whole node, so Value() below comes out decoded.
    QVERIFY(a->Prepared());
    QCOMPARE(a->Value(), preparedValue);
}

// Encoding is taken only from an "encoding" attribute of the "<?xml" declaration, and the
// attribute name is matched without regard to case.
void TestXmlReader::encodingDeclaration_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("encoding");
    // clang-format off
    QTest::newRow("declared") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a/>") << "windows-1251";
    QTest::newRow("name folds case") << QByteArray("<?xml ENCODING=\"koi8-r\"?><a/>") << "koi8-r";
    QTest::newRow("no declaration") << QByteArray("<a encoding=\"x\"/>") << "";
    QTest::newRow("not in a doctype") << QByteArray("<!DOCTYPE encoding=\"x\"><a/>") << "";
    // clang-format on
}

void TestXmlReader::encodingDeclaration() {
    QFETCH(QByteArray, text);
    QFETCH(QString, encoding);
    TxmlParser parser;
    parser.LoadFromData(text);
    QCOMPARE(parser.Encoding(), encoding);
    // The declaration does not become a node: the first child of the root is still a.
    QCOMPARE(parser.Root()->GetNodes(0)->Name(), QStringLiteral("a"));
}

// These rows call XmlDecode directly, with no node preparation around it.
void TestXmlReader::decode_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // clang-format off
    QTest::newRow("double escape decodes once") << "a &amp;lt; b" << "a &lt; b";
    // Decimal, "x", "X", "$" and "0x" forms are all accepted. "$44" gives D, which is hex 44, so
    // "$" marks a hex number.
    QTest::newRow("numbers") << "&#65;&#x42;&#X43;&#$44;&#0x45;" << "ABCDE";
    // A number past 255 is left as written.
    QTest::newRow("number above 255 stays") << "&#300;" << "&#300;";
    // Numbers too large for an integer are also left as written instead of wrapping.
    QTest::newRow("huge number does not overflow") << "&#99999999999999999999999;x" << "&#99999999999999999999999;x";
    QTest::newRow("huge hex number does not overflow") << "&#xFFFFFFFFFFFFFFFFFF1;" << "&#xFFFFFFFFFFFFFFFFFF1;";
    // -191 plus 256 is 65, so the low 8 bits give 'A'.
    QTest::newRow("negative number keeps its low 8 bits") << "&#-191;" << QString(QChar(0x41));
    QTest::newRow("no digits is 0") << "&#;" << QString(QChar(0));
    // The digits stop at "x" with 66, which is B. The text up to and including the semicolon is
    // then dropped, leaving "Bz".
    QTest::newRow("number ends at a non-digit") << "&#66x;z" << "Bz";
    QTest::newRow("number without a semicolon runs to the end") << "a&#67" << "aC";
    // For an unknown reference only the "&" is removed, and the rest is kept.
    QTest::newRow("unknown reference drops the ampersand") << "R&D" << "RD";
    // Entity names are case-sensitive, so "&LT;" is unknown and loses only its "&".
    QTest::newRow("names match with regard to case") << "&LT;" << "LT;";
    QTest::newRow("partial names") << "&am;&g &l" << "am;g l";
    QTest::newRow("ampersand at the end") << "x&" << "x";
    // &nbsp; gives a plain U+0020 space, not U+00A0.
    QTest::newRow("nbsp is a plain space") << "a&nbsp;b" << "a b";
    // 233 maps to the Latin-1 character é.
    QTest::newRow("Latin-1 number") << "&#233;" << QString::fromUtf8("\xC3\xA9");
    // "&#999" is kept as written, and the two references after it still decode.
    QTest::newRow("a number reads up to the next semicolon") << "&#999&#65;&#66;" << "&#999AB";
    // With no semicolons, "&#65" takes the rest of the text, so "&#66" is lost, as in the "runs to
    // the end" row.
    QTest::newRow("a number without a semicolon takes the rest") << "&#999&#65&#66" << "&#999A";
    // clang-format on
}

void TestXmlReader::decode() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(XmlDecode(in), out);
}

void TestXmlReader::lineBreaksInValues() {
    auto root = Read("<a x=\"1\r\n2\">line1\r\nline2\r\n</a>");
    TxmlNode* a = root->GetNodes(0);
    // In an attribute, "\r\n" becomes two spaces.
    QCOMPARE(a->GetAttr("x"), QStringLiteral("1  2"));
    // Inside the value the CRLF is kept, and the trailing one is trimmed away.
    QCOMPARE(a->Value(), QStringLiteral("line1\r\nline2"));
}

void TestXmlReader::missingAndEmptyFiles() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.xml");
    // A missing file gives an empty "Root" node rather than throwing, unlike the directory case
    // below.
    auto fromMissing = LoadXMLFile(missing);
    QVERIFY(fromMissing);
    QCOMPARE(fromMissing->Name(), QStringLiteral("Root"));
    QCOMPARE(fromMissing->Count(), 0);
    // Loading does not create the missing file.
    QVERIFY(!QFile::exists(missing));

    const QString empty = dir.filePath("empty.xml");
    WriteTestFile(empty, QByteArray());
    auto fromEmpty = LoadXMLFile(empty);
    QCOMPARE(fromEmpty->Name(), QStringLiteral("Root"));
    QCOMPARE(fromEmpty->Count(), 0);

    // A missing file leaves a loaded node as it was; an empty one clears it.
    TxmlNode node;
    node.Add("keep");
    node.LoadFromFile(missing);
    QCOMPARE(node.Count(), 1);
    node.LoadFromFile(empty);
    QCOMPARE(node.Count(), 0);
}

// LoadFromFile replaces only the node's children. Its own name and attributes stay as they were.
void TestXmlReader::loadFromFileReplacesChildren() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xml");
    WriteTestFile(path, "<x/><y/>");
    TxmlNode node("mine");
    node.SetAttr("k", "v");
    node.Add("old");
    node.LoadFromFile(path);
    QCOMPARE(Dump(&node), QStringLiteral("x y"));
    QCOMPARE(node.Name(), QStringLiteral("mine"));
    QCOMPARE(node.GetAttr("k"), QStringLiteral("v"));
}

void TestXmlReader::unreadableFileRaises() {
    QTemporaryDir dir;
    // A directory path cannot be read as a file, so LoadXMLFile throws ExmlFileError instead of
    // returning an empty root.
    QVERIFY_THROWS_EXCEPTION(ExmlFileError, LoadXMLFile(dir.path()));
}

// Builds UTF-16 by hand from QString code units, low byte first for le and high byte first for be,
// each behind its byte-order mark. 𝄞 lies outside the BMP, so it goes in as its surrogate pair.
void TestXmlReader::byteOrderMarks_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("<a x=\"ä\">€ &amp; 𝄞</a><b/>");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("no mark") << text.toUtf8();
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-16 little end first") << le;
    QTest::newRow("UTF-16 big end first") << be;
}

// A text with a byte-order mark reads as the same text without one.
void TestXmlReader::byteOrderMarks() {
    QFETCH(QByteArray, bytes);
    // All four encodings must give the same tree.
    QCOMPARE(Dump(Read(bytes).get()), QStringLiteral("a[x=ä]=€ & 𝄞 b"));
}

// Within the text the mark's character (U+FEFF) is an ordinary one, also where it begins a name or a value.
void TestXmlReader::markWithinTheTextIsACharacter() {
    const QString mark(QChar(0xFEFF));
    // The leading "<a/>" keeps the mark off the first bytes, where it would be taken as a
    // byte-order mark.
    const QString element = QStringLiteral("<a/><@c @y=\"@1\">@v</@c>").replace(u'@', mark);
    auto root = Read(element.toUtf8());
    const TxmlNode* c = root->GetNodes(1);
    QCOMPARE(c->Name(), mark + QStringLiteral("c"));
    QCOMPARE(c->Attributes()->GetItem(0).Name, mark + QStringLiteral("y"));
    QCOMPARE(c->GetAttr(mark + QStringLiteral("y")), mark + QStringLiteral("1"));
    // Every occurrence of the mark is kept as part of its name, attribute name or value.
    QCOMPARE(c->GetValue(), mark + QStringLiteral("v"));
}

void TestXmlReader::deepNesting() {
    const int depth = 100000;
    // Builds 100000 nested a elements with "v" innermost, then b after all the end tags.
    QByteArray text = QByteArray("<a>").repeated(depth) + "v" + QByteArray("</a>").repeated(depth) + "<b/>";
    auto root = Read(text);
    // All the end tags must close the nesting fully, so b sits at the top level next to the
    // outermost a.
    QCOMPARE(root->Count(), 2);
    TxmlNode* node = root->GetNodes(0);
    int levels = 1;
    // Walks down with a loop rather than recursion, counting levels down to the innermost a.
    while (node->Count() > 0) {
        node = node->GetNodes(0);
        ++levels;
    }
    QCOMPARE(levels, depth);
    QCOMPARE(node->Value(), QStringLiteral("v"));
    QCOMPARE(root->GetNodes(1)->Name(), QStringLiteral("b"));
}

void TestXmlReader::readingStoppedEarly_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("whole");
    // clang-format off
    QTest::newRow("plain") << QByteArray("<a/>\r\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    // An empty comment with only blanks after it is whole. Between elements, the same comment is a
    // cut.
    QTest::newRow("empty comment last") << QByteArray("<a/><!---->  \r\n") << true;
    QTest::newRow("empty comment between") << QByteArray("<s><a/><!----><b/></s>") << false;
    QTest::newRow("nameless end tag between") << QByteArray("<s><a/></ ><b/></s>") << false;
    QTest::newRow("bare end tag between") << QByteArray("<s><a/></>x") << false;
    QTest::newRow("cut between elements") << QByteArray("<s>\r\n  <a v=\"1\" />\r\n  ") << false;
    QTest::newRow("cut inside a comment") << QByteArray("<a/><!-- a note") << false;
    // One end tag that closes everything left open leaves nothing unclosed, so the text is whole.
    QTest::newRow("an end tag closes what it skips") << QByteArray("<s><a><b></s>") << true;
    QTest::newRow("an end tag that matches nothing closes all") << QByteArray("<s><a></zz>") << true;
    QTest::newRow("cut inside a value") << QByteArray("<s>\r\n  <a v=\"1\" />\r\n  <a v=\"/home/me/da") << false;
    QTest::newRow("cut after a value") << QByteArray("<s><a v=\"1\" w=\"2\"") << false;
    QTest::newRow("cut inside a name") << QByteArray("<s><a v=\"1\"/><serv") << false;
    QTest::newRow("cut before the end of an empty element") << QByteArray("<s><a v=\"1\" /") << false;
    QTest::newRow("cut inside an end tag") << QByteArray("<s><a v=\"1\"/></s") << false;
    QTest::newRow("cut after a lone \"<\"") << QByteArray("<s><a/><") << false;
    QTest::newRow("cut inside the declaration") << QByteArray("<?xml version=\"1.") << false;
    QTest::newRow("cut inside an instruction") << QByteArray("<s/><?pi x=\"1\"") << false;
    QTest::newRow("cut inside a CDATA section") << QByteArray("<s/><![CDATA[x=\"1") << false;
    QTest::newRow("cut inside a document type") << QByteArray("<!DOCTYPE s [<!ENTITY e \"x") << false;
    // clang-format on
}

// A reader that stops before the end of its text, or whose text ends inside a tag as a file cut short does,
// says so, so that a caller can tell a partial list from a whole one.
void TestXmlReader::readingStoppedEarly() {
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);
    TxmlParser parser;
    parser.LoadFromData(text);
    QCOMPARE(parser.Verdict().Kind, whole ? TxmlReadVerdict::Whole : TxmlReadVerdict::Cut);
    QCOMPARE(parser.Verdict().Why.isEmpty(), whole);
    // A second load on the same parser must reset the verdict.
    parser.LoadFromData("<a/>");
    QCOMPARE(parser.Verdict().Kind, TxmlReadVerdict::Whole);
}

// A list of 30 databases as the program writes it, and where each of its entries ends (after its "/>").
struct WrittenList {
    QByteArray Text;
    std::vector<qsizetype> EntryEnds;
};

// Built once on first use through a local static, then shared by the data rows and
// everyCutWithinTheListIsTold. Cut points are found by searching the written text, so the offsets
// follow the writer's layout.
static const WrittenList& ListOf30() {
    static const WrittenList list = [] {
        TxmlNode document("Root");
        TxmlNode* servers = document.Add("servers");
        for (int i = 1; i <= 30; ++i) {
            TxmlNode* server = servers->Add("server");
            server->SetAttr("class", "SQLite");
            server->SetAttr("server", QStringLiteral("/home/me/data/base %1.db3").arg(i));
        }
        WrittenList written{document.SaveToData(), {}};
        // Records every "/>" in the text. The size check in cutListIsTold_data makes sure these
        // are exactly the 30 entries.
        for (qsizetype at = written.Text.indexOf("/>"); at >= 0; at = written.Text.indexOf("/>", at + 2))
            written.EntryEnds.push_back(at + 2);
        return written;
    }();
    return list;
}

// These reasons are compared verbatim with Verdict().Why.
static const QString CutInTag = QStringLiteral("the file ends inside a tag, as a file cut short does");
static const QString CutInList =
    QStringLiteral("the file ends before the element \"servers\" is closed, as a file cut short does");
static const QString CutInComment =
    QStringLiteral("the file ends inside a comment, as a file cut short does");
static const QString HeadLinesAlone =
    QStringLiteral("the file ends after its head lines, before its first element, as a file cut short does");

void TestXmlReader::cutListIsTold_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason"); // empty: whole
    const QByteArray& list = ListOf30().Text;
    // Checks the layout that the offsets below rely on before any row is added.
    QCOMPARE(ListOf30().EntryEnds.size(), size_t(30));
    const qsizetype comment = list.indexOf("<!--");
    const qsizetype endTag = list.indexOf("</servers>");
    QVERIFY(comment > 0 && endTag > 0);
    auto cut = [&](const char* name, qsizetype at, const QString& reason) {
        QTest::newRow(name) << list.left(at) << reason;
    };
    cut("whole", list.size(), QString());
    QTest::newRow("whole with blanks after it") << list + "\r\n  \r\n\t" << QString();
    // Six bytes before the head comment falls inside the declaration.
    cut("inside the declaration", comment - 6, CutInTag);
    // The head lines alone are an empty document, as the writer writes one; a file that the program always
    // writes with an element in it takes them as cut (the server list does).
    cut("after the head lines", list.indexOf("  <servers>"), HeadLinesAlone);
    // Cutting 4 bytes into the comment falls just after "<!--". The "-->" search plus 2 leaves
    // "--" without its ">".
    cut("inside the head comment", comment + 12, CutInComment);
    cut("after the opening of the head comment", comment + 4, CutInComment);
    cut("before the end of the head comment", list.indexOf("-->") + 2, CutInComment);
    // 9 is the length of "<servers>", so the cut falls just after the start tag.
    cut("after the root's start tag", list.indexOf("<servers>") + 9, CutInList);
    // Each entry gives three cuts: right after "/>", after the following CR, and after the whole
    // CRLF. Each row is named with its entry number through addRow.
    for (int entry = 1; entry <= 30; ++entry) {
        const qsizetype end = ListOf30().EntryEnds[entry - 1];
        for (const auto& [where, at] :
             {std::pair{"after entry %d", end}, std::pair{"after entry %d and its CR", end + 1},
              std::pair{"after entry %d and its line end", end + 2}})
            QTest::addRow(where, entry) << list.left(at) << CutInList;
    }
    cut("before the root's end tag", endTag, CutInList);
    // "</servers>" is 10 bytes, so offsets +2, +6 and +9 fall inside the end tag and +10 falls
    // just past it.
    cut("after the root's end tag opens", endTag + 2, CutInTag);
    cut("inside the root's end tag", endTag + 6, CutInTag);
    cut("before the root's end tag closes", endTag + 9, CutInTag);
    cut("after the root's end tag", endTag + 10, QString());
}

// A list cut short, wherever the cut falls, is told: within a tag, within a comment, or between tags while
// the list's element is still open. The whole list, with or without blanks after it, is whole.
void TestXmlReader::cutListIsTold() {
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    TxmlParser parser;
    parser.LoadFromData(text);
    QCOMPARE(parser.Verdict().Why, reason);
    // The Kind is chosen from the reason: empty means Whole, the head-lines reason means
    // HeadLinesOnly, and any other means Cut.
    QCOMPARE(parser.Verdict().Kind, reason.isEmpty()           ? TxmlReadVerdict::Whole
                                    : reason == HeadLinesAlone ? TxmlReadVerdict::HeadLinesOnly
                                                               : TxmlReadVerdict::Cut);
    // What was read before the cut is kept as it stood: every complete entry, none made up.
    const TxmlNode* servers = parser.Root()->FindNode("servers");
    // Each complete entry ends in "/>", and a cut between "/" and ">" is not counted. So the count
    // equals the number of entries that must have been kept, or 0 when servers was never reached.
    const qsizetype entries = text.count("/>");
    QCOMPARE(servers ? servers->Count() : 0, int(entries));
    for (int i = 0; i < entries; ++i)
        QCOMPARE(servers->GetNodes(i)->GetAttr("server"),
                 QStringLiteral("/home/me/data/base %1.db3").arg(i + 1));
}

// Every cut from the list's start tag up to the end of its end tag is told; the list with its end tag is
// whole.
void TestXmlReader::everyCutWithinTheListIsTold() {
    // Tries every cut offset instead of the sample offsets used in cutListIsTold_data.
    const QByteArray& list = ListOf30().Text;
    const qsizetype end = list.indexOf("</servers>") + 10;
    TxmlParser parser;
    // Starts one byte into "<servers>" and stops before the final ">" of "</servers>". On failure
    // the message shows the 20 bytes before the cut.
    for (qsizetype at = list.indexOf("<servers>") + 1; at < end; ++at) {
        parser.LoadFromData(list.left(at));
        QVERIFY2(parser.Verdict().Kind == TxmlReadVerdict::Cut, list.mid(at - 20, 20).constData());
    }
    // Every prefix that includes the end tag, up to the full text with its trailing bytes, must be
    // whole.
    for (qsizetype at = end; at <= list.size(); ++at) {
        parser.LoadFromData(list.left(at));
        QCOMPARE(parser.Verdict().Kind, TxmlReadVerdict::Whole);
    }
}

void TestXmlReader::quotesInsideMarkupAreNotATag_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("tree");
    // clang-format off
    QTest::newRow("quote in a CDATA section") << QByteArray("<s><![CDATA[a=\"b]]><a v=\"1\"/></s>") << "s{a[v=1]}";
    QTest::newRow("apostrophe, lt and gt in a CDATA section") << QByteArray("<s>x<![CDATA[it's <b> a='1 c=\"> ]] ]>]]><a v=\"1\">y</a></s>") << "s=x{a[v=1]=y}";
    QTest::newRow("CDATA section after the root") << QByteArray("<s><a v=\"1\"/></s>\r\n<![CDATA[x=\"]]>\r\n") << "s{a[v=1]}";
    // The CDATA section is not kept as text, and "two" as the last run becomes the value.
    QTest::newRow("CDATA section in a value") << QByteArray("<s><a>one<![CDATA[a=\"<b>\"]]>two</a></s>") << "s{a=two}";
    QTest::newRow("quote in an instruction") << QByteArray("<s><?pi x=\"1 ?><a v=\"2\"/></s>") << "s{a[v=2]}";
    QTest::newRow("gt and lt in an instruction") << QByteArray("<s><?pi a > b <c d='?><a v=\"2\"/></s>") << "s{a[v=2]}";
    QTest::newRow("instruction after the root") << QByteArray("<s><a v=\"1\"/></s>\r\n<?pi say x=\"hi?>\r\n") << "s{a[v=1]}";
    QTest::newRow("instruction before the root") << QByteArray("<?xml version=\"1.0\"?>\r\n<?style href=\"a>b\"?>\r\n<s><a/></s>") << "s{a}";
    // The comment node keeps its quote, ">" and apostrophe in its name.
    QTest::newRow("quote and gt in a comment") << QByteArray("<s><!-- a=\"1 > 2' --><a v=\"1\"/></s>") << "s{!--a=\"1 > 2' a[v=1]}";
    QTest::newRow("doctype with a quoted gt") << QByteArray("<!DOCTYPE s SYSTEM \"a>b.dtd\"><s><a v=\"1\"/></s>") << "s{a[v=1]}";
    QTest::newRow("doctype with an internal subset") << QByteArray("<!DOCTYPE s [\r\n<!ENTITY e 'say \"hi\"'>\r\n<!ATTLIST a v CDATA \"x=>\">\r\n<!-- it's -->\r\n<?pi >\"?>\r\n]>\r\n<s><a v=\"1\"/></s>") << "s{a[v=1]}";
    // clang-format on
}

// A CDATA section ends at "]]>", an instruction at "?>", a comment at "-->" and a document type at its
// own ">": quotes, "<" and ">" within them are their text, and the list around them reads whole.
void TestXmlReader::quotesInsideMarkupAreNotATag() {
    QFETCH(QByteArray, text);
    QFETCH(QString, tree);
    TxmlParser parser;
    parser.LoadFromData(text);
    QCOMPARE(parser.Verdict().Kind, TxmlReadVerdict::Whole);
    QCOMPARE(Dump(parser.Root()), tree);
    // Checks that no part of the markup is left behind as text of the root.
    QCOMPARE(parser.Root()->Value(), QString()); // no part of the markup is left as text
}

void TestXmlReader::documentTypeIsReadToItsEnd_data() {
    // Rows come from AddDocumentTypeRows with this body. Its text and whole columns are fetched
    // below.
    AddDocumentTypeRows("<s><a v=\"1\"/></s>");
}

// A document type ends at its own ">", past what its quoted ids and its internal subset (comments,
// instructions, entity values) hold; one that never ends runs to the end of the text, which is then told as
// cut there. The read ends in any case.
void TestXmlReader::documentTypeIsReadToItsEnd() {
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);
    TxmlParser parser;
    // Runs the load through WithinTimeLimit with ReadTimeLimit, labelled with the current row's
    // tag.
    WithinTimeLimit(ReadTimeLimit, QTest::currentDataTag(), [&] { parser.LoadFromData(text); });
    if (whole) {
        QCOMPARE(parser.Verdict().Kind, TxmlReadVerdict::Whole);
        QCOMPARE(Dump(parser.Root()), "s{a[v=1]}");
    } else {
        QCOMPARE(parser.Verdict().Kind, TxmlReadVerdict::Cut);
        QCOMPARE(parser.Verdict().Why, "the file ends inside its document type, as a file cut short does");
        // A document type cut short leaves no element built.
        QCOMPARE(parser.Root()->Count(), 0);
    }
    QCOMPARE(parser.Root()->Value(), QString());
}

// Gives the test a main without a GUI application. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestXmlReader)
#include "tst_xml_reader.moc"
