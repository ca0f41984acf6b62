#pragma once

#include "foundation/xXMLIntf.h"

#include <memory>

class TxmlNode;
class TAttributeList;

// Lets the program's own code get from an IXMLNode back to the element behind it.
class IXMLNodeAccess {
public:
    virtual ~IXMLNodeAccess() = default;

    virtual TxmlNode* Get_TXMLNode() const = 0;
    virtual void Set_TXMLNode(const std::shared_ptr<IXMLNode>& Value) = 0;
};

// IXMLNode over one element of a document; never owns the element.
class TXMLNodeWrap final : public IXMLNode, public IXMLNodeAccess {
public:
    explicit TXMLNodeWrap(TxmlNode* Node);

    QString GetPath() const override;
    std::shared_ptr<IXMLNode> GetNode(int Index) override;
    std::shared_ptr<IXMLNode> GetNodeByName(const QString& Name) override;
    QString GetName() const override;
    void SetName(const QString& Value) override;
    QString GetValues(const QString& Name) override;
    void SetValues(const QString& Name, const QString& Value) override;
    bool GetValueBool(const QString& Name) override;
    void SetValueBool(const QString& Name, bool Value) override;
    int GetValueInt(const QString& Name) override;
    void SetValueInt(const QString& Name, int Value) override;
    QString GetValue() const override;
    void SetValue(const QString& Value) override;
    std::shared_ptr<IAttributeList> GetAttr() override;
    std::shared_ptr<IXMLNode> GetParent() override;
    void SetParent(const std::shared_ptr<IXMLNode>& Value) override;
    QDateTime GetValueDate(const QString& Name) override;
    void SetValueDate(const QString& Name, const QDateTime& Value) override;
    int Count() const override;
    void Clear() override;
    std::shared_ptr<IXMLNode> Insert(int Index) override;
    void Delete(int Index) override;
    void Delete(const QString& Name) override;
    void Remove() override;
    void Swap(const std::shared_ptr<IXMLNode>& Node) override;
    std::shared_ptr<IXMLNode> FindNode(const QString& NodeName) override;
    std::shared_ptr<IXMLNode> FindNode(const QString& NodeName, int& Index) override;
    std::shared_ptr<IXMLNode> GetNodeByAttr(const QString& NodeName, const QString& Attr,
                                            const QString& Value) override;
    std::shared_ptr<IXMLNode> FindNodeByAttr(const QString& NodeName, const QString& Attr,
                                             const QString& Value) override;
    std::shared_ptr<IXMLNode> FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                                      const QString& Value) override;
    void Sort(const QString& AttrName, bool Desc) override;
    uint64_t GetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Default) override;
    void SetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Value) override;
    uint32_t GetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Default) override;
    void SetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Value) override;
    std::shared_ptr<IXMLNode> Add() override;
    std::shared_ptr<IXMLNode> Add(const QString& Name) override;
    void CopyNode(const std::shared_ptr<IXMLNode>& Node, bool AddNode) override;
    void AddFile(const QString& FileName, const QString& AttrName) override;
    void SaveToFile(const QString& FileName) override;
    void LoadFromFile(const QString& FileName) override;
    bool IsName(const QString& Name) const override;

    TxmlNode* Get_TXMLNode() const override { return FNode; }
    void Set_TXMLNode(const std::shared_ptr<IXMLNode>& Value) override;

private:
    TxmlNode* FNode;
    std::shared_ptr<TAttributeList> FAttr;
};

// IAttributeList over the attributes of one element; never owns the element.
class TAttributeList final : public IAttributeList {
public:
    explicit TAttributeList(TxmlNode* Node) : FNode(Node) {}

    void SetText(const QString& Value) override;
    QString GetText() const override;
    QString GetValue(const QString& Name) const override;
    void SetValue(const QString& Name, const QString& Value) override;
    QString GetItem(int Index) const override;
    QString GetName(int Index) const override;
    int Count() const override;

private:
    friend class TXMLNodeWrap;
    void CheckIndex(int Index) const;

    TxmlNode* FNode;
};

// A new handle over Node; an empty handle for no element.
std::shared_ptr<IXMLNode> WrapXMLNode(TxmlNode* Node);

// The element behind Node; nullptr for an empty handle. A handle of another implementation is refused.
TxmlNode* GetTxmlNode(const std::shared_ptr<IXMLNode>& Node);
