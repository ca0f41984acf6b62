#include "foundation/XMLImpl.h"

#include "foundation/Exceptions.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"
#include "foundation/xXMLText.h"

#include <algorithm>

namespace {

TxmlNode* RequireNode(const std::shared_ptr<IXMLNode>& Node, const char* Operation) {
    TxmlNode* Result = GetTxmlNode(Node);
    if (!Result) throw Exception(QStringLiteral("%1: no element given").arg(QLatin1String(Operation)));
    return Result;
}

} // namespace

std::shared_ptr<IXMLNode> WrapXMLNode(TxmlNode* Node) {
    if (!Node) return nullptr;
    return std::make_shared<TXMLNodeWrap>(Node);
}

TxmlNode* GetTxmlNode(const std::shared_ptr<IXMLNode>& Node) {
    if (!Node) return nullptr;
    auto* Access = dynamic_cast<IXMLNodeAccess*>(Node.get());
    if (!Access) throw Exception(QStringLiteral("Interface not supported"));
    return Access->Get_TXMLNode();
}

TXMLNodeWrap::TXMLNodeWrap(TxmlNode* Node) : FNode(Node) {
    Assert(Node != nullptr, QStringLiteral("Node is nil"), "XMLImpl");
}

QString TXMLNodeWrap::GetPath() const {
    return FNode->GetPath();
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetNode(int Index) {
    return WrapXMLNode(FNode->GetNodes(Index));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetNodeByName(const QString& Name) {
    return WrapXMLNode(FNode->GetNode(Name));
}

QString TXMLNodeWrap::GetName() const {
    return FNode->Name();
}

void TXMLNodeWrap::SetName(const QString& Value) {
    FNode->SetName(Value);
}

QString TXMLNodeWrap::GetValues(const QString& Name) {
    return GetAttr()->GetValue(Name);
}

void TXMLNodeWrap::SetValues(const QString& Name, const QString& Value) {
    GetAttr()->SetValue(Name, Value);
}

bool TXMLNodeWrap::GetValueBool(const QString& Name) {
    return TextInArray(GetValues(Name), {QStringLiteral("1"), QStringLiteral("True")});
}

void TXMLNodeWrap::SetValueBool(const QString& Name, bool Value) {
    SetValues(Name, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

int TXMLNodeWrap::GetValueInt(const QString& Name) {
    int Result = 0;
    return xmltext::TryStrToInt(GetValues(Name), Result) ? Result : 0;
}

void TXMLNodeWrap::SetValueInt(const QString& Name, int Value) {
    SetValues(Name, QString::number(Value));
}

QString TXMLNodeWrap::GetValue() const {
    return FNode->Value();
}

void TXMLNodeWrap::SetValue(const QString& Value) {
    FNode->SetValue(Value);
}

std::shared_ptr<IAttributeList> TXMLNodeWrap::GetAttr() {
    if (!FAttr) FAttr = std::make_shared<TAttributeList>(FNode);
    return FAttr;
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetParent() {
    return WrapXMLNode(FNode->Parent());
}

void TXMLNodeWrap::SetParent(const std::shared_ptr<IXMLNode>& Value) {
    // Without a parent the element would belong to no document and be lost.
    FNode->SetParent(RequireNode(Value, "SetParent"));
}

QDateTime TXMLNodeWrap::GetValueDate(const QString& Name) {
    return FNode->GetAttrDate(Name);
}

void TXMLNodeWrap::SetValueDate(const QString& Name, const QDateTime& Value) {
    FNode->SetAttrDate(Name, Value);
}

int TXMLNodeWrap::Count() const {
    return FNode->Count();
}

void TXMLNodeWrap::Clear() {
    FNode->Clear();
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::Insert(int Index) {
    return WrapXMLNode(FNode->Insert(Index));
}

void TXMLNodeWrap::Delete(int Index) {
    FNode->Delete(Index);
}

void TXMLNodeWrap::Delete(const QString& Name) {
    FNode->Delete(Name);
}

void TXMLNodeWrap::Remove() {
    // A top element belongs to whoever made it (a store, a caller of LoadXMLFile): not ours to free.
    if (!FNode->Parent()) throw Exception(QStringLiteral("Remove: a top element cannot be removed"));
    FNode->Remove();
}

void TXMLNodeWrap::Swap(const std::shared_ptr<IXMLNode>& Node) {
    TxmlNode* Parent = FNode->Parent();
    TxmlNode* Other = GetTxmlNode(Node);
    if (!Parent || !Other || Other->Parent() != Parent) throw ExmlListError(-1);
    // Exchanging two entries as two moves: the later one goes to the earlier place, then the earlier
    // one (now one place further on) to the later place.
    const int First = std::min(FNode->Index(false), Other->Index(false));
    const int Second = std::max(FNode->Index(false), Other->Index(false));
    if (First == Second) return;
    Parent->Move(Second, First);
    Parent->Move(First + 1, Second);
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNode(const QString& NodeName) {
    return WrapXMLNode(FNode->FindNode(NodeName));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNode(const QString& NodeName, int& Index) {
    return WrapXMLNode(FNode->FindNode(NodeName, Index));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::GetNodeByAttr(const QString& NodeName, const QString& Attr,
                                                      const QString& Value) {
    if (TxmlNode* Found = FNode->FindNodeByAttr(NodeName, Attr, Value)) return WrapXMLNode(Found);
    // The new child carries the attribute it was asked for, so the next call finds it again.
    TxmlNode* Made = FNode->Add(NodeName);
    if (!Attr.isEmpty()) Made->SetAttr(Attr, Value);
    return WrapXMLNode(Made);
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNodeByAttr(const QString& NodeName, const QString& Attr,
                                                       const QString& Value) {
    return WrapXMLNode(FNode->FindNodeByAttr(NodeName, Attr, Value));
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                                                const QString& Value) {
    return WrapXMLNode(FNode->FindNodeByAttrRecursive(NodeName, Attr, Value));
}

void TXMLNodeWrap::Sort(const QString&, bool) {
    throw Exception(QStringLiteral("not implemented"));
}

uint64_t TXMLNodeWrap::GetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Default) {
    return FNode->GetEnumValue(Name, EnumNames, Default);
}

void TXMLNodeWrap::SetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Value) {
    FNode->SetEnumValue(Name, EnumNames, Value);
}

uint32_t TXMLNodeWrap::GetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Default) {
    return FNode->GetOrdValue(Name, EnumNames, Default);
}

void TXMLNodeWrap::SetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Value) {
    FNode->SetOrdValue(Name, EnumNames, Value);
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::Add() {
    return WrapXMLNode(FNode->Add());
}

std::shared_ptr<IXMLNode> TXMLNodeWrap::Add(const QString& Name) {
    return WrapXMLNode(FNode->Add(Name));
}

void TXMLNodeWrap::CopyNode(const std::shared_ptr<IXMLNode>& Node, bool AddNode) {
    FNode->CopyNode(RequireNode(Node, "CopyNode"), AddNode);
}

void TXMLNodeWrap::AddFile(const QString& FileName, const QString& AttrName) {
    FNode->AddFile(FileName, AttrName);
}

void TXMLNodeWrap::SaveToFile(const QString& FileName) {
    FNode->SaveToFile(FileName);
}

void TXMLNodeWrap::LoadFromFile(const QString& FileName) {
    FNode->LoadFromFile(FileName);
}

bool TXMLNodeWrap::IsName(const QString& Name) const {
    return FNode->IsName(Name);
}

void TXMLNodeWrap::Set_TXMLNode(const std::shared_ptr<IXMLNode>& Value) {
    FNode = RequireNode(Value, "Set_TXMLNode");
    if (FAttr) FAttr->FNode = FNode;
}

void TAttributeList::SetText(const QString&) {
    throw Exception(QStringLiteral("Not implemented"));
}

QString TAttributeList::GetText() const {
    return FNode->AttrText();
}

QString TAttributeList::GetValue(const QString& Name) const {
    return FNode->GetAttr(Name);
}

void TAttributeList::SetValue(const QString& Name, const QString& Value) {
    FNode->SetAttr(Name, Value);
}

void TAttributeList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw ExmlListError(Index);
}

QString TAttributeList::GetItem(int Index) const {
    CheckIndex(Index);
    FNode->Prepare();
    const auto& Item = FNode->Attributes()->GetItem(Index);
    return Item.Name + QLatin1Char('=') + Item.Value;
}

QString TAttributeList::GetName(int Index) const {
    CheckIndex(Index);
    return FNode->Attributes()->GetItem(Index).Name;
}

int TAttributeList::Count() const {
    const auto* Attributes = FNode->Attributes();
    return Attributes ? Attributes->Count() : 0;
}
