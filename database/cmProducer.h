#pragma once

#include "foundation/ClassMan.h"
#include "foundation/Exceptions.h"
#include "foundation/xUtils.h"

#include <QFlags>
#include <QString>
#include <memory>
#include <vector>

// The items behind the nodes of the database tree and the producers that build them. The tree does not
// know tables or columns: each level is described by a scheme node naming a producer, which, given the
// parent node's item, builds the child items.
//
// Items are shared: the tree's view items, the pages and the items below hold std::shared_ptr references,
// and an item keeps its parent alive. The interfaces are separate abstract classes; what an item supports
// is asked with std::dynamic_pointer_cast (or SupportsItem / ItemAs below).

class TDBConnectProperties;
class TxmlNode;

// A cast to a class the object is not of.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

// A cast to an interface the object does not support.
class EIntfCastError : public Exception {
public:
    EIntfCastError() : Exception(QStringLiteral("Interface not supported")) {}
};

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// How a node's text is drawn: a colour (clNone: the tree keeps its own) and a style.
class TFontProperties {
public:
    TColor Color = clNone;
    TFontStyles Style;
};

class IDataItem {
public:
    virtual ~IDataItem() = default;
    // Null for a root.
    virtual std::shared_ptr<IDataItem> GetParent() const = 0;
    virtual QString Caption() const = 0;
    // A name in the tree's image list.
    virtual QString ImageName() const = 0;
};

// An item that holds a connection: a server, or a database of a server.
class IServerDataItem {
public:
    virtual ~IServerDataItem() = default;
    // The connection the items below belong to. Shared: a page or a dataset that keeps it may outlive the
    // item and a reload of the tree.
    virtual std::shared_ptr<TDBConnectProperties> GetConnect() = 0;
    // The item's server element in the server list; null once the element has left the list.
    virtual TxmlNode* GetNode() = 0;
};

class IDBDataItem {
public:
    virtual ~IDBDataItem() = default;
    // The item that holds the connection this item belongs to.
    virtual std::shared_ptr<IServerDataItem> Server() = 0;
};

class IFontDataItem {
public:
    virtual ~IFontDataItem() = default;
    // Never null; lives as long as the item.
    virtual const TFontProperties* Font() = 0;
};

class IDatabaseDataItem {
public:
    virtual ~IDatabaseDataItem() = default;
    virtual QString GetDatabase() const = 0;
};

// Marks the items whose caption names the object an object page shows: servers, tables and views.
class IObjectDataItem {
public:
    virtual ~IObjectDataItem() = default;
};

// The interface I of an item; null when the item (or the pointer) is null or does not support it.
template <class I, class T> std::shared_ptr<I> SupportsItem(const std::shared_ptr<T>& Item) {
    return std::dynamic_pointer_cast<I>(Item);
}

// The interface I of an item; EIntfCastError when the item does not support it.
template <class I, class T> std::shared_ptr<I> ItemAs(const std::shared_ptr<T>& Item) {
    std::shared_ptr<I> result = std::dynamic_pointer_cast<I>(Item);
    if (!result) throw EIntfCastError();
    return result;
}

// The base of every item: it keeps its parent alive. Items are always held by std::shared_ptr.
class TDataItem : public IDataItem, public std::enable_shared_from_this<TDataItem> {
public:
    explicit TDataItem(std::shared_ptr<IDataItem> AParent);
    ~TDataItem() override;

    std::shared_ptr<IDataItem> GetParent() const override { return FParent; }

protected:
    std::shared_ptr<IDataItem> FParent;
};

namespace cmProducer {

// The items a producer built, in order; each entry is one reference.
class TDataList {
public:
    void Add(std::shared_ptr<IDataItem> Item) { FItems.push_back(std::move(Item)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Index must lie in 0 .. Count() - 1.
    const std::shared_ptr<IDataItem>& GetItem(int Index) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::shared_ptr<IDataItem>> FItems;
};

} // namespace cmProducer

// Builds the child items of one parent item. A producer lives for one Build; the list belongs to the
// caller.
class TDataProducer {
public:
    explicit TDataProducer(std::shared_ptr<IDataItem> AParent);
    virtual ~TDataProducer();
    TDataProducer(const TDataProducer&) = delete;
    TDataProducer& operator=(const TDataProducer&) = delete;

    const std::shared_ptr<IDataItem>& Parent() const { return FParent; }
    virtual std::unique_ptr<cmProducer::TDataList> Build() = 0;

private:
    std::shared_ptr<IDataItem> FParent;
};

// The producer classes, registered by the names the scheme file uses and made with their parent item:
//     std::unique_ptr<TDataProducer> producer = CreateObject<TProducerClasses>(className, parentItem);
using TProducerClasses = TClassFamily<TDataProducer, std::shared_ptr<IDataItem>>;
