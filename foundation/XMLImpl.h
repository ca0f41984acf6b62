#pragma once

#include "foundation/xXML.h"
#include "foundation/xXMLIntf.h"

#include <memory>

class TAttributeList;

// Lets the program's own code get from an IXMLNode back to the element behind it.
class IXMLNodeAccess {
public:
    virtual ~IXMLNodeAccess() = default;

    virtual TxmlNode* Get_TXMLNode() const = 0;
    virtual void Set_TXMLNode(const std::shared_ptr<IXMLNode>& Value) = 0;
};

// IXMLNode over one element of a document; never owns the element, and notices when it is freed (every
// operation then raises ExmlNodeGone).
class TXMLNodeWrap final : public IXMLNode, public IXMLNodeAccess {
public:
    explicit TXMLNodeWrap(TxmlNode* Node);

    QString GetPath() const override;
    std::shared_ptr<IXMLNode> GetNode(int Index) const override;
    std::shared_ptr<IXMLNode> GetNodeByName(const QString& Name) override;
    QString GetName() const override;
    void SetName(const QString& Value) override;
    QString GetValues(const QString& Name) const override;
    void SetValues(const QString& Name, const QString& Value) override;
    bool GetValueBool(const QString& Name) const override;
    void SetValueBool(const QString& Name, bool Value) override;
    int GetValueInt(const QString& Name) const override;
    void SetValueInt(const QString& Name, int Value) override;
    QString GetValue() const override;
    void SetValue(const QString& Value) override;
    std::shared_ptr<IAttributeList> GetAttr() const override;
    std::shared_ptr<IXMLNode> GetParent() const override;
    void SetParent(const std::shared_ptr<IXMLNode>& Value) override;
    QDateTime GetValueDate(const QString& Name) const override;
    void SetValueDate(const QString& Name, const QDateTime& Value) override;
    int Count() const override;
    void Clear() override;
    std::shared_ptr<IXMLNode> Insert(int Index) override;
    void Delete(int Index) override;
    void Delete(const QString& Name) override;
    void Remove() override;
    void Swap(const std::shared_ptr<IXMLNode>& Node) override;
    std::shared_ptr<IXMLNode> FindNode(const QString& NodeName) const override;
    std::shared_ptr<IXMLNode> FindNode(const QString& NodeName, int& Index) const override;
    std::shared_ptr<IXMLNode> GetNodeByAttr(const QString& NodeName, const QString& Attr,
                                            const QString& Value) override;
    std::shared_ptr<IXMLNode> FindNodeByAttr(const QString& NodeName, const QString& Attr,
                                             const QString& Value) const override;
    std::shared_ptr<IXMLNode> FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                                      const QString& Value) const override;
    void Sort(const QString& AttrName, bool Desc) override;
    uint64_t GetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Default) const override;
    void SetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Value) override;
    uint32_t GetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Default) const override;
    void SetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Value) override;
    std::shared_ptr<IXMLNode> Add() override;
    std::shared_ptr<IXMLNode> Add(const QString& Name) override;
    void CopyNode(const std::shared_ptr<IXMLNode>& Node, bool AddNode) override;
    void AddFile(const QString& FileName, const QString& AttrName) override;
    void SaveToFile(const QString& FileName) override;
    void LoadFromFile(const QString& FileName) override;
    bool IsName(const QString& Name) const override;

    // The element shown; raises ExmlNodeGone when it has been freed.
    TxmlNode* Get_TXMLNode() const override;
    void Set_TXMLNode(const std::shared_ptr<IXMLNode>& Value) override;

private:
    TxmlNode* Node() const { return FNode.Require(); }

    TxmlNodeRef FNode;
    mutable std::shared_ptr<TAttributeList> FAttr; // made on the first GetAttr
};

// IAttributeList over the attributes of one element; never owns the element, and notices when it is freed
// (every operation then raises ExmlNodeGone).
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
    void checkIndex(int Index) const;
    TxmlNode* Node() const { return FNode.Require(); }

    TxmlNodeRef FNode;
};

// A new handle over Node; an empty handle for no element.
std::shared_ptr<IXMLNode> WrapXMLNode(TxmlNode* Node);

// The element behind Node; nullptr for an empty handle. A handle of another implementation is refused, and a
// handle whose element has been freed raises ExmlNodeGone.
TxmlNode* GetTxmlNode(const std::shared_ptr<IXMLNode>& Node);
