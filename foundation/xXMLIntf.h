#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

// Interface access to one element of an XML document and to its attributes. A handle is a light view:
// it never owns the element, which lives as long as its document. Operations that find or make an
// element return a new handle over it, or an empty handle when there is none. A handle may be kept: once
// its element has been freed, every operation on it raises ExmlNodeGone ("The element no longer exists")
// instead of reaching freed memory. Reading operations are const.

class IAttributeList {
public:
    virtual ~IAttributeList() = default;

    virtual void SetText(const QString& Value) = 0;
    virtual QString GetText() const = 0;
    virtual QString GetValue(const QString& Name) const = 0;
    virtual void SetValue(const QString& Name, const QString& Value) = 0;
    // "name=value" of the attribute at Index, unescaped.
    virtual QString GetItem(int Index) const = 0;
    virtual QString GetName(int Index) const = 0;
    virtual int Count() const = 0;
};

class IXMLNode {
public:
    virtual ~IXMLNode() = default;

    virtual QString GetPath() const = 0;
    virtual std::shared_ptr<IXMLNode> GetNode(int Index) const = 0;
    virtual std::shared_ptr<IXMLNode> GetNodeByName(const QString& Name) = 0;
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& Value) = 0;
    virtual QString GetValues(const QString& Name) const = 0;
    virtual void SetValues(const QString& Name, const QString& Value) = 0;
    virtual bool GetValueBool(const QString& Name) const = 0;
    virtual void SetValueBool(const QString& Name, bool Value) = 0;
    virtual int GetValueInt(const QString& Name) const = 0;
    virtual void SetValueInt(const QString& Name, int Value) = 0;
    virtual QString GetValue() const = 0;
    virtual void SetValue(const QString& Value) = 0;
    virtual std::shared_ptr<IAttributeList> GetAttr() const = 0;
    virtual std::shared_ptr<IXMLNode> GetParent() const = 0;
    virtual void SetParent(const std::shared_ptr<IXMLNode>& Value) = 0;
    virtual QDateTime GetValueDate(const QString& Name) const = 0;
    virtual void SetValueDate(const QString& Name, const QDateTime& Value) = 0;
    virtual int Count() const = 0;
    virtual void Clear() = 0;
    virtual std::shared_ptr<IXMLNode> Insert(int Index) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Delete(const QString& Name) = 0;
    virtual void Remove() = 0;
    virtual void Swap(const std::shared_ptr<IXMLNode>& Node) = 0;
    virtual std::shared_ptr<IXMLNode> FindNode(const QString& NodeName) const = 0;
    virtual std::shared_ptr<IXMLNode> FindNode(const QString& NodeName, int& Index) const = 0;
    virtual std::shared_ptr<IXMLNode> GetNodeByAttr(const QString& NodeName, const QString& Attr,
                                                    const QString& Value) = 0;
    virtual std::shared_ptr<IXMLNode> FindNodeByAttr(const QString& NodeName, const QString& Attr,
                                                     const QString& Value) const = 0;
    virtual std::shared_ptr<IXMLNode> FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                                              const QString& Value) const = 0;
    virtual void Sort(const QString& AttrName, bool Desc) = 0;
    virtual uint64_t GetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Default) const = 0;
    virtual void SetEnumValue(const QString& Name, const QString& EnumNames, uint64_t Value) = 0;
    virtual uint32_t GetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Default) const = 0;
    virtual void SetOrdValue(const QString& Name, const QString& EnumNames, uint32_t Value) = 0;
    virtual std::shared_ptr<IXMLNode> Add() = 0;
    virtual std::shared_ptr<IXMLNode> Add(const QString& Name) = 0;
    virtual void CopyNode(const std::shared_ptr<IXMLNode>& Node, bool AddNode) = 0;
    virtual void AddFile(const QString& FileName, const QString& AttrName) = 0;
    virtual void SaveToFile(const QString& FileName) = 0;
    virtual void LoadFromFile(const QString& FileName) = 0;
    virtual bool IsName(const QString& Name) const = 0;
};
