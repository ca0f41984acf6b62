#include "foundation/xXML.h"

#include "foundation/TextKit.h"
#include "foundation/xFileUtil.h"

#include <QHash>
#include <algorithm>
#include <utility>

using TextKit::SameText;

namespace {

// The form under which two texts are equal when they are equal ampersands stripped and ASCII-folded.
QString StrippedKey(const QString& S) {
    return TextKit::FoldAscii(TxmlNode::StripAmpersands(S));
}

bool SameStripped(const QString& A, const QString& B) {
    return SameTextAnsi(TxmlNode::StripAmpersands(A), TxmlNode::StripAmpersands(B));
}

// Every "name=value" line must match the node's attribute (ampersands stripped, ASCII-folded).
bool MatchAttributes(const TxmlNode* Node, const QStringList& Lines) {
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!SameStripped(Node->GetAttr(name), value)) return false;
    }
    return true;
}

// Appends a part to a key so that no two different lists of parts give the same key.
void AppendKeyPart(QString& Key, const QString& Part) {
    Key += QString::number(Part.size());
    Key += u':';
    Key += Part;
}

} // namespace

// --- Errors

ExmlListError::ExmlListError(int index)
    : EListError(QStringLiteral("List index out of bounds (%1)").arg(index)) {}

ExmlNodeGone::ExmlNodeGone() : Exception(QStringLiteral("The element no longer exists")) {}

// --- TxmlNodeRef

TxmlNodeRef::TxmlNodeRef(TxmlNode* Node) : FNode(Node) {
    if (Node) FLife = Node->LifeToken();
}

TxmlNode* TxmlNodeRef::Get() const {
    return FLife.expired() ? nullptr : FNode;
}

TxmlNode* TxmlNodeRef::Require() const {
    if (FNode && FLife.expired()) throw ExmlNodeGone();
    return FNode;
}

// --- TStrAttrHash

void TStrAttrHash::Add(const QString& AKey, const QString& AValue) {
    FList.push_back({AKey, AValue});
}

void TStrAttrHash::Put(const QString& AKey, const QString& AValue) {
    const int i = IndexOf(AKey);
    if (i >= 0)
        FList[i].Value = AValue;
    else
        Add(AKey, AValue);
}

QString TStrAttrHash::Get(const QString& AKey) const {
    const int i = IndexOf(AKey);
    return i >= 0 ? FList[i].Value : QString();
}

int TStrAttrHash::IndexOf(const QString& AKey) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(FList[i].Name, AKey)) return i;
    return -1;
}

const TAttrRec& TStrAttrHash::GetItem(int Index) const {
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
    return FList[Index];
}

TAttrRec& TStrAttrHash::GetItem(int Index) {
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
    return FList[Index];
}

// --- TxmlNodeList

TxmlNodeList::TxmlNodeList(const TxmlNode* AParent, const QString& AName) {
    for (int i = 0; i < AParent->Count(); ++i) {
        TxmlNode* child = AParent->GetNodes(i);
        if (SameText(child->Name(), AName)) FList.emplace_back(child);
    }
}

TxmlNode* TxmlNodeList::GetNode(int Index) const {
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
    return FList[Index].Require();
}

// --- TxmlNode: life and structure

TxmlNode::TxmlNode() = default;

TxmlNode::TxmlNode(const QString& Name) : FName(Name) {}

TxmlNode::TxmlNode(TxmlNode* Parent, bool Valid) : FParent(Parent), FValid(Valid) {}

std::weak_ptr<const void> TxmlNode::LifeToken() const {
    if (!FLife) FLife = std::make_shared<const int>(0);
    return FLife;
}

TxmlNode::~TxmlNode() {
    // Frees the subtree without recursion, so a tree of any depth can go.
    std::vector<std::unique_ptr<TxmlNode>> pending = std::move(FNodes);
    FNodes.clear();
    while (!pending.empty()) {
        std::unique_ptr<TxmlNode> node = std::move(pending.back());
        pending.pop_back();
        node->FParent = nullptr;
        for (auto& child : node->FNodes)
            pending.push_back(std::move(child));
        node->FNodes.clear();
    }
}

TxmlNode* TxmlNode::AppendNew(bool Valid) {
    FNodes.push_back(std::unique_ptr<TxmlNode>(new TxmlNode(this, Valid)));
    return FNodes.back().get();
}

int TxmlNode::ChildIndex(const TxmlNode* Child) const {
    for (int i = 0; i < Count(); ++i)
        if (FNodes[i].get() == Child) return i;
    return -1;
}

bool TxmlNode::IsSelfOrAncestorOf(const TxmlNode* Node) const {
    for (const TxmlNode* n = Node; n; n = n->FParent)
        if (n == this) return true;
    return false;
}

bool TxmlNode::IsRelative(const TxmlNode* Node) const {
    return IsSelfOrAncestorOf(Node) || Node->IsSelfOrAncestorOf(this);
}

std::unique_ptr<TxmlNode> TxmlNode::TakeChild(int Index) {
    std::unique_ptr<TxmlNode> child = std::move(FNodes[Index]);
    FNodes.erase(FNodes.begin() + Index);
    child->FParent = nullptr;
    return child;
}

void TxmlNode::Clear() {
    std::vector<std::unique_ptr<TxmlNode>> old = std::move(FNodes);
    FNodes.clear();
    for (auto& child : old)
        child->FParent = nullptr;
}

TxmlNode* TxmlNode::GetNodes(int Index) const {
    if (Index < 0) throw ExmlListError(Index);
    return Index < Count() ? FNodes[Index].get() : nullptr;
}

TxmlNode* TxmlNode::Add() {
    return AppendNew(true);
}

TxmlNode* TxmlNode::Add(const QString& Name) {
    TxmlNode* node = AppendNew(false);
    node->FName = Name;
    return node;
}

TxmlNode* TxmlNode::Add(TxmlNode* n) {
    if (n) n->SetParent(this);
    return n;
}

TxmlNode* TxmlNode::Add(std::unique_ptr<TxmlNode>&& n) {
    if (!n) return nullptr;
    Assert(!n->FParent, QStringLiteral("Node already has a parent"), "xXML");
    if (n->IsSelfOrAncestorOf(this)) throw ExmlTreeError(QStringLiteral("Can not move a node under itself"));
    n->FParent = this;
    FNodes.push_back(std::move(n));
    return FNodes.back().get();
}

TxmlNode* TxmlNode::Insert(int Index) {
    if (Index < 0 || Index > Count()) throw ExmlListError(Index);
    FNodes.insert(FNodes.begin() + Index, std::unique_ptr<TxmlNode>(new TxmlNode(this, true)));
    return FNodes[Index].get();
}

TxmlNode* TxmlNode::OpenNode(const QString& NodeName) {
    if (TxmlNode* node = FindNode(NodeName)) return node;
    return Add(NodeName);
}

TxmlNode* TxmlNode::GetNode(const QString& NodeName) {
    const QStringList parts = TextKit::SplitWords(NodeName, u"\\");
    if (parts.isEmpty()) return nullptr;
    TxmlNode* node = this;
    for (const QString& part : parts) {
        TxmlNode* next = nullptr;
        for (const auto& child : node->FNodes)
            if (SameText(child->FName, part)) {
                next = child.get();
                break;
            }
        if (!next) {
            next = node->Add();
            next->FName = part;
        }
        node = next;
    }
    return node;
}

void TxmlNode::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
    TakeChild(Index);
}

void TxmlNode::Delete(const QString& Name) {
    for (int i = 0; i < Count(); ++i)
        if (SameText(FNodes[i]->FName, Name)) {
            TakeChild(i);
            return;
        }
}

void TxmlNode::Delete(TxmlNode* Node) {
    const int i = ChildIndex(Node);
    if (i >= 0) TakeChild(i);
}

void TxmlNode::Remove() {
    if (FParent) FParent->Delete(this); // frees this node
}

void TxmlNode::Move(int iFrom, int iTo) {
    if (iFrom < 0 || iFrom >= Count()) throw ExmlListError(iFrom);
    if (iTo < 0 || iTo >= Count()) throw ExmlListError(iTo);
    if (iFrom == iTo) return;
    std::unique_ptr<TxmlNode> node = std::move(FNodes[iFrom]);
    FNodes.erase(FNodes.begin() + iFrom);
    FNodes.insert(FNodes.begin() + iTo, std::move(node));
}

void TxmlNode::SetParent(TxmlNode* Value) {
    if (Value == FParent) return;
    Assert(Value != nullptr, QStringLiteral("A node is taken out of its parent with Detach"), "xXML");
    Assert(FParent != nullptr, QStringLiteral("A top node is handed to a parent with Add"), "xXML");
    if (IsSelfOrAncestorOf(Value)) throw ExmlTreeError(QStringLiteral("Can not move a node under itself"));
    std::unique_ptr<TxmlNode> self = FParent->TakeChild(FParent->ChildIndex(this));
    Value->Add(std::move(self));
}

std::unique_ptr<TxmlNode> TxmlNode::Detach() {
    if (!FParent) return nullptr;
    return FParent->TakeChild(FParent->ChildIndex(this));
}

TxmlNode* TxmlNode::GetNextSibling() const {
    if (!FParent) return nullptr;
    return FParent->GetNodes(FParent->ChildIndex(this) + 1);
}

TxmlNode* TxmlNode::GetPrevSibling() const {
    if (!FParent) return nullptr;
    const int i = FParent->ChildIndex(this);
    return i > 0 ? FParent->FNodes[i - 1].get() : nullptr;
}

int TxmlNode::Index(bool bSameName) const {
    if (!FParent) return -1;
    const int position = FParent->ChildIndex(this);
    if (!bSameName) return position;
    int same = 0;
    for (int i = 0; i < position; ++i)
        if (SameTextAnsi(FParent->FNodes[i]->FName, FName)) ++same;
    return same;
}

QString TxmlNode::GetPath() const {
    QStringList names;
    for (const TxmlNode* n = this; n; n = n->FParent)
        names.prepend(n->FName);
    return names.join(u'\\');
}

bool TxmlNode::IsName(const QString& Name) const {
    return SameText(FName, Name);
}

// --- Lookups

TxmlNode* TxmlNode::FindChild(const QString& NodeName) const {
    for (const auto& child : FNodes)
        if (SameText(child->FName, NodeName)) return child.get();
    return nullptr;
}

TxmlNode* TxmlNode::FindNode(const QString& NodeName, int& Index) const {
    for (int i = std::max(Index + 1, 0); i < Count(); ++i)
        if (SameText(FNodes[i]->FName, NodeName)) {
            Index = i;
            return FNodes[i].get();
        }
    return nullptr;
}

TxmlNode* TxmlNode::FindNode(const QString& NodeName, const QStringList& Attr) const {
    for (const auto& child : FNodes)
        if (SameTextAnsi(child->FName, NodeName) && MatchAttributes(child.get(), Attr)) return child.get();
    return nullptr;
}

TxmlNode* TxmlNode::FindNode(const TxmlNode* Node, const QString& AttrName) const {
    if (!Node) return nullptr;
    const QString key = Node->MatchKey(AttrName);
    for (const auto& child : FNodes)
        if (child->MatchKey(AttrName) == key) return child.get();
    return nullptr;
}

QString TxmlNode::MatchKey(const QString& AttrName) const {
    // The values as a reader would see them, decoded here without preparing the node: a lookup leaves the
    // tree as it found it.
    const auto readValue = [this](const TAttrRec& Rec) {
        return FPrepared ? Rec.Value : XmlDecode(TextKit::TrimControls(Rec.Value));
    };
    QString key;
    AppendKeyPart(key, StrippedKey(FName));
    if (!AttrName.isEmpty()) {
        // An absent attribute reads as empty, so two nodes without attributes match here too.
        const int i = FAttr ? FAttr->IndexOf(AttrName) : -1;
        AppendKeyPart(key, i < 0 ? QString() : StrippedKey(readValue(FAttr->GetItem(i))));
        return key;
    }
    if (!FAttr) return key + u'-';
    // The attributes as a set of (name without regard to case, value stripped and ASCII-folded), in an order
    // of their own, so two nodes that list the same attributes in another order get the same key.
    std::vector<std::pair<QString, QString>> pairs;
    pairs.reserve(size_t(FAttr->Count()));
    for (int i = 0; i < FAttr->Count(); ++i) {
        const TAttrRec& rec = FAttr->GetItem(i);
        pairs.emplace_back(TextKit::FoldCase(rec.Name), StrippedKey(readValue(rec)));
    }
    std::sort(pairs.begin(), pairs.end());
    key += u'+';
    for (const auto& [name, value] : pairs) {
        AppendKeyPart(key, name);
        AppendKeyPart(key, value);
    }
    return key;
}

TxmlNode* TxmlNode::FindNodeByAttr(const QString& NodeName, const QString& Attr, const QString& Value) const {
    for (const auto& child : FNodes)
        if ((NodeName.isEmpty() || SameTextAnsi(child->FName, NodeName)) &&
            SameStripped(child->GetAttr(Attr), Value))
            return child.get();
    return nullptr;
}

TxmlNode* TxmlNode::FindNodeByAttr2(const QString& NodeName, const QString& Attr,
                                    const QString& Value) const {
    const QStringList lines{Attr + u'=' + Value};
    for (const auto& child : FNodes)
        if ((NodeName.isEmpty() || SameTextAnsi(child->FName, NodeName)) &&
            MatchAttributes(child.get(), lines))
            return child.get();
    return nullptr;
}

TxmlNode* TxmlNode::FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                            const QString& Value) const {
    // Depth first, each node's children tested before its first child's subtree, without recursion.
    std::vector<const TxmlNode*> pending{this};
    while (!pending.empty()) {
        const TxmlNode* node = pending.back();
        pending.pop_back();
        if (TxmlNode* found = node->FindNodeByAttr2(NodeName, Attr, Value)) return found;
        for (auto it = node->FNodes.rbegin(); it != node->FNodes.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

TxmlNode* TxmlNode::GetNodeAttr(const QString& NodePath, const QString& Attr, const QString& Value) const {
    const QStringList parts = TextKit::SplitWords(NodePath, u"\\");
    if (parts.isEmpty()) return nullptr;
    const TxmlNode* node = this;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        node = node->FindNode(parts[i]);
        if (!node) return nullptr;
    }
    for (const auto& child : node->FNodes)
        if (SameTextAnsi(child->FName, parts.last()) && SameTextAnsi(child->GetAttr(Attr), Value))
            return child.get();
    return nullptr;
}

std::shared_ptr<IxmlNodeList> TxmlNode::List(const QString& Name) const {
    return std::make_shared<TxmlNodeList>(this, Name);
}

// --- Values and attributes

void TxmlNode::Prepare() const {
    if (FPrepared) return;
    FPrepared = true;
    // A comment's text is written as it is, never escaped, so it is not decoded either: an "&" in it stays.
    FValue = TextKit::TrimControls(FNodeType == xnComment ? FValue : XmlDecode(FValue));
    if (FAttr)
        for (int i = 0; i < FAttr->Count(); ++i) {
            TAttrRec& rec = FAttr->GetItem(i);
            rec.Value = XmlDecode(TextKit::TrimControls(rec.Value));
        }
}

QString TxmlNode::GetValue() const {
    Prepare();
    return FValue;
}

QString TxmlNode::GetAttr(const QString& Name) const {
    if (!FAttr) return QString();
    Prepare();
    return FAttr->Get(Name);
}

void TxmlNode::SetAttr(const QString& Name, const QString& Value) {
    if (!FAttr) FAttr = std::make_unique<TStrAttrHash>();
    Prepare();
    FAttr->Put(Name, Value);
}

bool TxmlNode::ValueExists(const QString& Name) const {
    return FAttr && FAttr->IndexOf(Name) >= 0;
}

QString TxmlNode::AttrText() const {
    if (!FAttr) return QString();
    Prepare();
    QString text;
    AppendAttributes(text, *FAttr);
    return text;
}

QString TxmlNode::OutDentValue() const {
    QString value = GetValue();
    if (value.isEmpty()) return QString();
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && (value[begin] == u'\r' || value[begin] == u'\n'))
        ++begin;
    while (end > begin && (value[end - 1] == u'\r' || value[end - 1] == u'\n'))
        --end;
    if (begin == end) return QString();
    value = value.mid(begin, end - begin);
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(u'\r', u'\n');
    const QStringList lines = TextKit::SplitFields(value, u"\n");
    qsizetype indent = 0;
    while (indent < lines.first().size() && lines.first()[indent] == u' ')
        ++indent;
    QString result;
    for (const QString& line : lines)
        result += line.mid(indent) + QStringLiteral("\r\n");
    return result;
}

QString TxmlNode::StripAmpersands(const QString& S) {
    if (!S.contains(u'&')) return S;
    // Each "&" goes and the character after it is kept whatever it is, so of "&&" one "&" stays.
    QString result;
    result.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (S[i] == u'&' && ++i == S.size()) break;
        result += S[i];
    }
    return result;
}

// --- Copies, merges and lists

void TxmlNode::CopyFieldsFrom(const TxmlNode* Source) {
    // The source is prepared first, so the copy holds decoded text and is marked prepared: it is never
    // decoded a second time.
    Source->Prepare();
    FPrepared = true;
    if (Source->FAttr) FAttr = std::make_unique<TStrAttrHash>(*Source->FAttr);
    FValue = Source->FValue;
}

const TxmlNode* TxmlNode::StableSource(const TxmlNode* Node, std::unique_ptr<TxmlNode>& Holder) const {
    // Copying from this node or a relative would change or free the source while it is read.
    if (!IsRelative(Node)) return Node;
    Holder = Node->Snapshot();
    return Holder.get();
}

std::unique_ptr<TxmlNode> TxmlNode::Snapshot() const {
    // An exact copy of this subtree (raw text, flags and node types), made without recursion.
    auto copy = std::make_unique<TxmlNode>();
    std::vector<std::pair<TxmlNode*, const TxmlNode*>> pending{{copy.get(), this}};
    while (!pending.empty()) {
        auto [target, source] = pending.back();
        pending.pop_back();
        target->FName = source->FName;
        target->FValue = source->FValue;
        target->FPrepared = source->FPrepared;
        target->FNodeType = source->FNodeType;
        target->FValid = source->FValid;
        target->FLineNumber = source->FLineNumber;
        if (source->FAttr) target->FAttr = std::make_unique<TStrAttrHash>(*source->FAttr);
        for (const auto& child : source->FNodes)
            pending.emplace_back(target->AppendNew(true), child.get());
    }
    return copy;
}

void TxmlNode::Assign(TxmlNode* Node) {
    if (!Node) return;
    std::unique_ptr<TxmlNode> snapshot;
    const TxmlNode* source = StableSource(Node, snapshot);
    // Prepared first: attributes kept from this node must not stay undecoded under the copied flag.
    Prepare();
    Clear();
    FName = source->FName;
    FValue = source->GetValue();
    FPrepared = source->FPrepared;
    if (source->FAttr) FAttr = std::make_unique<TStrAttrHash>(*source->FAttr);
    CopyTree(source, false);
}

void TxmlNode::AssignChildren(TxmlNode* Node, bool AddNode) {
    if (!Node) return;
    std::unique_ptr<TxmlNode> snapshot;
    CopyTree(StableSource(Node, snapshot), AddNode);
}

void TxmlNode::CopyTree(const TxmlNode* From, bool AddNode) {
    // Pairs of (parent of the copy, source), taken in document order.
    std::vector<std::pair<TxmlNode*, const TxmlNode*>> pending;
    auto pushChildren = [&pending](TxmlNode* target, const TxmlNode* source) {
        for (auto it = source->FNodes.rbegin(); it != source->FNodes.rend(); ++it)
            pending.emplace_back(target, it->get());
    };
    if (AddNode)
        pending.emplace_back(this, From);
    else
        pushChildren(this, From);
    while (!pending.empty()) {
        auto [parent, source] = pending.back();
        pending.pop_back();
        TxmlNode* copy = parent->Add(source->FName);
        copy->CopyFieldsFrom(source);
        pushChildren(copy, source);
    }
}

void TxmlNode::CopyNodeFrom(const TxmlNode* Node) {
    std::vector<std::pair<TxmlNode*, const TxmlNode*>> pending{{this, Node}};
    while (!pending.empty()) {
        auto [parent, source] = pending.back();
        pending.pop_back();
        const QString name = source->GetAttr(QStringLiteral("Name"));
        TxmlNode* target = parent->FindNodeByAttr(source->FName, QStringLiteral("Name"), name);
        if (!target) target = parent->Add(source->FName);
        target->CopyFieldsFrom(source);
        for (auto it = source->FNodes.rbegin(); it != source->FNodes.rend(); ++it)
            pending.emplace_back(target, it->get());
    }
}

void TxmlNode::CopyNode(TxmlNode* Node, bool AddNode) {
    if (!Node) return;
    std::unique_ptr<TxmlNode> snapshot;
    const TxmlNode* source = StableSource(Node, snapshot);
    if (AddNode) {
        CopyNodeFrom(source);
        return;
    }
    for (const auto& child : source->FNodes)
        CopyNodeFrom(child.get());
}

// The children of one merge target by their match key: the first child of each key, kept up to date as
// children are appended, so each source child is matched in one lookup. A target of few children is
// searched through a short list; a hash table is made once it grows past that.
class TxmlNode::TMergeIndex {
public:
    TMergeIndex(const TxmlNode* Target, const QString& AttrName) {
        // The first child of a key is the one a source child matches.
        for (const auto& child : Target->FNodes) {
            const QString key = child->MatchKey(AttrName);
            if (!Find(key)) Add(key, child.get());
        }
    }

    TxmlNode* Find(const QString& Key) const {
        if (!FHashed.isEmpty()) return FHashed.value(Key, nullptr);
        for (const auto& [key, node] : FFew)
            if (key == Key) return node;
        return nullptr;
    }

    // Key must not be in the index yet.
    void Add(const QString& Key, TxmlNode* Child) {
        if (FHashed.isEmpty() && FFew.size() < FewChildren) {
            FFew.emplace_back(Key, Child);
            return;
        }
        if (FHashed.isEmpty())
            for (const auto& [key, node] : FFew)
                FHashed.insert(key, node);
        FHashed.insert(Key, Child);
    }

private:
    static constexpr size_t FewChildren = 16;
    std::vector<std::pair<QString, TxmlNode*>> FFew;
    QHash<QString, TxmlNode*> FHashed;
};

void TxmlNode::Merge(TxmlNode* Node, const QString& AttrName) {
    if (!Node) return;
    if (IsRelative(Node))
        throw ExmlTreeError(QStringLiteral("Can not merge a node with itself or its relatives"));
    // Pairs of (target, source), taken depth first in document order as a recursive merge takes them.
    // A pair's children are all matched before the pairs below it are merged, which gives the same tree:
    // merging below a match changes neither the names nor the attributes that matching looks at.
    std::vector<std::pair<TxmlNode*, TxmlNode*>> pending{{this, Node}};
    // One index per target, made when a source first brings children to it: a target matched by many
    // sources is indexed once. Only its own pairs append to a target, and they keep its index up to date.
    QHash<const TxmlNode*, std::shared_ptr<TMergeIndex>> indexes;
    while (!pending.empty()) {
        auto [target, source] = pending.back();
        pending.pop_back();
        if (source->FNodes.empty()) continue;
        std::shared_ptr<TMergeIndex>& index = indexes[target];
        if (!index) index = std::make_shared<TMergeIndex>(target, AttrName);
        std::vector<std::pair<TxmlNode*, TxmlNode*>> matched;
        std::vector<std::unique_ptr<TxmlNode>> kept;
        std::vector<std::unique_ptr<TxmlNode>> children = std::move(source->FNodes);
        source->FNodes.clear();
        for (auto& child : children) {
            const QString key = child->MatchKey(AttrName);
            if (TxmlNode* match = index->Find(key)) {
                matched.emplace_back(match, child.get());
                kept.push_back(std::move(child));
            } else {
                child->FParent = nullptr;
                index->Add(key, target->Add(std::move(child)));
            }
        }
        source->FNodes = std::move(kept);
        for (auto it = matched.rbegin(); it != matched.rend(); ++it)
            pending.push_back(*it);
    }
}

void TxmlNode::AddFile(const QString& FileName, const QString& AttrName) {
    std::unique_ptr<TxmlNode> tree = LoadXMLFile(FileName);
    Merge(tree.get(), AttrName);
}

void TxmlNode::ReadList(QStringList& Strings) const {
    for (const auto& child : FNodes)
        Strings.append(child->GetValue());
}

void TxmlNode::WriteList(const QStringList& Strings, int Count) {
    Clear();
    const int size = static_cast<int>(Strings.size());
    const int last = Count <= 0 ? size - 1 : std::min(Count, size - 1);
    for (int i = 0; i <= last; ++i) {
        TxmlNode* item = Add();
        item->FName = QStringLiteral("Item");
        // Prepared first, so a line is kept as it is and not decoded as entity text.
        item->Prepare();
        item->SetValue(Strings[i]);
    }
}

// --- Files

std::unique_ptr<TxmlNode> LoadXMLFile(const QString& FileName) {
    TxmlParser parser;
    parser.LoadFromFile(FileName);
    return parser.TakeRoot();
}

void TxmlNode::LoadFromFile(const QString& FileName, const QString& /*Encoding*/) {
    TxmlParser parser(this);
    parser.LoadFromFile(FileName);
}
