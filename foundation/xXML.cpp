#include "foundation/xXML.h"

#include "foundation/xFileUtil.h"
#include "foundation/xXMLText.h"

#include <algorithm>
#include <utility>

using xmltext::SameText;

// --- Text helpers

namespace xmltext {

QString TrimControls(const QString& S) {
    qsizetype begin = 0;
    qsizetype end = S.size();
    while (begin < end && S[begin].unicode() <= 32)
        ++begin;
    while (end > begin && S[end - 1].unicode() <= 32)
        --end;
    if (begin == 0 && end == S.size()) return S;
    return S.mid(begin, end - begin);
}

QStringList SplitWords(const QString& S, const QString& Delimiters) {
    QStringList words;
    QString word;
    for (QChar c : S) {
        if (Delimiters.contains(c)) {
            if (!word.isEmpty()) words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty()) words.append(word);
    return words;
}

bool TryStrToInt(const QString& S, int& Value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) {
        negative = S[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < S.size() && (S[i] == u'$' || S[i] == u'x' || S[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= S.size()) return false;
    std::uint64_t magnitude = 0;
    for (; i < S.size(); ++i) {
        const char16_t c = S[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {
        std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        Value = static_cast<int>(bits);
        return true;
    }
    const std::int64_t signedValue = negative ? -static_cast<std::int64_t>(magnitude) : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    Value = static_cast<int>(signedValue);
    return true;
}

} // namespace xmltext

namespace {

bool SameStripped(const QString& A, const QString& B) {
    return SameTextAnsi(TxmlNode::StripAmpersands(A), TxmlNode::StripAmpersands(B));
}

// Every "name=value" line must match the node's attribute (ampersands stripped, ASCII-folded).
bool MatchAttributes(TxmlNode* Node, const QStringList& Lines) {
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!SameStripped(Node->GetAttr(name), value)) return false;
    }
    return true;
}

bool SameAttributes(TxmlNode* Node, TxmlNode* Other, const QString& AttrName) {
    if (!Node->Attributes() && !Other->Attributes()) return true;
    if (!AttrName.isEmpty()) return SameStripped(Other->GetAttr(AttrName), Node->GetAttr(AttrName));
    if (!Node->Attributes() || !Other->Attributes()) return false;
    if (Node->Attributes()->Count() != Other->Attributes()->Count()) return false;
    Node->Prepare();
    Other->Prepare();
    const TStrAttrHash& mine = *Node->Attributes();
    const TStrAttrHash& theirs = *Other->Attributes();
    for (int i = 0; i < mine.Count(); ++i) {
        const int j = theirs.IndexOf(mine.GetItem(i).Name);
        if (j < 0 || !SameStripped(mine.GetItem(i).Value, theirs.GetItem(j).Value)) return false;
    }
    return true;
}

} // namespace

// --- Errors

ExmlListError::ExmlListError(int index)
    : EListError(QStringLiteral("List index out of bounds (%1)").arg(index)) {}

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
        if (SameText(child->Name(), AName)) FList.push_back(child);
    }
}

TxmlNode* TxmlNodeList::GetNode(int Index) const {
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
    return FList[Index];
}

// --- TxmlNode: life and structure

TxmlNode::TxmlNode() = default;

TxmlNode::TxmlNode(const QString& Name) : FName(Name) {}

TxmlNode::TxmlNode(TxmlNode* Parent, bool Valid) : FParent(Parent), FValid(Valid) {}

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
    const QStringList parts = xmltext::SplitWords(NodeName, QStringLiteral("\\"));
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

TxmlNode* TxmlNode::FindNode(const QString& NodeName) const {
    if (NodeName.isEmpty()) return const_cast<TxmlNode*>(this);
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

TxmlNode* TxmlNode::FindNode(TxmlNode* Node, const QString& AttrName) const {
    if (!Node) return nullptr;
    const QString name = StripAmpersands(Node->FName);
    for (const auto& child : FNodes)
        if (SameTextAnsi(StripAmpersands(child->FName), name) && SameAttributes(Node, child.get(), AttrName))
            return child.get();
    return nullptr;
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
    const QStringList parts = xmltext::SplitWords(NodePath, QStringLiteral("\\"));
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

void TxmlNode::Prepare() {
    if (FPrepared) return;
    FPrepared = true;
    FValue = xmltext::TrimControls(XmlDecode(FValue));
    if (FAttr)
        for (int i = 0; i < FAttr->Count(); ++i) {
            TAttrRec& rec = FAttr->GetItem(i);
            rec.Value = XmlDecode(xmltext::TrimControls(rec.Value));
        }
}

QString TxmlNode::GetValue() {
    Prepare();
    return FValue;
}

QString TxmlNode::GetAttr(const QString& Name) {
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

QString TxmlNode::AttrText() {
    if (!FAttr) return QString();
    Prepare();
    QString text;
    for (int i = 0; i < FAttr->Count(); ++i) {
        if (i > 0) text += u' ';
        const TAttrRec& rec = FAttr->GetItem(i);
        text += rec.Name + QStringLiteral("=\"") + XmlEscape(rec.Value) + u'"';
    }
    return text;
}

QString TxmlNode::OutDentValue() {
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
    const QStringList lines = value.split(u'\n');
    qsizetype indent = 0;
    while (indent < lines.first().size() && lines.first()[indent] == u' ')
        ++indent;
    QString result;
    for (const QString& line : lines)
        result += line.mid(indent) + QStringLiteral("\r\n");
    return result;
}

QString TxmlNode::StripAmpersands(const QString& S) {
    QString result = S;
    qsizetype i = 0;
    while (i < result.size()) {
        if (result[i] == u'&') result.remove(i, 1); // the character that moved here is kept
        ++i;
    }
    return result;
}

// --- Copies, merges and lists

void TxmlNode::CopyFieldsFrom(TxmlNode* Source) {
    // The source is prepared first, so the copy holds decoded text and is marked prepared: it is never
    // decoded a second time.
    Source->Prepare();
    FPrepared = true;
    if (Source->FAttr) FAttr = std::make_unique<TStrAttrHash>(*Source->FAttr);
    FValue = Source->FValue;
}

TxmlNode* TxmlNode::StableSource(TxmlNode* Node, std::unique_ptr<TxmlNode>& Holder) const {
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
    Node = StableSource(Node, snapshot);
    // Prepared first: attributes kept from this node must not stay undecoded under the copied flag.
    Prepare();
    Clear();
    FName = Node->FName;
    FValue = Node->GetValue();
    FPrepared = Node->FPrepared;
    if (Node->FAttr) FAttr = std::make_unique<TStrAttrHash>(*Node->FAttr);
    AssignChildren(Node, false);
}

void TxmlNode::AssignChildren(TxmlNode* Node, bool AddNode) {
    if (!Node) return;
    std::unique_ptr<TxmlNode> snapshot;
    Node = StableSource(Node, snapshot);
    // Pairs of (parent of the copy, source), taken in document order.
    std::vector<std::pair<TxmlNode*, TxmlNode*>> pending;
    auto pushChildren = [&pending](TxmlNode* target, TxmlNode* source) {
        for (auto it = source->FNodes.rbegin(); it != source->FNodes.rend(); ++it)
            pending.emplace_back(target, it->get());
    };
    if (AddNode)
        pending.emplace_back(this, Node);
    else
        pushChildren(this, Node);
    while (!pending.empty()) {
        auto [parent, source] = pending.back();
        pending.pop_back();
        TxmlNode* copy = parent->Add(source->FName);
        copy->CopyFieldsFrom(source);
        pushChildren(copy, source);
    }
}

void TxmlNode::CopyNodeFrom(TxmlNode* Node) {
    std::vector<std::pair<TxmlNode*, TxmlNode*>> pending{{this, Node}};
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
    Node = StableSource(Node, snapshot);
    if (AddNode) {
        CopyNodeFrom(Node);
        return;
    }
    for (const auto& child : Node->FNodes)
        CopyNodeFrom(child.get());
}

void TxmlNode::Merge(TxmlNode* Node, const QString& AttrName) {
    if (!Node) return;
    if (IsRelative(Node))
        throw ExmlTreeError(QStringLiteral("Can not merge a node with itself or its relatives"));
    // Pairs of (target, source), taken depth first in document order as a recursive merge takes them.
    // A pair's children are all matched before the pairs below it are merged, which gives the same tree:
    // merging below a match changes neither the names nor the attributes that matching looks at.
    std::vector<std::pair<TxmlNode*, TxmlNode*>> pending{{this, Node}};
    while (!pending.empty()) {
        auto [target, source] = pending.back();
        pending.pop_back();
        std::vector<std::pair<TxmlNode*, TxmlNode*>> matched;
        std::vector<std::unique_ptr<TxmlNode>> kept;
        std::vector<std::unique_ptr<TxmlNode>> children = std::move(source->FNodes);
        source->FNodes.clear();
        for (auto& child : children) {
            if (TxmlNode* match = target->FindNode(child.get(), AttrName)) {
                matched.emplace_back(match, child.get());
                kept.push_back(std::move(child));
            } else {
                child->FParent = nullptr;
                target->Add(std::move(child));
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

void TxmlNode::ReadList(QStringList& Strings) {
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
