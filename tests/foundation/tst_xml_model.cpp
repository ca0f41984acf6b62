/*
 * Tests the TxmlNode tree: lookup by name and attribute with their folding and ampersand rules,
 * path walking, snapshot lists, editing and index errors, decoding of values on first read, list
 * writing, merging, copying, and the checks that keep a node from moving under itself. Read parses
 * text and hands the caller the parsed top node, which is named Root. Most cases compare trees by
 * their one-line Dump. Merge is also checked against ReferenceMerge, a merge that does one lookup
 * per child, over random trees built by Grow.
 */
#include "foundation/xXML.h"
#include "tst_xml_dump.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using xmltest::Dump;

class TestXmlModel : public QObject {
    Q_OBJECT
private slots:
    void emptyNameMeansSelf();
    void getNodePath_data();
    void getNodePath();
    void nameComparison();
    void attributeLookupStripsAmpersands_data();
    void attributeLookupStripsAmpersands();
    void stripAmpersands_data();
    void stripAmpersands();
    void attributesKeepFirstOfAName();
    void findNodeVariants();
    void findNodeByAttrRecursiveOrder();
    void listIsASnapshot();
    void listNoticesFreedNodes();
    void navigationAndEditing();
    void indexErrors();
    void indexSameName();
    void pathFromLoadedFile();
    void valuePreparation();
    void attrTextAndOutDent();
    void writeList_data();
    void writeList();
    void readListAppends();
    void merge();
    void mergeByAttrName();
    void mergeMatch_data();
    void mergeMatch();
    void mergeMatchesAsOneLookupAtATime();
    void readersAreConst();
    void copyNodeUpdatesInPlace_data();
    void copyNodeUpdatesInPlace();
    void assignMakesElements();
    void copiesAreDecodedOnce();
    void addFileMerges();
    void movingIntoItselfIsRejected();
    void copyingFromARelativeUsesASnapshot();
    void detachAndAdopt();
};

// TakeRoot moves the parsed tree out of the parser, so the tree outlives the parser that ends
// here.
static std::unique_ptr<TxmlNode> Read(const QByteArray& text) {
    TxmlParser parser;
    parser.LoadFromData(text);
    return parser.TakeRoot();
}

void TestXmlModel::emptyNameMeansSelf() {
    auto root = std::make_unique<TxmlNode>();
    root->Add("a");
    root->Add();
    // For FindNode and OpenNode an empty name means the node itself. The FindNode that takes an
    // index instead matches the nameless child at index 1 and sets index to it.
    QCOMPARE(root->FindNode(""), root.get());
    QCOMPARE(root->OpenNode(""), root.get());
    int index = -1;
    QCOMPARE(root->FindNode(QString(), index), root->GetNodes(1));
    QCOMPARE(index, 1);
    QVERIFY(root->Check());
    QVERIFY(TxmlNode().Check());
}

void TestXmlModel::getNodePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("found");
    // clang-format off
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("separators only") << "\\\\\\" << "" << "";
    QTest::newRow("two parts") << "a\\b" << "a{b}" << "b";
    QTest::newRow("separators skipped") << "\\a\\\\b\\" << "a{b}" << "b";
    // clang-format on
}

void TestXmlModel::getNodePath() {
    QFETCH(QString, path);
    QFETCH(QString, tree);
    QFETCH(QString, found);
    TxmlNode root;
    // GetNode walks the path and adds each element that is missing; first is the last element
    // named.
    TxmlNode* first = root.GetNode(path);
    QCOMPARE(Dump(&root), tree);
    QCOMPARE(first ? first->Name() : QString(), found);
    QCOMPARE(root.GetNode(path), first); // a second walk makes nothing new
    QCOMPARE(Dump(&root), tree);
    if (first) QVERIFY(first->Valid());
}

void TestXmlModel::nameComparison() {
    auto root = Read("<ABC k=\"V\"/><\xC3\x84x k=\"\xC3\x84\"/>");
    // GetNode finds the existing ABC instead of adding abc, so the count stays 2.
    QCOMPARE(root->GetNode("abc"), root->GetNodes(0));
    QCOMPARE(root->FindNode("abc"), root->GetNodes(0));
    QCOMPARE(root->Count(), 2);
    QCOMPARE(root->FindNode(QString::fromUtf8("\xC3\xA4X")), root->GetNodes(1)); // every letter folds
    QCOMPARE(root->GetNodeAttr("abc", "K", "v"), root->GetNodes(0));             // A-Z fold
    // GetNodeAttr folds only A-Z, in the element name and in the value alike. The calls whose
    // escaped letters differ by more than A-Z case give null, and the one differing only in X/x
    // matches.
    QCOMPARE(root->GetNodeAttr(QString::fromUtf8("\xC3\xA4x"), "k", QString::fromUtf8("\xC3\x84")), nullptr);
    QCOMPARE(root->GetNodeAttr(QString::fromUtf8("\xC3\x84x"), "k", QString::fromUtf8("\xC3\xA4")), nullptr);
    QCOMPARE(root->GetNodeAttr(QString::fromUtf8("\xC3\x84X"), "k", QString::fromUtf8("\xC3\x84")),
             root->GetNodes(1));
    // With an empty name FindNodeByAttr takes any element, but it still folds the value only in
    // A-Z, so this finds nothing.
    QCOMPARE(root->FindNodeByAttr("", "k", QString::fromUtf8("\xC3\xA4")), nullptr);
    QVERIFY(root->GetNodes(0)->IsName("abc"));
}

void TestXmlModel::attributeLookupStripsAmpersands_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    // clang-format off
    QTest::newRow("accelerator") << "Open" << "&Open" << true;
    QTest::newRow("double ampersand keeps one") << "Save && Exit" << "&Save && Exit" << true;
    QTest::newRow("single ampersand on both sides") << "Save & Exit" << "Save & Exit" << true;
    QTest::newRow("A-Z fold") << "open" << "OPEN" << true;
    QTest::newRow("different") << "Open" << "Close" << false;
    QTest::newRow("absent reads as empty") << QString() << "" << true;
    // clang-format on
}

void TestXmlModel::attributeLookupStripsAmpersands() {
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    TxmlNode root;
    TxmlNode* item = root.Add("item");
    // A null stored value sets no attribute, so the absent attribute has to read as empty to match
    // the empty asked value.
    if (!stored.isNull()) item->SetAttr("caption", stored);
    // All four lookups must agree on each row: FindNodeByAttr by name and with an empty name,
    // FindNodeByAttr2, and the FindNode that takes name=value conditions.
    QCOMPARE(root.FindNodeByAttr("ITEM", "caption", asked) == item, found);
    QCOMPARE(root.FindNodeByAttr2("item", "caption", asked) == item, found);
    QCOMPARE(root.FindNode("item", QStringList{"caption=" + asked}) == item, found);
    QCOMPARE(root.FindNodeByAttr("", "caption", asked) == item, found);
}

void TestXmlModel::stripAmpersands_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // clang-format off
    QTest::newRow("single") << "&File" << "File";
    QTest::newRow("pair keeps one") << "a&&b" << "a&b";
    // Ampersands pair from the left: the first two give one and the third is dropped on its own,
    // so four give two.
    QTest::newRow("three") << "a&&&b" << "a&b";
    QTest::newRow("four") << "&&&&" << "&&";
    QTest::newRow("at the end") << "x&" << "x";
    // clang-format on
}

void TestXmlModel::stripAmpersands() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TxmlNode::StripAmpersands(in), out);
}

void TestXmlModel::attributesKeepFirstOfAName() {
    TxmlNode node;
    QVERIFY(!node.ValueExists("a"));
    QCOMPARE(node.GetAttr("a"), QString());
    QVERIFY(!node.Attributes());
    // The first SetAttr creates the attribute list. A second name that differs only in A-Z case
    // overwrites that entry instead of adding one.
    node.SetAttr("a", "1");
    node.SetAttr("A", "2");
    QCOMPARE(node.Attributes()->Count(), 1);
    QCOMPARE(node.GetAttr("a"), QStringLiteral("2"));
    QVERIFY(node.ValueExists("A"));

    // A parsed element keeps a repeated name as two entries. GetAttr and SetAttr reach only the
    // first, and AttrText writes both in their order.
    auto root = Read("<a x=\"1\" x=\"2\"/>");
    TxmlNode* a = root->GetNodes(0);
    QCOMPARE(a->GetAttr("x"), QStringLiteral("1"));
    a->SetAttr("x", "3");
    QCOMPARE(a->AttrText(), QStringLiteral("x=\"3\" x=\"2\""));
}

void TestXmlModel::findNodeVariants() {
    auto root = Read("<item n=\"1\"/><other/><ITEM n=\"2\" m=\"x\"/><item n=\"3\"/>");
    QStringList seen;
    int index = -1;
    // Each call searches after index and sets index to the position it found, so starting at -1
    // walks every match; names fold in A-Z, so ITEM is found.
    while (TxmlNode* item = root->FindNode("item", index))
        seen.append(item->GetAttr("n") + u'@' + QString::number(index));
    QCOMPARE(seen, (QStringList{"1@0", "2@2", "3@3"}));
    QCOMPARE(index, 3); // unchanged when nothing more is found

    // Every name=value condition must hold, with values folded in A-Z; an empty list leaves only
    // the name test.
    QCOMPARE(root->FindNode("item", QStringList{"n=2", "m=X"}), root->GetNodes(2));
    QCOMPARE(root->FindNode("item", QStringList{}), root->GetNodes(0));
    QCOMPARE(root->FindNode("item", QStringList{"n=2", "m=y"}), nullptr);

    TxmlNode probe("&Item");
    probe.SetAttr("n", "3");
    // The probe's name loses its ampersand and folds. With an empty attribute name every attribute
    // is compared, so only the child with n=3 and nothing else matches; naming n compares that
    // attribute alone.
    QCOMPARE(root->FindNode(&probe, QString()), root->GetNodes(3));
    QCOMPARE(root->FindNode(&probe, "n"), root->GetNodes(3));
    TxmlNode bare("other");
    QCOMPARE(root->FindNode(&bare, QString()), root->GetNodes(1));
    QCOMPARE(root->Find("other"), root->GetNodes(1));
}

void TestXmlModel::findNodeByAttrRecursiveOrder() {
    auto root = Read(
        "<a><x><n k=\"v\" id=\"deep\"/></x></a><b><n k=\"v\" id=\"second\"/></b><n k=\"v\" id=\"top\"/>");
    // The node's own children first, then each child's subtree in order.
    QCOMPARE(root->FindNodeByAttrRecursive("n", "k", "v")->GetAttr("id"), QStringLiteral("top"));
    // Asked from a, the search goes down through x to reach deep, folding the value V.
    QCOMPARE(root->GetNodes(0)->FindNodeByAttrRecursive("n", "k", "V")->GetAttr("id"),
             QStringLiteral("deep"));
    TxmlNode* n = root->GetNodes(2);
    QCOMPARE(n->FindNodeByAttrRecursive("n", "k", "v"), nullptr); // never tests itself
}

void TestXmlModel::listIsASnapshot() {
    auto root = Read("<a/><b/><A/>");
    // List takes the children named a as they stand now, A included by folding; the child added
    // afterwards is not in it.
    auto list = root->List("a");
    root->Add("a");
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->GetNode(1), root->GetNodes(2));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, list->GetNode(2));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, list->GetNode(-1));
}

void TestXmlModel::listNoticesFreedNodes() {
    auto root = Read("<a/><b/><a/>");
    auto list = root->List("a");
    // Deleting a listed node makes its slot throw ExmlNodeGone while the other slots still
    // resolve; freeing the whole tree does the same to the rest.
    root->Delete(0);
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, list->GetNode(0));
    QCOMPARE(list->GetNode(1), root->GetNodes(1));
    root.reset();
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, list->GetNode(1));
}

void TestXmlModel::navigationAndEditing() {
    TxmlNode root;
    TxmlNode* a = root.Add("a");
    TxmlNode* b = root.Add("b");
    TxmlNode* c = root.AddNode("c");
    // A node from Add reports Valid as false, and one from Insert reports true.
    QVERIFY(!a->Valid());
    QCOMPARE(a->GetNextSibling(), b);
    QCOMPARE(c->GetNextSibling(), nullptr);
    QCOMPARE(a->GetPrevSibling(), nullptr);
    QCOMPARE(c->GetPrevSibling(), b);
    QCOMPARE(root.GetNextSibling(), nullptr);
    TxmlNode* first = root.Insert(0);
    QVERIFY(first->Valid());
    // Insert accepts Count() as its index and appends there.
    QCOMPARE(root.Insert(root.Count())->Index(), 4);
    QCOMPARE(Dump(&root), QStringLiteral("'' a b c ''"));
    root.Move(3, 0);
    QCOMPARE(Dump(&root), QStringLiteral("c '' a b ''"));
    // Delete by name folds A-Z, so B removes b.
    root.Delete("B");
    root.Delete(first);
    // Index 3 equals Count here, so GetNodes gives null.
    root.Delete(root.GetNodes(3)); // not a child: nothing
    QCOMPARE(Dump(&root), QStringLiteral("c a ''"));
    root.GetNodes(2)->Remove();
    root.Delete(0);
    QCOMPARE(Dump(&root), QStringLiteral("a"));
    root.Remove(); // a top node is freed by its owner
    QCOMPARE(root.Count(), 1);
    // OpenNode returns a child it finds by folded name, or else adds one at the end.
    QCOMPARE(root.OpenNode("A"), a);
    QCOMPARE(root.OpenNode("z")->Index(), 1);
    a->Add("child");
    a->SetAttr("k", "v");
    // Clear drops the children but leaves the attributes.
    a->Clear();
    QCOMPARE(a->Count(), 0);
    QCOMPARE(a->GetAttr("k"), QStringLiteral("v"));
    b = root.Add("b");
    // Adding a node that already has a parent moves it, so a leaves root for b.
    b->Add(a);
    QCOMPARE(a->Parent(), b);
    QCOMPARE(Dump(&root), QStringLiteral("z b{a[k=v]}"));
    a->SetParent(&root);
    QCOMPARE(Dump(&root), QStringLiteral("z b a[k=v]"));
}

void TestXmlModel::indexErrors() {
    TxmlNode root;
    root.Add("a");
    // GetNodes one past the end returns null, but a negative index throws. Insert takes 0 to
    // Count, so 2 throws with one child, and Delete and both Move indexes must name an existing
    // child.
    QCOMPARE(root.GetNodes(1), nullptr);
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.GetNodes(-1));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.Delete(1));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.Delete(-1));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.Insert(2));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.Insert(-1));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.Move(0, 1));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, root.Move(1, 0));
    QVERIFY_THROWS_EXCEPTION(EListError, root.Delete(3)); // the one list index error of the program
    // The message carries the bad index in parentheses.
    try {
        root.Delete(7);
    } catch (const ExmlListError& e) {
        QCOMPARE(e.Message(), QStringLiteral("List index out of bounds (7)"));
    }
    QCOMPARE(Dump(&root), QStringLiteral("a"));
}

void TestXmlModel::indexSameName() {
    auto root = Read("<item/><x/><Item/><y/><item/>");
    TxmlNode* third = root->GetNodes(4);
    // Index(true) counts only earlier siblings with the same folded name (item, Item, then this
    // one: 2). Index(false) is the plain position, and a node without a parent gives -1.
    QCOMPARE(third->Index(true), 2);
    QCOMPARE(third->Index(false), 4);
    QCOMPARE(root->Index(), -1);
}

void TestXmlModel::pathFromLoadedFile() {
    auto root = Read("<a><b/></a>");
    // Path joins the names from the top with backslashes, starting at the parser's top node, Root.
    QCOMPARE(root->GetNodes(0)->GetNodes(0)->Path(), QStringLiteral("Root\\a\\b"));
}

void TestXmlModel::valuePreparation() {
    auto root = Read("<a>a &amp; b</a>");
    QCOMPARE(root->GetNodes(0)->Value(), QStringLiteral("a & b"));

    TxmlNode node;
    node.SetValue(" a &amp; b ");
    QCOMPARE(node.Value(), QStringLiteral("a & b")); // stored before preparation: decoded and trimmed
    node.SetValue(" a &amp; b ");
    QCOMPARE(node.Value(), QStringLiteral(" a &amp; b ")); // after: as stored

    TxmlNode withAttr;
    withAttr.SetAttr("k", " &amp; ");
    QCOMPARE(withAttr.GetAttr("k"), QStringLiteral(" &amp; ")); // SetAttr prepares first
}

void TestXmlModel::attrTextAndOutDent() {
    TxmlNode node;
    // With no attributes the text is empty. Values are written quoted with <, " and & escaped, and
    // pairs are joined by a space.
    QCOMPARE(node.AttrText(), QString());
    node.SetAttr("a", "1 < 2");
    node.SetAttr("b", "\"q\" & r");
    QCOMPARE(node.AttrText(), QStringLiteral("a=\"1 &lt; 2\" b=\"&quot;q&quot; &amp; r\""));

    TxmlNode text;
    // Prepare runs first, so SetValue stores the text raw, with its leading line break and
    // indents.
    text.Prepare();
    text.SetValue("\r\n  one\n    two\r  three\r\n");
    // Leading line breaks go, a two-space indent is taken from each line, and \n, \r and \r\n all
    // end as \r\n.
    QCOMPARE(text.OutDentValue(), QStringLiteral("one\r\n  two\r\nthree\r\n"));
    text.SetValue("\r\n\r\n");
    QCOMPARE(text.OutDentValue(), QString());
    // A parsed value is trimmed when prepared, so its first line has no indent and y keeps its two
    // spaces.
    auto root = Read("<a>\n  x\n  y\n</a>");
    QCOMPARE(root->GetNodes(0)->OutDentValue(), QStringLiteral("x\r\n  y\r\n"));
}

void TestXmlModel::writeList_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("tree");
    QTest::newRow("count 2 writes lines 0 to 2") << 2 << "Item=l0 Item=l1 Item=l2";
    QTest::newRow("count 0 writes all") << 0 << "Item=l0 Item=l1 Item=l2 Item=l3 Item=a & b";
    QTest::newRow("count 10 writes all") << 10 << "Item=l0 Item=l1 Item=l2 Item=l3 Item=a & b";
}

void TestXmlModel::writeList() {
    QFETCH(int, count);
    QFETCH(QString, tree);
    TxmlNode node;
    node.Add("old");
    node.WriteList({"l0", "l1", "l2", "l3", "a & b"}, count);
    QCOMPARE(Dump(&node), tree);
    // The lines survive a save and a read unchanged, ampersands included.
    TxmlParser parser;
    // SaveToData writes a head comment that reads back as the first child.
    parser.LoadFromData(node.SaveToData());
    QStringList back;
    parser.Root()->Delete(0); // the head comment
    parser.Root()->ReadList(back);
    QStringList lines;
    node.ReadList(lines);
    QCOMPARE(back, lines);
}

void TestXmlModel::readListAppends() {
    auto root = Read("<Item>1</Item><x>2</x><Item/>");
    QStringList lines{"kept"};
    // ReadList appends each child's value, whatever its name, after the lines already there; an
    // empty element adds an empty line.
    root->ReadList(lines);
    QCOMPARE(lines, (QStringList{"kept", "1", "2", ""}));
    TxmlNode empty;
    empty.WriteList({}, 3);
    QCOMPARE(empty.Count(), 0);
}

void TestXmlModel::merge() {
    auto target = Read("<a n=\"1\"><x/></a><b/>");
    auto source = Read("<a n=\"1\"><y/><x/></a><b/><c/>");
    // Merge with no attribute name: a source child that matches a target child is merged into it
    // and stays in the source. A child without a match moves to the end of the target, so y lands
    // after x and c after b.
    target->Merge(source.get(), QString());
    QCOMPARE(Dump(target.get()), QStringLiteral("a[n=1]{x y} b c"));
    QCOMPARE(Dump(source.get()), QStringLiteral("a[n=1]{x} b")); // matched children stay

    auto none = Read("<p/><q/>");
    TxmlNode empty;
    // Into an empty target every child moves, which leaves the source empty; a null source is
    // accepted without an exception.
    empty.Merge(none.get(), QString());
    QCOMPARE(Dump(&empty), QStringLiteral("p q"));
    QCOMPARE(none->Count(), 0);
    empty.Merge(nullptr, QString());

    auto twice = Read("<a/>");
    auto both = Read("<a><x><p/></x></a><a><x><q/></x><y/></a>");
    // Both source elements named a match the one target a. The first moves x in, and the second
    // then finds that x as its match, so q joins p.
    twice->Merge(both.get(), QString());
    QCOMPARE(Dump(twice.get()), QStringLiteral("a{x{p q} y}"));
}

void TestXmlModel::mergeByAttrName() {
    auto target = Read("<s name=\"one\" v=\"1\"/><s name=\"two\"/>");
    auto source = Read("<s NAME=\"&One\" v=\"other\"><k/></s><s name=\"three\"/>");
    // Matching by name compares only that attribute: its name is folded, and its value loses
    // ampersands and folds in A-Z. The target keeps its own v, the source's k moves in, and three
    // is appended.
    target->Merge(source.get(), "name");
    QCOMPARE(Dump(target.get()), QStringLiteral("s[name=one;v=1]{k} s[name=two] s[name=three]"));
}

void TestXmlModel::mergeMatch_data() {
    QTest::addColumn<QByteArray>("source"); // one element
    QTest::addColumn<QByteArray>("target"); // one element
    QTest::addColumn<QString>("attrName");
    QTest::addColumn<bool>("match");
    // clang-format off
    QTest::newRow("names fold A to Z")             << QByteArray("<Item/>")             << QByteArray("<iTEM/>")             << "" << true;
    QTest::newRow("names lose ampersands")         << QByteArray("<&File/>")            << QByteArray("<File/>")             << "" << true;
    QTest::newRow("other letters keep their case") << QByteArray("<Ärger/>")            << QByteArray("<ärger/>")            << "" << false;
    QTest::newRow("attributes in any order")       << QByteArray("<a x=\"1\" y=\"2\"/>") << QByteArray("<a y=\"2\" x=\"1\"/>") << "" << true;
    QTest::newRow("attribute names fold fully")    << QByteArray("<a Ä=\"1\"/>")         << QByteArray("<a ä=\"1\"/>")         << "" << true;
    QTest::newRow("values fold A to Z")            << QByteArray("<a x=\"Open\"/>")      << QByteArray("<a x=\"oPEN\"/>")      << "" << true;
    QTest::newRow("values lose ampersands")        << QByteArray("<a x=\"&amp;Open\"/>") << QByteArray("<a x=\"Open\"/>")      << "" << true;
    QTest::newRow("values keep other cases")       << QByteArray("<a x=\"Ä\"/>")         << QByteArray("<a x=\"ä\"/>")         << "" << false;
    QTest::newRow("one attribute more")            << QByteArray("<a x=\"1\"/>")         << QByteArray("<a x=\"1\" y=\"2\"/>") << "" << false;
    QTest::newRow("attributes against none")       << QByteArray("<a x=\"1\"/>")         << QByteArray("<a/>")                << "" << false;
    QTest::newRow("neither has attributes")        << QByteArray("<a/>")                << QByteArray("<a/>")                << "" << true;
    QTest::newRow("values decoded and trimmed")    << QByteArray("<a x=\" a&amp;b \"/>") << QByteArray("<a x=\"a&b\"/>")       << "" << true;
    QTest::newRow("by name: others may differ")    << QByteArray("<a n=\"k\" v=\"1\"/>")  << QByteArray("<a N=\"K\" w=\"2\"/>")  << "n" << true;
    QTest::newRow("by name: absent reads empty")   << QByteArray("<a v=\"1\"/>")         << QByteArray("<a n=\"\"/>")          << "n" << true;
    QTest::newRow("by name: values differ")        << QByteArray("<a n=\"k\"/>")         << QByteArray("<a n=\"j\"/>")         << "n" << false;
    // A repeated attribute name counts as often as it stands.
    QTest::newRow("repeated attribute")            << QByteArray("<a x=\"1\" x=\"1\"/>") << QByteArray("<a x=\"1\" y=\"2\"/>") << "" << false;
    // clang-format on
}

// Which elements Merge (and the FindNode that takes a node) takes for the same.
void TestXmlModel::mergeMatch() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(QString, attrName);
    QFETCH(bool, match);
    auto sourceTree = Read(source);
    auto targetTree = Read(target);
    // Matching is checked in both directions. Merge then leaves one element when the two match
    // (the source one merged into the target one) and two when the source one is moved in.
    QCOMPARE(targetTree->FindNode(sourceTree->GetNodes(0), attrName) != nullptr, match);
    QCOMPARE(sourceTree->FindNode(targetTree->GetNodes(0), attrName) != nullptr, match);
    targetTree->Merge(sourceTree.get(), attrName);
    QCOMPARE(targetTree->Count(), match ? 1 : 2);
}

namespace {

// A small random tree: few names and values, so that many elements match.
void Grow(TxmlNode* node, QRandomGenerator& random, int depth) {
    static const char* const names[] = {"a", "A", "&a", "b", "c"};
    static const char* const values[] = {"1", "2", "&1", "x"};
    // At depth 0 bounded(1) gives no children, which ends the recursion; deeper levels get 0 to 4.
    const int children = int(random.bounded(depth > 0 ? 5 : 1));
    for (int i = 0; i < children; ++i) {
        TxmlNode* child = node->Add(QString::fromLatin1(names[random.bounded(5)]));
        const int attributes = int(random.bounded(4)) - 1; // -1: no attribute list
        for (int k = 0; k < attributes; ++k)
            child->SetAttr(QString::fromLatin1(k == 0 ? "n" : "m"),
                           QString::fromLatin1(values[random.bounded(4)]));
        if (attributes == 0) { // an attribute list without attributes
            child->SetAttr("n", "1");
            child->Attributes()->Clear();
        }
        Grow(child, random, depth - 1);
    }
}

// Merge as one lookup per child: each child of the source is matched with the FindNode that takes a node
// against the target as it stands, and merged into its match or moved before the next child is looked at.
void ReferenceMerge(TxmlNode* target, TxmlNode* source, const QString& attrName) {
    int i = 0;
    // i moves on only after a match: a child that moves leaves the source, and the next child
    // slides into slot i.
    while (i < source->Count()) {
        TxmlNode* child = source->GetNodes(i);
        if (TxmlNode* match = target->FindNode(child, attrName)) {
            ReferenceMerge(match, child, attrName);
            ++i;
        } else {
            child->SetParent(target);
        }
    }
}

} // namespace

// Merge finds its matches through an index of the target's children; it gives the tree that a lookup per
// child gives, also where a child moved in earlier is the match of a later one.
void TestXmlModel::mergeMatchesAsOneLookupAtATime() {
    // A fixed seed makes the 300 rounds the same on every run; every third round matches by n.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        TxmlNode target, source;
        Grow(&target, random, 3);
        Grow(&source, random, 3);
        const QString attrName = round % 3 == 0 ? QStringLiteral("n") : QString();
        TxmlNode expectedTarget, expectedSource;
        // Assign copies both trees, so the reference merge starts from the same inputs as Merge.
        expectedTarget.Assign(&target);
        expectedSource.Assign(&source);
        ReferenceMerge(&expectedTarget, &expectedSource, attrName);
        target.Merge(&source, attrName);
        // Both sides are compared as saved text: what moved into the target and what stayed in the
        // source.
        QCOMPARE(target.SaveToData(), expectedTarget.SaveToData());
        QCOMPARE(source.SaveToData(), expectedSource.SaveToData());
    }
}

// Reading a node needs no write access: a const node decodes its values on the first read, as any node.
void TestXmlModel::readersAreConst() {
    auto root = Read("<a x=\"a&amp;b\">v &lt; w<b/></a>");
    const TxmlNode& a = *root->GetNodes(0);
    // Prepared stays false until the first read, and GetAttr on the const node prepares it.
    QVERIFY(!a.Prepared());
    QCOMPARE(a.GetAttr("x"), QStringLiteral("a&b"));
    QVERIFY(a.Prepared());
    QCOMPARE(a.GetValue(), QStringLiteral("v < w"));
    // AttrText encodes the decoded value again.
    QCOMPARE(a.AttrText(), QStringLiteral("x=\"a&amp;b\""));
    const TxmlNode* self = a.FindNode("");
    QCOMPARE(self, &a);
    QCOMPARE(a.FindNode("B"), a.GetNodes(0));
    QCOMPARE(a.GetAttrInt("x"), 0);
}

void TestXmlModel::copyNodeUpdatesInPlace_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("tree");
    // clang-format off
    QTest::newRow("with a Name attribute") << QByteArray("<f Name=\"x\" v=\"1\"><c/></f>") << "f[Name=x;v=1]{c}";
    QTest::newRow("without one") << QByteArray("<f v=\"1\">t</f>") << "f[v=1]=t";
    // clang-format on
}

void TestXmlModel::copyNodeUpdatesInPlace() {
    QFETCH(QByteArray, source);
    QFETCH(QString, tree);
    auto from = Read(source);
    TxmlNode target;
    // In both rows, with or without a Name attribute, copying the same element a second time
    // leaves one f instead of adding another.
    target.CopyNode(from->GetNodes(0), true);
    target.CopyNode(from->GetNodes(0), true);
    QCOMPARE(Dump(&target), tree);
    target.CopyNode(from.get(), false);
    QCOMPARE(Dump(&target), tree);
}

void TestXmlModel::assignMakesElements() {
    auto from = Read("<!--note--><a k=\"v\">t</a>");
    TxmlNode node;
    node.SetAttr("mine", "1");
    node.Add("gone");
    // Assign takes the source's name and children, and gone is dropped. The copied comment becomes
    // a nameless xnText element that holds its text.
    node.Assign(from.get());
    QCOMPARE(node.Name(), QStringLiteral("Root"));
    QCOMPARE(node.GetNodes(0)->NodeType(), xnText);
    QCOMPARE(Dump(&node), QStringLiteral("''=note a[k=v]=t"));
    QCOMPARE(node.GetAttr("mine"), QStringLiteral("1")); // the source has no attribute list
    auto read = Read("<r k=\"a &amp; b\"/>");
    read->GetNodes(0)->Assign(from.get());
    QCOMPARE(read->GetNodes(0)->GetAttr("k"), QStringLiteral("a & b")); // kept, and decoded once

    TxmlNode other;
    // With true, AssignChildren copies the given node itself in as a child.
    other.AssignChildren(from->GetNodes(1), true);
    QCOMPARE(Dump(&other), QStringLiteral("a[k=v]=t"));
}

void TestXmlModel::copiesAreDecodedOnce() {
    // A copy of a node that was never prepared holds decoded text and is not decoded a second time.
    const QByteArray text = "<a k=\"&amp;amp;\">&amp;lt;</a>";
    // The text decodes once to &amp; and &lt;. AssignChildren, CopyNode and Assign must each keep
    // that text and not decode it again.
    for (int kind = 0; kind < 3; ++kind) {
        auto from = Read(text);
        TxmlNode target;
        if (kind == 0)
            target.AssignChildren(from.get(), false);
        else if (kind == 1)
            target.CopyNode(from.get(), false);
        else
            target.Assign(from.get());
        QCOMPARE(target.GetNodes(0)->Value(), QStringLiteral("&lt;"));
        QCOMPARE(target.GetNodes(0)->GetAttr("k"), QStringLiteral("&amp;"));
    }
}

void TestXmlModel::addFileMerges() {
    QTemporaryDir dir;
    const QString path = dir.filePath("more.xml");
    TxmlNode file;
    file.Add("a")->Add("new");
    file.Add("b");
    file.SaveToFile(path);
    auto root = Read("<a><old/></a>");
    // AddFile reads the file and merges it: a matches and gains new, while the head comment and b
    // are appended.
    root->AddFile(path, QString());
    const QString merged = QStringLiteral("a{old new} !--created by Velmara XML package b");
    QCOMPARE(Dump(root.get()), merged);
    // A missing file changes nothing and throws nothing.
    root->AddFile(dir.filePath("missing.xml"), QString());
    QCOMPARE(Dump(root.get()), merged);
}

void TestXmlModel::movingIntoItselfIsRejected() {
    auto root = Read("<a><b><c/></b></a><d/>");
    TxmlNode* a = root->GetNodes(0);
    TxmlNode* b = a->GetNodes(0);
    TxmlNode* c = b->GetNodes(0);
    const QString before = Dump(root.get());
    // ExmlTreeError is thrown for each of these: moving a node under itself or a descendant,
    // adding an ancestor to a descendant, and merging a node with itself or with its ancestor or
    // descendant in either direction.
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, a->SetParent(a));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, a->SetParent(c));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, c->Add(a));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, b->Add(b));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, b->Merge(a, QString()));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, a->Merge(c, QString()));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, a->Merge(a, QString()));
    QCOMPARE(Dump(root.get()), before);
    c->SetParent(root.get()); // up the tree is fine
    // c goes to the end of root, which leaves b empty.
    QCOMPARE(Dump(root.get()), QStringLiteral("a{b} d c"));
}

void TestXmlModel::copyingFromARelativeUsesASnapshot() {
    {
        auto root = Read("<a k=\"1\"><b k=\"2\"><c/></b></a>");
        TxmlNode* a = root->GetNodes(0);
        // a becomes a copy of b as it stood, with its name, attribute and child c, even though b
        // is among the children being replaced.
        a->Assign(a->GetNodes(0)); // from its own child
        QCOMPARE(Dump(root.get()), QStringLiteral("b[k=2]{c}"));
    }
    {
        auto root = Read("<a><b/></a>");
        TxmlNode* a = root->GetNodes(0);
        a->Assign(a);
        QCOMPARE(Dump(root.get()), QStringLiteral("a{b}"));
        // Copying from itself with false copies a's one child once: the snapshot keeps the new
        // copy out of what is copied.
        a->AssignChildren(a, false);
        QCOMPARE(Dump(root.get()), QStringLiteral("a{b b}"));
        // b takes a copy of a as a stood, with both b children, not a copy that contains itself.
        a->GetNodes(0)->AssignChildren(a, true); // a copy of its own parent
        QCOMPARE(Dump(root.get()), QStringLiteral("a{b{a{b b}} b}"));
    }
    {
        auto root = Read("<a><b><c/></b></a>");
        TxmlNode* a = root->GetNodes(0);
        TxmlNode* b = a->GetNodes(0);
        // b gains a copy of a as it was before the call, c included.
        b->CopyNode(a, true);
        QCOMPARE(Dump(root.get()), QStringLiteral("a{b{c a{b{c}}}}"));
        a->CopyNode(a, false);
        QCOMPARE(Dump(root.get()), QStringLiteral("a{b{c a{b{c}}}}"));
        // b becomes a copy of the whole tree from its top, named Root, taken before b changed.
        b->Assign(root.get()); // from an ancestor
        QCOMPARE(Dump(root.get()), QStringLiteral("a{Root{a{b{c a{b{c}}}}}}"));
    }
}

void TestXmlModel::detachAndAdopt() {
    TxmlNode root;
    TxmlNode* a = root.Add("a");
    a->Add("b");
    // Detach hands back ownership of the same node and takes it out of root.
    std::unique_ptr<TxmlNode> taken = a->Detach();
    QCOMPARE(taken.get(), a);
    QCOMPARE(a->Parent(), nullptr);
    QCOMPARE(root.Count(), 0);
    QCOMPARE(root.Add(std::move(taken)), a);
    QCOMPARE(a->Parent(), &root);
    // A node without a parent has nothing to detach from, so Detach gives null.
    QCOMPARE(root.Detach(), nullptr);

    // The top of a node's own tree cannot become its child, and stays with its owner.
    auto top = std::make_unique<TxmlNode>("top");
    TxmlNode* inner = top->Add("inner");
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, inner->Add(std::move(top)));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, top->Add(std::move(top)));
    // The failed Add left top still owning its tree.
    QVERIFY(top);
    QCOMPARE(Dump(top.get()), QStringLiteral("inner"));
    // SetParent on a node without a parent fails with EAssertionFailed.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TxmlNode().SetParent(&root));
}

QTEST_GUILESS_MAIN(TestXmlModel)
#include "tst_xml_model.moc"
