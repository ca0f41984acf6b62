/*
 * Tests the wrapper that presents parsed XML elements through the IXMLNode interface. It covers
 * typed values, finding and creating children by name, index or attribute, moving and swapping
 * elements, the attribute view, file round trips, and what a handle does once its element has been
 * freed. Every test builds a Document from text, which owns the element tree, and works through
 * handles made by WrapXMLNode. GetTxmlNode maps a handle back to its raw element, so a test can
 * check that two handles stand for one element. Data-driven tests pass lambdas through QTest rows
 * as HandleMaker and DocumentStep values, and failures are checked by exception type or, through
 * FailureOf, by message.
 */
#include "foundation/XMLImpl.h"
#include "foundation/xXML.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// A document read from text, as LoadXMLFile makes it, and a handle over its top element.
struct Document {
    // Parses Text, takes ownership of the top element into Top, then wraps it. Root refers to the
    // element Top owns, so freeing Top while keeping Root is exactly the case the "document freed"
    // row exercises.
    explicit Document(const QByteArray& Text) {
        TxmlParser Parser;
        Parser.LoadFromData(Text);
        Top = Parser.TakeRoot();
        Root = WrapXMLNode(Top.get());
    }

    // Declared before Root, so members are destroyed in reverse order: the Root handle goes first
    // and the elements it refers to go after it.
    std::unique_ptr<TxmlNode> Top;
    std::shared_ptr<IXMLNode> Root;
};

// Names of the direct children in index order, read through Count and GetNode. Tests use it to
// check order after swaps, moves and edits.
QStringList ChildNames(const std::shared_ptr<IXMLNode>& Node) {
    QStringList Names;
    for (int i = 0; i < Node->Count(); ++i)
        Names << Node->GetNode(i)->GetName();
    return Names;
}

// Runs Operation and returns the message of the Exception it throws, or the marker "<no failure>"
// when it returns normally. Exceptions of other types are not caught and propagate. Tests compare
// against the marker when only the fact of a failure matters, not the wording.
QString FailureOf(const std::function<void()>& Operation) {
    try {
        Operation();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no failure>");
}

// An IXMLNode that is not ours: the wrapper cannot reach an element through it.
class ForeignNode : public IXMLNode {
public:
    // Each override does nothing and returns an empty or zero value, so any refusal seen in
    // foreignHandleIsRefused comes from the wrapper's own check of the handle's type, not from
    // this class.
    QString GetPath() const override { return {}; }
    std::shared_ptr<IXMLNode> GetNode(int) const override { return {}; }
    std::shared_ptr<IXMLNode> GetNodeByName(const QString&) override { return {}; }
    QString GetName() const override { return {}; }
    void SetName(const QString&) override {}
    QString GetValues(const QString&) const override { return {}; }
    void SetValues(const QString&, const QString&) override {}
    bool GetValueBool(const QString&) const override { return false; }
    void SetValueBool(const QString&, bool) override {}
    int GetValueInt(const QString&) const override { return 0; }
    void SetValueInt(const QString&, int) override {}
    QString GetValue() const override { return {}; }
    void SetValue(const QString&) override {}
    std::shared_ptr<IAttributeList> GetAttr() const override { return {}; }
    std::shared_ptr<IXMLNode> GetParent() const override { return {}; }
    void SetParent(const std::shared_ptr<IXMLNode>&) override {}
    QDateTime GetValueDate(const QString&) const override { return {}; }
    void SetValueDate(const QString&, const QDateTime&) override {}
    int Count() const override { return 0; }
    void Clear() override {}
    std::shared_ptr<IXMLNode> Insert(int) override { return {}; }
    void Delete(int) override {}
    void Delete(const QString&) override {}
    void Remove() override {}
    void Swap(const std::shared_ptr<IXMLNode>&) override {}
    std::shared_ptr<IXMLNode> FindNode(const QString&) const override { return {}; }
    std::shared_ptr<IXMLNode> FindNode(const QString&, int&) const override { return {}; }
    std::shared_ptr<IXMLNode> GetNodeByAttr(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::shared_ptr<IXMLNode> FindNodeByAttr(const QString&, const QString&, const QString&) const override {
        return {};
    }
    std::shared_ptr<IXMLNode> FindNodeByAttrRecursive(const QString&, const QString&,
                                                      const QString&) const override {
        return {};
    }
    void Sort(const QString&, bool) override {}
    uint64_t GetEnumValue(const QString&, const QString&, uint64_t) const override { return 0; }
    void SetEnumValue(const QString&, const QString&, uint64_t) override {}
    uint32_t GetOrdValue(const QString&, const QString&, uint32_t) const override { return 0; }
    void SetOrdValue(const QString&, const QString&, uint32_t) override {}
    std::shared_ptr<IXMLNode> Add() override { return {}; }
    std::shared_ptr<IXMLNode> Add(const QString&) override { return {}; }
    void CopyNode(const std::shared_ptr<IXMLNode>&, bool) override {}
    void AddFile(const QString&, const QString&) override {}
    void SaveToFile(const QString&) override {}
    void LoadFromFile(const QString&) override {}
    bool IsName(const QString&) const override { return false; }
};

} // namespace

using HandleMaker = std::function<std::shared_ptr<IXMLNode>(Document&)>;
using DocumentStep = std::function<void(Document&)>;
// Registering the std::function aliases as metatypes is what lets QTest::addColumn and QFETCH
// carry lambdas as row data.
Q_DECLARE_METATYPE(HandleMaker)
Q_DECLARE_METATYPE(DocumentStep)

class TestXMLImpl : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs each slot ending in _data with the slot of the same name without it and runs
    // that slot once per row the _data slot adds.
    void booleanValues_data();
    void booleanValues();
    void integerValues_data();
    void integerValues();
    void handlesOverNoElementAreEmpty_data();
    void handlesOverNoElementAreEmpty();
    void handlesNoticeTheirElementIsGone_data();
    void handlesNoticeTheirElementIsGone();
    void getNodeByNameWalksAndCreatesOnce();
    void twoHandlesShowOneElement();
    void parentAndPath();
    void findNode();
    void findNodeWithIndexVisitsEveryMatch();
    void getNodeByAttrFindsWhatItMade();
    void findNodeByAttr();
    void swap_data();
    void swap();
    void swapRefused();
    void setParent();
    void editChildren();
    void removeRefusesTopElement();
    void attributeView();
    void attributeViewIndexOutOfRange();
    void rebindingReachesAttributeView();
    void notImplementedOperations();
    void typedValuesPassThrough();
    void copyNodeMergesByName();
    void filesRoundTrip();
    void foreignHandleIsRefused();
};

// Rows map a stored attribute text to what GetValueBool reads. "1" and "true" in any letter case
// read true. Everything else reads false, including "yes", "-1" and an attribute that was never
// written.
void TestXMLImpl::booleanValues_data() {
    QTest::addColumn<QString>("text"); // null: absent
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("absent") << QString() << false;
}

// The second half is the same for every row: it checks the written form of SetValueBool, which is
// capitalised as "True" and "False".
void TestXMLImpl::booleanValues() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    Document D("<a />");
    const auto A = D.Root->GetNode(0);
    // A null string skips the write, so the attribute stays absent. This is a different case from
    // an empty value.
    if (!text.isNull()) A->SetValues(QStringLiteral("b"), text);
    QCOMPARE(A->GetValueBool(QStringLiteral("b")), expected);

    // Uses a separate attribute "w" so the row's attribute "b" is left as the row set it.
    A->SetValueBool(QStringLiteral("w"), true);
    QCOMPARE(A->GetValues(QStringLiteral("w")), QStringLiteral("True"));
    A->SetValueBool(QStringLiteral("w"), false);
    QCOMPARE(A->GetValues(QStringLiteral("w")), QStringLiteral("False"));
}

// GetValueInt takes only a whole decimal text. A partial number such as "12x" reads 0, not 12, and
// an absent attribute also reads 0.
void TestXMLImpl::integerValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("trailing letters") << "12x" << 0;
    QTest::newRow("absent") << QString() << 0;
}

// Writes the row's text unless it is null, then reads it back as an integer. SetValueInt(-5) must
// store the plain decimal text "-5".
void TestXMLImpl::integerValues() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    Document D("<a />");
    const auto A = D.Root->GetNode(0);
    if (!text.isNull()) A->SetValues(QStringLiteral("i"), text);
    QCOMPARE(A->GetValueInt(QStringLiteral("i")), expected);

    A->SetValueInt(QStringLiteral("w"), -5);
    QCOMPARE(A->GetValues(QStringLiteral("w")), QStringLiteral("-5"));
}

// Each row asks for an element that does not exist, and the test expects an empty shared_ptr
// rather than a handle over nothing. The document has two children, so GetNode(2) is one past the
// end. The C++ literal "\\\\" is two backslashes, both separators, which leaves no name to walk.
void TestXMLImpl::handlesOverNoElementAreEmpty_data() {
    QTest::addColumn<HandleMaker>("make");
    // clang-format off
    QTest::newRow("GetNode past the end")             << HandleMaker([](Document& D) { return D.Root->GetNode(2); });
    QTest::newRow("GetNodeByName of an empty path")   << HandleMaker([](Document& D) { return D.Root->GetNodeByName(QString()); });
    QTest::newRow("GetNodeByName of separators only") << HandleMaker([](Document& D) { return D.Root->GetNodeByName("\\\\"); });
    QTest::newRow("GetParent of the top element")     << HandleMaker([](Document& D) { return D.Root->GetParent(); });
    QTest::newRow("FindNode of a missing name")       << HandleMaker([](Document& D) { return D.Root->FindNode("c"); });
    QTest::newRow("WrapXMLNode of no element")        << HandleMaker([](Document&) { return WrapXMLNode(nullptr); });
    // clang-format on
}

// Count staying 2 shows that no lookup, not even GetNodeByName, which creates elements on other
// paths, made a child. GetTxmlNode of an empty handle gives nullptr instead of raising.
void TestXMLImpl::handlesOverNoElementAreEmpty() {
    QFETCH(HandleMaker, make);
    Document D("<a /><b />");
    const std::shared_ptr<IXMLNode> Handle = make(D);
    QVERIFY(!Handle);
    QCOMPARE(GetTxmlNode(Handle), nullptr);
    QCOMPARE(D.Root->Count(), 2);
}

// Each row frees element a, and its child b with it, in a different way: through another handle,
// through the parent's Delete or Clear, by reading new text into the same top element, or by
// freeing the whole tree.
void TestXMLImpl::handlesNoticeTheirElementIsGone_data() {
    QTest::addColumn<DocumentStep>("takeAway"); // frees the element a (and with it b)
    // clang-format off
    QTest::newRow("Remove through another handle") << DocumentStep([](Document& D) { D.Root->FindNode("a")->Remove(); });
    QTest::newRow("Delete by the parent")          << DocumentStep([](Document& D) { D.Root->Delete(0); });
    QTest::newRow("parent cleared")                << DocumentStep([](Document& D) { D.Root->Clear(); });
    // A parser built over the existing top element reads new text into it. The test expects the
    // old a to be gone, even though Top and Root still exist.
    QTest::newRow("document read anew")            << DocumentStep([](Document& D) { TxmlParser(D.Top.get()).LoadFromData("<a/>"); });
    // Frees the whole tree while D.Root and the handles from the test remain alive.
    QTest::newRow("document freed")                << DocumentStep([](Document& D) { D.Top.reset(); });
    // clang-format on
}

// A handle kept past its element raises a clear error on every use, its attribute view too, and never
// reaches freed memory (the sanitizers of the test build watch for that).
void TestXMLImpl::handlesNoticeTheirElementIsGone() {
    QFETCH(DocumentStep, takeAway);
    Document D("<a v=\"1\"><b /></a>");
    const auto A = D.Root->GetNode(0);
    // The attribute view is taken before the element goes, to show that the view checks for its
    // element as the handle does.
    const auto Attributes = A->GetAttr();
    // B is never touched by any row, but its element dies with a, so it must notice as well.
    const auto B = A->GetNode(0);
    takeAway(D);
    // The exact message is pinned once here. The checks below match on the exception type
    // ExmlNodeGone only.
    QCOMPARE(FailureOf([&] { A->GetName(); }), QStringLiteral("The element no longer exists"));
    // Both handles go through each kind of use: read, write, adding a child, going to the parent,
    // removing, and mapping back to the raw element. Each must raise ExmlNodeGone.
    for (const auto& Handle : {A, B}) {
        QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Handle->GetValue());
        QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Handle->SetValues("v", "2"));
        QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Handle->Add("c"));
        QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Handle->GetParent());
        QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Handle->Remove());
        QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, GetTxmlNode(Handle));
    }
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Attributes->GetValue("v"));
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, Attributes->Count());
    // In the "document freed" row Top is null and there is no live target to copy into, so the
    // CopyNode check only runs in the other rows. D.Root itself is never null here.
    if (D.Root && D.Top) QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, D.Root->CopyNode(A, true));
}

// Document("") gives a top element with no children, whose path name is "Root". GetNodeByName
// creates a, then b. A second lookup with different letter case finds the same element, so Count
// stays 1. A negative index to GetNode raises ExmlListError, whereas an index past the end returns
// an empty handle.
void TestXMLImpl::getNodeByNameWalksAndCreatesOnce() {
    Document D("");
    const auto B = D.Root->GetNodeByName(QStringLiteral("a\\b"));
    QCOMPARE(B->GetPath(), QStringLiteral("Root\\a\\b"));
    const auto Again = D.Root->GetNodeByName(QStringLiteral("A\\B"));
    QCOMPARE(GetTxmlNode(Again), GetTxmlNode(B));
    QCOMPARE(D.Root->Count(), 1);
    QVERIFY_THROWS_EXCEPTION(ExmlListError, D.Root->GetNode(-1));
}

// Each GetNode call makes a new handle object, so the pointers differ, yet both handles stand for
// one element and a change through one is seen through the other. The text given to SetValue is
// read back by GetValue with the entity decoded, so "a &amp; b" comes back as "a & b".
void TestXMLImpl::twoHandlesShowOneElement() {
    Document D("<a />");
    const auto First = D.Root->GetNode(0);
    const auto Second = D.Root->GetNode(0);
    QVERIFY(First != Second);
    QCOMPARE(GetTxmlNode(First), GetTxmlNode(Second));
    First->SetName(QStringLiteral("renamed"));
    QCOMPARE(Second->GetName(), QStringLiteral("renamed"));
    First->SetValue(QStringLiteral("a &amp; b"));
    QCOMPARE(Second->GetValue(), QStringLiteral("a & b"));
}

// Two GetParent steps from b reach the top element, and the top element's parent is empty. IsName
// compares names without regard to letter case.
void TestXMLImpl::parentAndPath() {
    Document D("<a><b /></a>");
    const auto B = D.Root->FindNode(QStringLiteral("a"))->FindNode(QStringLiteral("b"));
    QCOMPARE(B->GetPath(), QStringLiteral("Root\\a\\b"));
    QCOMPARE(B->GetParent()->GetName(), QStringLiteral("a"));
    QCOMPARE(GetTxmlNode(B->GetParent()->GetParent()), D.Top.get());
    QVERIFY(!D.Root->GetParent());
    QVERIFY(B->IsName(QStringLiteral("B")));
    QVERIFY(!B->IsName(QStringLiteral("a")));
}

// An empty name returns the node itself, here the top element. Matching ignores case, and the
// element found keeps its own spelling "Item".
void TestXMLImpl::findNode() {
    Document D("<Item /><other />");
    QCOMPARE(GetTxmlNode(D.Root->FindNode(QString())), D.Top.get());
    QCOMPARE(D.Root->FindNode(QStringLiteral("item"))->GetName(), QStringLiteral("Item"));
    QVERIFY(!D.Root->FindNode(QStringLiteral("none")));
}

// Index is a cursor. It starts at -1, each call searches the children after it, and each call
// stores the position of the match it finds. The children are item(0), other(1), ITEM(2) and
// item(3), so the matches are at 0, 2 and 3. The loop ends on an empty handle.
void TestXMLImpl::findNodeWithIndexVisitsEveryMatch() {
    Document D("<item n=\"0\" /><other /><ITEM n=\"1\" /><item n=\"2\" />");
    QStringList Seen;
    int Index = -1;
    QList<int> Positions;
    while (const auto Found = D.Root->FindNode(QStringLiteral("item"), Index)) {
        Seen << Found->GetValues(QStringLiteral("n"));
        Positions << Index;
    }
    QCOMPARE(Seen, QStringList({"0", "1", "2"}));
    QCOMPARE(Positions, QList<int>({0, 2, 3}));
    // The final, failing call leaves Index at the last match instead of resetting it.
    QCOMPARE(Index, 3);
}

// The attribute value is compared without regard to case, so "DB1" finds db1 and adds nothing. An
// unknown value appends a new element with that name and attribute. Asking again for the same
// value returns that element instead of adding a second one.
void TestXMLImpl::getNodeByAttrFindsWhatItMade() {
    Document D("<server name=\"db1\" />");
    const auto Existing =
        D.Root->GetNodeByAttr(QStringLiteral("server"), QStringLiteral("name"), QStringLiteral("DB1"));
    QCOMPARE(GetTxmlNode(Existing), GetTxmlNode(D.Root->GetNode(0)));
    QCOMPARE(D.Root->Count(), 1);

    const auto Made =
        D.Root->GetNodeByAttr(QStringLiteral("server"), QStringLiteral("name"), QStringLiteral("db2"));
    QCOMPARE(D.Root->Count(), 2);
    QCOMPARE(Made->GetName(), QStringLiteral("server"));
    QCOMPARE(Made->GetValues(QStringLiteral("name")), QStringLiteral("db2"));
    const auto Again =
        D.Root->GetNodeByAttr(QStringLiteral("server"), QStringLiteral("name"), QStringLiteral("db2"));
    QCOMPARE(GetTxmlNode(Again), GetTxmlNode(Made));
    QCOMPARE(D.Root->Count(), 2);
}

// FindNodeByAttr looks only at the direct children of menu. The test expects "&Open" to match the
// stored caption "Open". The second item sits inside sub, so only the recursive search finds it,
// here given as "save & exit" against "Save & Exit". Its parent confirms which element was found.
void TestXMLImpl::findNodeByAttr() {
    Document D("<menu><item caption=\"Open\" /><sub><item caption=\"Save &amp; Exit\" /></sub></menu>");
    const auto Menu = D.Root->GetNode(0);
    QVERIFY(Menu->FindNodeByAttr(QStringLiteral("item"), QStringLiteral("caption"), QStringLiteral("&Open")));
    QVERIFY(!Menu->FindNodeByAttr(QStringLiteral("item"), QStringLiteral("caption"),
                                  QStringLiteral("Save & Exit")));
    const auto Deep = Menu->FindNodeByAttrRecursive(QStringLiteral("item"), QStringLiteral("caption"),
                                                    QStringLiteral("save & exit"));
    QVERIFY(Deep);
    QCOMPARE(Deep->GetParent()->GetName(), QStringLiteral("sub"));
    QVERIFY(!Menu->FindNodeByAttrRecursive(QStringLiteral("item"), QStringLiteral("caption"),
                                           QStringLiteral("x")));
}

// Three children a, b and c. A swap exchanges two positions, so the result is the same whichever
// element calls it, and a swap with itself leaves the order as it was.
void TestXMLImpl::swap_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first and last") << 0 << 2 << QStringList({"c", "b", "a"});
    QTest::newRow("last and first") << 2 << 0 << QStringList({"c", "b", "a"});
    QTest::newRow("neighbours") << 1 << 2 << QStringList({"a", "c", "b"});
    QTest::newRow("itself") << 1 << 1 << QStringList({"a", "b", "c"});
}

// Element a carries an attribute and a child. After any swap both are still on a, so whole
// elements change places, not just their names.
void TestXMLImpl::swap() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QStringList, order);
    Document D("<a v=\"1\"><x /></a><b /><c />");
    D.Root->GetNode(first)->Swap(D.Root->GetNode(second));
    QCOMPARE(ChildNames(D.Root), order);
    const auto A = D.Root->FindNode(QStringLiteral("a"));
    QCOMPARE(A->GetValues(QStringLiteral("v")), QStringLiteral("1"));
    QCOMPARE(A->Count(), 1);
}

// Three refused cases: a node with its own child, a node with null, and the top element with one
// of its children. Each raises ExmlListError and leaves the order and a's child as they were.
void TestXMLImpl::swapRefused() {
    Document D("<a><x /></a><b />");
    const auto A = D.Root->GetNode(0);
    QVERIFY_THROWS_EXCEPTION(ExmlListError, A->Swap(A->GetNode(0)));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, A->Swap(nullptr));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, D.Root->Swap(A));
    QCOMPARE(ChildNames(D.Root), QStringList({"a", "b"}));
    QCOMPARE(A->Count(), 1);
}

// SetParent moves an element to the end of the new parent's children and removes it from the old
// parent. A null parent fails. Making a the child of its own child would form a cycle and raises
// ExmlTreeError. The top-level order stays a, b afterwards.
void TestXMLImpl::setParent() {
    Document D("<a><x /><y /></a><b><z /></b>");
    const auto A = D.Root->GetNode(0);
    const auto B = D.Root->GetNode(1);
    A->GetNode(0)->SetParent(B);
    QCOMPARE(ChildNames(A), QStringList({"y"}));
    QCOMPARE(ChildNames(B), QStringList({"z", "x"}));
    B->GetNode(0)->SetParent(B); // already its parent: stays where it is
    QCOMPARE(ChildNames(B), QStringList({"z", "x"}));

    QVERIFY(FailureOf([&] { A->SetParent(nullptr); }) != QLatin1String("<no failure>"));
    QVERIFY_THROWS_EXCEPTION(ExmlTreeError, A->SetParent(A->GetNode(0)));
    QCOMPARE(ChildNames(D.Root), QStringList({"a", "b"}));
}

// Add(name) appends, Insert(0) puts an element first, and Add() appends one with an empty name.
// Insert(5) with three children raises. Delete by name ignores case, and a missing name is ignored
// without error. Delete by an index out of range raises. Remove detaches an element from its
// parent. Clear drops children but keeps the element's own attributes.
void TestXMLImpl::editChildren() {
    Document D("<a />");
    const auto A = D.Root->GetNode(0);
    A->Add(QStringLiteral("second"));
    A->Insert(0)->SetName(QStringLiteral("first"));
    QCOMPARE(A->Add()->GetName(), QString());
    QCOMPARE(ChildNames(A), QStringList({"first", "second", ""}));
    QVERIFY_THROWS_EXCEPTION(ExmlListError, A->Insert(5));
    A->Delete(QStringLiteral("SECOND"));
    A->Delete(QStringLiteral("absent"));
    QCOMPARE(ChildNames(A), QStringList({"first", ""}));
    A->Delete(1);
    QVERIFY_THROWS_EXCEPTION(ExmlListError, A->Delete(1));
    A->GetNode(0)->Remove();
    QCOMPARE(A->Count(), 0);
    A->SetValues(QStringLiteral("v"), QStringLiteral("1"));
    A->Add(QStringLiteral("c"));
    A->Clear();
    QCOMPARE(A->Count(), 0);
    QCOMPARE(A->GetValues(QStringLiteral("v")), QStringLiteral("1"));
}

// The top element has no parent to be removed from, so Remove raises and its children stay.
void TestXMLImpl::removeRefusesTopElement() {
    Document D("<a />");
    QVERIFY(FailureOf([&] { D.Root->Remove(); }) != QLatin1String("<no failure>"));
    QCOMPARE(D.Root->Count(), 1);
}

// GetAttr returns the same view object each time, since the two shared_ptrs compare equal. Setting
// "A" after "a" replaces the value rather than adding an entry, so names ignore case and Count
// stays 1. A missing name reads as an empty string.
void TestXMLImpl::attributeView() {
    Document D("<a /><b x=\"1 &lt; 2\" y=\"q&quot;\" />");
    const auto A = D.Root->GetNode(0);
    const auto View = A->GetAttr();
    QCOMPARE(View, A->GetAttr());
    QCOMPARE(View->Count(), 0);
    QCOMPARE(View->GetText(), QString());
    View->SetValue(QStringLiteral("a"), QStringLiteral("1"));
    QCOMPARE(View->Count(), 1);
    QCOMPARE(View->GetItem(0), QStringLiteral("a=1"));
    View->SetValue(QStringLiteral("A"), QStringLiteral("2"));
    QCOMPARE(View->Count(), 1);
    QCOMPARE(View->GetValue(QStringLiteral("a")), QStringLiteral("2"));
    QCOMPARE(View->GetValue(QStringLiteral("none")), QString());

    const auto B = D.Root->GetNode(1)->GetAttr();
    QCOMPARE(B->GetName(1), QStringLiteral("y"));
    // GetItem gives "name=value" with the value decoded ("&lt;" becomes "<"). GetText returns the
    // attribute list as written in XML, quoted and still escaped.
    QCOMPARE(B->GetItem(0), QStringLiteral("x=1 < 2"));
    QCOMPARE(B->GetText(), QStringLiteral("x=\"1 &lt; 2\" y=\"q&quot;\""));
}

// Both on a view with one attribute and on an empty one, -1 and Count are each out of range for
// GetItem and GetName and raise ExmlListError.
void TestXMLImpl::attributeViewIndexOutOfRange() {
    Document D("<a x=\"1\" /><b />");
    for (int i : {0, 1}) {
        const auto View = D.Root->GetNode(i)->GetAttr();
        for (int Index : {-1, View->Count()}) {
            QVERIFY_THROWS_EXCEPTION(ExmlListError, View->GetItem(Index));
            QVERIFY_THROWS_EXCEPTION(ExmlListError, View->GetName(Index));
        }
    }
}

// A handle also implements IXMLNodeAccess. Set_TXMLNode points the same handle at another element,
// and the attribute view taken earlier follows the handle, so it now reads b's value. Binding to
// null fails and leaves the handle on b.
void TestXMLImpl::rebindingReachesAttributeView() {
    Document D("<a v=\"from a\" /><b v=\"from b\" />");
    const auto Handle = D.Root->GetNode(0);
    const auto View = Handle->GetAttr();
    QCOMPARE(Handle->GetValues(QStringLiteral("v")), QStringLiteral("from a"));
    auto* Access = dynamic_cast<IXMLNodeAccess*>(Handle.get());
    QVERIFY(Access);
    Access->Set_TXMLNode(D.Root->GetNode(1));
    QCOMPARE(Access->Get_TXMLNode(), GetTxmlNode(D.Root->GetNode(1)));
    QCOMPARE(Handle->GetValues(QStringLiteral("v")), QStringLiteral("from b"));
    QCOMPARE(View->GetValue(QStringLiteral("v")), QStringLiteral("from b"));
    QVERIFY(FailureOf([&] { Access->Set_TXMLNode(nullptr); }) != QLatin1String("<no failure>"));
    QCOMPARE(Handle->GetName(), QStringLiteral("b"));
}

// Sort and the attribute view's SetText raise with messages that differ only in letter case.
// Neither changes anything: the order stays b, a and the top element has no attributes.
void TestXMLImpl::notImplementedOperations() {
    Document D("<b /><a />");
    QCOMPARE(FailureOf([&] { D.Root->Sort(QStringLiteral("name"), false); }),
             QStringLiteral("not implemented"));
    QCOMPARE(FailureOf([&] { D.Root->GetAttr()->SetText(QStringLiteral("a=1")); }),
             QStringLiteral("Not implemented"));
    QCOMPARE(ChildNames(D.Root), QStringList({"b", "a"}));
    QCOMPARE(D.Root->GetAttr()->Count(), 0);
}

// SetEnumValue stores the names of the set bits in brackets: 0b101 over "a,b,c" sets bits 0 and 2,
// giving "[a,c]". The ordinal names are split on both "," and ";", so index 2 is "blue". The
// defaults 0 and 9 are not used because the values exist. The date is checked in its stored text
// form, and on reading back only the time of day is compared.
void TestXMLImpl::typedValuesPassThrough() {
    Document D("<a />");
    const auto A = D.Root->GetNode(0);
    A->SetEnumValue(QStringLiteral("set"), QStringLiteral("a,b,c"), 0b101);
    QCOMPARE(A->GetValues(QStringLiteral("set")), QStringLiteral("[a,c]"));
    QCOMPARE(A->GetEnumValue(QStringLiteral("set"), QStringLiteral("a,b,c"), 0), uint64_t(0b101));
    A->SetOrdValue(QStringLiteral("one"), QStringLiteral("red,green;blue"), 2);
    QCOMPARE(A->GetValues(QStringLiteral("one")), QStringLiteral("blue"));
    QCOMPARE(A->GetOrdValue(QStringLiteral("one"), QStringLiteral("red,green;blue"), 9), 2u);
    const QDateTime When(QDate(2010, 1, 20), QTime(14, 5, 9));
    A->SetValueDate(QStringLiteral("d"), When);
    QCOMPARE(A->GetValues(QStringLiteral("d")), QStringLiteral("012010 14:05:09"));
    QCOMPARE(A->GetValueDate(QStringLiteral("d")).time(), When.time());
}

// Copying the same source twice with true leaves one item, with v=1 and one child sub, so the
// second round merges into the first copy instead of adding another. Copying again with false into
// that copy still leaves one child. A null source fails.
void TestXMLImpl::copyNodeMergesByName() {
    Document Source("<item Name=\"x\" v=\"1\"><sub /></item>");
    Document Target("");
    for (int Round = 0; Round < 2; ++Round)
        Target.Root->CopyNode(Source.Root->GetNode(0), true);
    QCOMPARE(Target.Root->Count(), 1);
    QCOMPARE(Target.Root->GetNode(0)->GetValues(QStringLiteral("v")), QStringLiteral("1"));
    QCOMPARE(Target.Root->GetNode(0)->Count(), 1);
    Target.Root->GetNode(0)->CopyNode(Source.Root->GetNode(0), false);
    QCOMPARE(Target.Root->GetNode(0)->Count(), 1);
    QVERIFY(FailureOf([&] { Target.Root->CopyNode(nullptr, true); }) != QLatin1String("<no failure>"));
}

// The document is saved inside a block, so it is freed before loading. LoadFromFile replaces the
// current children, so "old" is gone. The saved file holds more than a, and filter keeps just that
// name. Loading a missing file raises nothing and leaves the content in place, so a is still
// found.
void TestXMLImpl::filesRoundTrip() {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("doc.xml"));
    {
        Document D("<a v=\"1\"><b>text</b></a>");
        D.Root->SaveToFile(Path);
    }
    Document Loaded("<old />");
    Loaded.Root->LoadFromFile(Path);
    QCOMPARE(ChildNames(Loaded.Root).filter(QStringLiteral("a")), QStringList({"a"}));
    QCOMPARE(Loaded.Root->FindNode(QStringLiteral("a"))->GetValues(QStringLiteral("v")), QStringLiteral("1"));
    QCOMPARE(Loaded.Root->GetNodeByName(QStringLiteral("a\\b"))->GetValue(), QStringLiteral("text"));
    QVERIFY(!Loaded.Root->FindNode(QStringLiteral("old")));

    Loaded.Root->LoadFromFile(Dir.filePath(QStringLiteral("missing.xml")));
    QVERIFY(Loaded.Root->FindNode(QStringLiteral("a")));

    Document Merged("<a v=\"2\" />");
    // The match attribute is "v". The file's a has v=1 and the existing a has v=2, so they do not
    // match and are not merged.
    Merged.Root->AddFile(Path, QStringLiteral("v"));
    QCOMPARE(Merged.Root->Count(), 3); // the writer's comment, the unmatched a v=1, and a v=2
}

// GetTxmlNode and SetParent both refuse an IXMLNode they did not make, instead of treating it as
// their own. The tree stays unchanged.
void TestXMLImpl::foreignHandleIsRefused() {
    Document D("<a />");
    const auto Foreign = std::make_shared<ForeignNode>();
    QVERIFY(FailureOf([&] { GetTxmlNode(Foreign); }) != QLatin1String("<no failure>"));
    QVERIFY(FailureOf([&] { D.Root->GetNode(0)->SetParent(Foreign); }) != QLatin1String("<no failure>"));
    QCOMPARE(D.Root->Count(), 1);
}

// QtTest main without a GUI application object.
QTEST_GUILESS_MAIN(TestXMLImpl)
#include "tst_xmlimpl.moc"
