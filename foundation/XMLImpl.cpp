/*
 * Adapts TxmlNode elements to the IXMLNode and IAttributeList interfaces. WrapXMLNode puts a fresh
 * TXMLNodeWrap around a raw node, and GetTxmlNode gets the raw node back through IXMLNodeAccess.
 * Most wrapper methods forward straight to the node, while the bool and int accessors turn values
 * into attribute text and back. A wrapper makes its TAttributeList on first use and retargets it
 * whenever Set_TXMLNode changes the element. Null wraps as null, and the operations that need a
 * given element raise Exception instead.
 */
#include "foundation/XMLImpl.h"

#include "foundation/Exceptions.h"
#include "foundation/TextKit.h"
#include "foundation/xFileUtil.h"

#include <algorithm>

namespace {

// A null interface raises an Exception that names the operation; a non-null object that cannot
// give back its element already raises inside GetTxmlNode.
TxmlNode* requireNode(const std::shared_ptr<IXMLNode>& node, const char* operation) {
    TxmlNode* result = GetTxmlNode(node);
    if (!result) throw Exception(QStringLiteral("%1: no element given").arg(QLatin1String(operation)));
    return result;
}

} // namespace

std::shared_ptr<IXMLNode> WrapXMLNode(TxmlNode* Node) {
    // A lookup that finds nothing returns an empty pointer, not a wrapper. Each call makes a new
    // wrapper, so two wrappers of one element are distinct objects.
    if (!Node) return nullptr;
    return std::make_shared<TXMLNodeWrap>(Node);
}

TxmlNode* GetTxmlNode(const std::shared_ptr<IXMLNode>& Node) {
    if (!Node) return nullptr;
    // Only objects implementing IXMLNodeAccess can give back their element; any other IXMLNode
    // implementation raises.
    auto* access = dynamic_cast<IXMLNodeAccess*>(Node.get());
    if (!access) throw Exception(QStringLiteral("Interface not supported"));
    return access->Get_TXMLNode();
}

TXMLNodeWrap::TXMLNodeWrap(TxmlNode* Node) : FNode(Node) {
    Assert(Node != nullptr, QStringLiteral("Node is nil"), "XMLImpl");
}

TxmlNode* TXMLNodeWrap::Get_TXMLNode() const {
    return Node();
}

QString TXMLNodeWrap::GetPath() const {
    return Node()->GetPath();
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetNode(int Index) const {
    return WrapXMLNode(Node()->GetNodes(Index));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetNodeByName(const QString& Name) {
    return WrapXMLNode(Node()->GetNode(Name));
}

QString TXMLNodeWrap::GetName() const {
    return Node()->Name();
}

void TXMLNodeWrap::SetName(const QString& Value) {
    Node()->SetName(Value);
}

QString TXMLNodeWrap::GetValues(const QString& Name) const {
    return GetAttr()->GetValue(Name);
}

void TXMLNodeWrap::SetValues(const QString& Name, const QString& Value) {
    GetAttr()->SetValue(Name, Value);
}

bool TXMLNodeWrap::GetValueBool(const QString& Name) const {
    // Only the texts "1" and "True" (as TextInArray matches them) read as true; anything else,
    // empty text included, reads as false.
    return TextInArray(GetValues(Name), {QStringLiteral("1"), QStringLiteral("True")});
}

void TXMLNodeWrap::SetValueBool(const QString& Name, bool Value) {
    // Writes the "True" or "False" that GetValueBool reads back.
    SetValues(Name, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

int TXMLNodeWrap::GetValueInt(const QString& Name) const {
    int result = 0;
    // Any text TryStrToInt rejects, empty text included, reads as 0. Hexadecimal is accepted, so
    // "$10" reads as 16.
    return TextKit::TryStrToInt(GetValues(Name), result) ? result : 0;
}

void TXMLNodeWrap::SetValueInt(const QString& Name, int Value) {
    SetValues(Name, QString::number(Value));
}

QString TXMLNodeWrap::GetValue() const {
    return Node()->Value();
}

void TXMLNodeWrap::SetValue(const QString& Value) {
    Node()->SetValue(Value);
}

std::shared_ptr<IAttributeList> TXMLNodeWrap::GetAttr() const {
    // The list is made on the first call and kept, so later calls and Set_TXMLNode share the same
    // list object.
    if (!FAttr) FAttr = std::make_shared<TAttributeList>(Node());
    return FAttr;
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetParent() const {
    return WrapXMLNode(Node()->Parent());
}

void TXMLNodeWrap::SetParent(const std::shared_ptr<IXMLNode>& Value) {
    // Without a parent the element would belong to no document and be lost.
    Node()->SetParent(requireNode(Value, "SetParent"));
}

QDateTime TXMLNodeWrap::GetValueDate(const QString& Name) const {
    return Node()->GetAttrDate(Name);
}

void TXMLNodeWrap::SetValueDate(const QString& Name, const QDateTime& Value) {
    Node()->SetAttrDate(Name, Value);
}

int TXMLNodeWrap::Count() const {
    return Node()->Count();
}

void TXMLNodeWrap::Clear() {
    Node()->Clear();
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::Insert(int Index) {
    return WrapXMLNode(Node()->Insert(Index));
}

void TXMLNodeWrap::Delete(int Index) {
    Node()->Delete(Index);
}

void TXMLNodeWrap::Delete(const QString& Name) {
    Node()->Delete(Name);
}

void TXMLNodeWrap::Remove() {
    // A top element belongs to whoever made it (a store, a caller of LoadXMLFile): not ours to free.
    TxmlNode* node = Node();
    // The check comes before Remove, so the element is left untouched when it raises.
    if (!node->Parent()) throw Exception(QStringLiteral("Remove: a top element cannot be removed"));
    node->Remove();
}

void TXMLNodeWrap::Swap(const std::shared_ptr<IXMLNode>& Node) {
    TxmlNode* self = this->Node();
    TxmlNode* parent = self->Parent();
    TxmlNode* other = GetTxmlNode(Node);
    // Both elements must be children of one parent; otherwise ExmlListError is raised with index
    // -1.
    if (!parent || !other || other->Parent() != parent) throw ExmlListError(-1);
    // Exchanging two entries as two moves: the later one goes to the earlier place, then the earlier
    // one (now one place further on) to the later place.
    const int first = std::min(self->Index(false), other->Index(false));
    const int second = std::max(self->Index(false), other->Index(false));
    // Only the same element can stand at both places, and it needs no move.
    if (first == second) return;
    // Example: for entries at 1 and 4, Move(4, 1) puts the later one at 1 and shifts the earlier
    // to 2, then Move(2, 4) puts it at 4.
    parent->Move(second, first);
    parent->Move(first + 1, second);
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNode(const QString& NodeName) const {
    return WrapXMLNode(Node()->FindNode(NodeName));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNode(const QString& NodeName, int& Index) const {
    return WrapXMLNode(Node()->FindNode(NodeName, Index));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetNodeByAttr(const QString& NodeName, const QString& Attr,
                                                      const QString& Value) {
    TxmlNode* node = Node();
    // An existing match is returned as it is; only when none exists is a child added.
    if (TxmlNode* found = node->FindNodeByAttr(NodeName, Attr, Value)) return WrapXMLNode(found);
    // The new child carries the attribute it was asked for, so the next call finds it again.
    TxmlNode* made = node->Add(NodeName);
    // Without an attribute name, the child is added bare and a later call with the same empty name
    // matches whatever FindNodeByAttr accepts.
    if (!Attr.isEmpty()) made->SetAttr(Attr, Value);
    return WrapXMLNode(made);
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNodeByAttr(const QString& NodeName, const QString& Attr,
                                                       const QString& Value) const {
    return WrapXMLNode(Node()->FindNodeByAttr(NodeName, Attr, Value));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                                                const QString& Value) const {
    return WrapXMLNode(Node()->FindNodeByAttrRecursive(NodeName, Attr, Value));
}

void TXMLNodeWrap::Sort(const QString&, bool) {
    throw Exception(QStringLiteral("not implemented"));
}

uint64_t TXMLNodeWrap::GetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Default) const {
    return Node()->GetEnumValue(Name, EnumNames, Default);
}

void TXMLNodeWrap::SetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Value) {
    Node()->SetEnumValue(Name, EnumNames, Value);
}

uint32_t TXMLNodeWrap::GetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Default) const {
    return Node()->GetOrdValue(Name, EnumNames, Default);
}

void TXMLNodeWrap::SetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Value) {
    Node()->SetOrdValue(Name, EnumNames, Value);
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::Add() {
    return WrapXMLNode(Node()->Add());
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::Add(const QString& Name) {
    return WrapXMLNode(Node()->Add(Name));
}

void TXMLNodeWrap::CopyNode(const std::shared_ptr<IXMLNode>& Node, bool AddNode) {
    // requireNode rejects a null source before the copy starts.
    this->Node()->CopyNode(requireNode(Node, "CopyNode"), AddNode);
}

void TXMLNodeWrap::AddFile(const QString& FileName, const QString& AttrName) {
    Node()->AddFile(FileName, AttrName);
}

void TXMLNodeWrap::SaveToFile(const QString& FileName) {
    Node()->SaveToFile(FileName);
}

void TXMLNodeWrap::LoadFromFile(const QString& FileName) {
    Node()->LoadFromFile(FileName);
}

bool TXMLNodeWrap::IsName(const QString& Name) const {
    return Node()->IsName(Name);
}

void TXMLNodeWrap::Set_TXMLNode(const std::shared_ptr<IXMLNode>& Value) {
    // Retargets this wrapper to another element; a null value raises and leaves the wrapper as it
    // was.
    FNode = TxmlNodeRef(requireNode(Value, "Set_TXMLNode"));
    // The attribute list already handed out follows the wrapper to the new element.
    if (FAttr) FAttr->FNode = FNode;
}

void TAttributeList::SetText(const QString&) {
    throw Exception(QStringLiteral("Not implemented"));
}

QString TAttributeList::GetText() const {
    return Node()->AttrText();
}

QString TAttributeList::GetValue(const QString& Name) const {
    return Node()->GetAttr(Name);
}

void TAttributeList::SetValue(const QString& Name, const QString& Value) {
    Node()->SetAttr(Name, Value);
}

void TAttributeList::checkIndex(int Index) const {
    // Valid indices run from 0 to Count() - 1; an element without attributes counts 0, so every
    // index fails.
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
}

QString TAttributeList::GetItem(int Index) const {
    checkIndex(Index);
    const TxmlNode* node = Node();
    // GetItem prepares the element before reading the item; GetName reads it without doing so.
    node->Prepare();
    const TAttrRec& item = node->Attributes()->GetItem(Index);
    // Example: attribute id with value 7 gives "id=7".
    return item.Name + QLatin1Char('=') + item.Value;
}

QString TAttributeList::GetName(int Index) const {
    checkIndex(Index);
    return Node()->Attributes()->GetItem(Index).Name;
}

int TAttributeList::Count() const {
    // std::as_const picks the const Attributes(); a null result means an element without
    // attributes and counts 0.
    const TStrAttrHash* attributes = std::as_const(*Node()).Attributes();
    return attributes ? attributes->Count() : 0;
}
