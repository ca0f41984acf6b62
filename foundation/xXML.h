#pragma once

// The program's own XML document: a tree of TxmlNode elements, its forgiving reader (TxmlParser), its
// writer (SaveToStream / SaveToFile), typed attribute values and the table of 8-bit character sets.
//
// Text is QString throughout; files are UTF-8. Bytes of a file that are not UTF-8 are kept as characters of
// their own and written back as the same bytes (TextKit::DecodeKeepingBytes). Values read from a file are
// kept as they stood in the text and decoded (entities) and trimmed when a node is first prepared.
//
// A plain TxmlNode* is good only while its node is in the tree; whatever is kept longer holds a TxmlNodeRef,
// which notices when its node is freed.

#include "foundation/Exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// A child or attribute index out of range: the list index error "List index out of bounds (<index>)".
class ExmlListError : public EListError {
public:
    explicit ExmlListError(int index);
};

// A file of the document that cannot be opened or created.
class ExmlFileError : public Exception {
public:
    using Exception::Exception;
};

// A tree edit that would put a node under itself or one of its own descendants.
class ExmlTreeError : public Exception {
public:
    using Exception::Exception;
};

// A kept reference (a handle, a cursor, a bookmark) used after its node was freed.
class ExmlNodeGone : public Exception {
public:
    ExmlNodeGone();
};

enum TxmlNodeType { xnText, xnComment };

struct TAttrRec {
    QString Name;
    QString Value;
};

// The attributes of one node, in insertion order, searched linearly. A lookup by name finds the first
// record whose name equals the given one without regard to case.
class TStrAttrHash {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    // Appends a record without looking for an existing one of that name.
    void Add(const QString& AKey, const QString& AValue);
    // Replaces the value of the first record of that name, else appends one.
    void Put(const QString& AKey, const QString& AValue);
    QString Get(const QString& AKey) const;
    int IndexOf(const QString& AKey) const;
    const TAttrRec& GetItem(int Index) const;
    TAttrRec& GetItem(int Index);
    void Clear() { FList.clear(); }
    void Assign(const TStrAttrHash& Hash) { FList = Hash.FList; }

private:
    std::vector<TAttrRec> FList;
};

class TxmlNode;

// A reference to a node that may be kept: it notices when the node is freed, and a new node that later takes
// the same address is never taken for the old one. The node makes its liveness token the first time a
// reference to it is made, so nodes that nobody keeps cost nothing more.
class TxmlNodeRef {
public:
    TxmlNodeRef() = default;
    explicit TxmlNodeRef(TxmlNode* Node);

    // True when made without a node.
    bool IsNull() const { return FNode == nullptr; }
    // The node while it exists; null when made without one or when it has been freed.
    TxmlNode* Get() const;
    // The node; raises ExmlNodeGone when it has been freed. Null when made without one.
    TxmlNode* Require() const;

private:
    TxmlNode* FNode = nullptr;
    std::weak_ptr<const void> FLife;
};

// A snapshot of some children of a node; it does not own them. GetNode raises ExmlNodeGone for a node that
// has been freed since.
class IxmlNodeList {
public:
    virtual ~IxmlNodeList() = default;
    virtual TxmlNode* GetNode(int Index) const = 0;
    virtual int Count() const = 0;
};

class TxmlNodeList : public IxmlNodeList {
public:
    // Collects the children of AParent whose name equals AName without regard to case.
    TxmlNodeList(const TxmlNode* AParent, const QString& AName);
    TxmlNode* GetNode(int Index) const override;
    int Count() const override { return static_cast<int>(FList.size()); }

private:
    std::vector<TxmlNodeRef> FList;
};

// One element (or comment) of a document. A node owns its children and its attribute list; a top node
// (one without a parent) belongs to whoever made it. Children are made by the node (Add, Insert, GetNode,
// OpenNode ...) and freed by it (Delete, Remove, Clear or with the node).
//
// Two comparison rules for names and values are used, each operation says which: "without regard to
// case" folds every letter; "ASCII-folded" folds only the letters A to Z.
//
// Reading is const: values and attributes are decoded once, on the first read, into fields kept for that
// (Prepare). Every tree walk is iterative, so trees of any depth can be read, written, copied and freed;
// merging and decoding take time in proportion to their input.
class TxmlNode {
public:
    TxmlNode();
    explicit TxmlNode(const QString& Name);
    ~TxmlNode();
    TxmlNode(const TxmlNode&) = delete;
    TxmlNode& operator=(const TxmlNode&) = delete;

    // --- Properties
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    // Prepares the node, then returns its value.
    QString Value() const { return GetValue(); }
    QString GetValue() const;
    // Stores the text unchanged; a value stored before the node is prepared is decoded when first read.
    void SetValue(const QString& Value) { FValue = Value; }
    TxmlNodeType NodeType() const { return FNodeType; }
    void SetNodeType(TxmlNodeType Value) { FNodeType = Value; }
    TxmlNode* Parent() const { return FParent; }
    // Moves this node to the end of Value's children (nothing when Value is already the parent). Only a
    // node that has a parent can be moved; a top node is handed over with Add(std::unique_ptr). Moving a
    // node under itself or a descendant raises ExmlTreeError. Value must not be null (use Detach).
    void SetParent(TxmlNode* Value);
    // Takes this node out of its parent's list; the caller owns it then. Null for a top node.
    [[nodiscard]] std::unique_ptr<TxmlNode> Detach();
    QString Path() const { return GetPath(); }
    // The names from the top node down to this node joined by "\".
    QString GetPath() const;
    bool Valid() const { return FValid; }
    // Index of the node's line in the text last saved; -1 until then.
    int LineNumber() const { return FLineNumber; }
    bool Prepared() const { return FPrepared; }
    // The attribute list, as stored (see Prepare); null until the first attribute is set or read in.
    TStrAttrHash* Attributes() { return FAttr.get(); }
    const TStrAttrHash* Attributes() const { return FAttr.get(); }

    // Decodes entities in the value and attribute values and trims them, once. What a reader sees does not
    // change by it, so it is const: the decoded text replaces the stored text in fields kept for that.
    void Prepare() const;

    // The liveness token of this node (see TxmlNodeRef), made on the first call.
    std::weak_ptr<const void> LifeToken() const;

    // --- Tree structure and navigation
    // Frees every child; the node's own name, value and attributes stay.
    void Clear();
    int Count() const { return static_cast<int>(FNodes.size()); }
    // The child at Index; null at or past Count; a negative Index raises ExmlListError.
    TxmlNode* GetNodes(int Index) const;
    TxmlNode* Add();
    TxmlNode* Add(const QString& Name);
    TxmlNode* Add(const char* Name) { return Add(QString::fromUtf8(Name)); }
    TxmlNode* AddNode(const QString& NodeName) { return Add(NodeName); }
    // Moves n (which has a parent) under this node, as n->SetParent(this).
    TxmlNode* Add(TxmlNode* n);
    // Adopts a top node as the last child. The top of this node's own tree raises ExmlTreeError and
    // stays with the caller.
    TxmlNode* Add(std::unique_ptr<TxmlNode>&& n);
    // A new nameless child at Index (0 to Count); another Index raises ExmlListError.
    TxmlNode* Insert(int Index);
    // The first child of that name (as FindNode), or a new child of that name.
    TxmlNode* OpenNode(const QString& NodeName);
    // Walks a "\"-separated path from this node, making what is missing; null for a path without parts.
    TxmlNode* GetNode(const QString& NodeName);
    void Delete(int Index);
    void Delete(const QString& Name);
    void Delete(const char* Name) { Delete(QString::fromUtf8(Name)); }
    void Delete(TxmlNode* Node);
    // Takes this node out of its parent's list and frees it. A top node is freed by its owner instead, so
    // nothing happens for it.
    void Remove();
    void Move(int iFrom, int iTo);
    TxmlNode* GetNextSibling() const;
    TxmlNode* GetPrevSibling() const;
    // -1 without a parent; the position among the siblings, or with bSameName the number of earlier
    // siblings of the same name (ASCII-folded).
    int Index(bool bSameName = false) const;
    bool IsName(const QString& Name) const;

    // --- Lookups (never raise for a missing node)
    // This node for an empty name; else the first child of that name (without regard to case).
    TxmlNode* FindNode(const QString& NodeName) { return NodeName.isEmpty() ? this : FindChild(NodeName); }
    const TxmlNode* FindNode(const QString& NodeName) const {
        return NodeName.isEmpty() ? this : FindChild(NodeName);
    }
    TxmlNode* FindNode(const char* NodeName) { return FindNode(QString::fromUtf8(NodeName)); }
    const TxmlNode* FindNode(const char* NodeName) const { return FindNode(QString::fromUtf8(NodeName)); }
    TxmlNode* Find(const QString& NodeName) { return FindNode(NodeName); }
    const TxmlNode* Find(const QString& NodeName) const { return FindNode(NodeName); }
    // The first child of that name (without regard to case); an empty name finds a nameless child.
    TxmlNode* FindChild(const QString& NodeName) const;
    // The first child after position Index of that name; Index receives its position (unchanged when
    // none is found).
    TxmlNode* FindNode(const QString& NodeName, int& Index) const;
    // The first child of that name (ASCII-folded) whose attributes match every "name=value" line.
    TxmlNode* FindNode(const QString& NodeName, const QStringList& Attr) const;
    // The first child named as Node (ampersands stripped, ASCII-folded) with the same attributes; the
    // lookup of Merge. With AttrName, the same attribute of that name (ampersands stripped, ASCII-folded);
    // without, the same attributes: as many, and the same values under the same names (names without
    // regard to case, values ampersands stripped and ASCII-folded).
    TxmlNode* FindNode(const TxmlNode* Node, const QString& AttrName) const;
    TxmlNode* FindNodeByAttr(const QString& NodeName, const QString& Attr, const QString& Value) const;
    TxmlNode* FindNodeByAttr2(const QString& NodeName, const QString& Attr, const QString& Value) const;
    TxmlNode* FindNodeByAttrRecursive(const QString& NodeName, const QString& Attr,
                                      const QString& Value) const;
    TxmlNode* GetNodeAttr(const QString& NodePath, const QString& Attr, const QString& Value) const;
    std::shared_ptr<IxmlNodeList> List(const QString& Name) const;

    // --- Values and attributes
    QString GetAttr(const QString& Name) const;
    void SetAttr(const QString& Name, const QString& Value);
    bool ValueExists(const QString& Name) const;
    // All attributes as name="escaped value", separated by one space.
    QString AttrText() const;
    // The value with the leading indentation of its first line removed from every line, lines ending CR LF.
    QString OutDentValue() const;

    // --- Typed attribute values
    bool GetAttrBool(const QString& Name) const;
    void SetAttrBool(const QString& Name, bool Value);
    int GetAttrInt(const QString& Name) const;
    // EnumNames: names separated by "," or ";", each taken exactly as it stands; a name's position is
    // its value (or its bit number in a set).
    std::uint32_t GetOrdValue(const QString& Name, const QString& EnumNames, std::uint32_t Default) const;
    void SetOrdValue(const QString& Name, const QString& EnumNames, std::uint32_t Value);
    std::uint64_t GetEnumValue(const QString& Name, const QString& EnumNames, std::uint64_t Default) const;
    void SetEnumValue(const QString& Name, const QString& EnumNames, std::uint64_t Value);
    // Dates are written "MMddyy hh:mm:ss", "MMddyy" (no time of day) or "hh:mm:ss" (on DayZero()).
    QDateTime GetAttrDate(const QString& Name) const;
    void SetAttrDate(const QString& Name, const QDateTime& Value);
    // The date that stands for "no date": a time alone is read as a time on this day.
    static QDate DayZero() { return QDate(1899, 12, 30); }

    // --- Copies, merges and lists
    // Takes Node's name, value, attributes and a deep copy of its children (this node's children go).
    void Assign(TxmlNode* Node);
    // AddNode false: copies each child of Node under this node; true: appends a copy of Node itself.
    void AssignChildren(TxmlNode* Node, bool AddNode);
    // As AssignChildren, but a child with the same name and "Name" attribute is updated, not repeated.
    void CopyNode(TxmlNode* Node, bool AddNode);
    // Merges Node's children into this node: matching ones (see the FindNode that takes a node)
    // recursively, the others are moved here.
    void Merge(TxmlNode* Node, const QString& AttrName);
    void AddFile(const QString& FileName, const QString& AttrName);
    void ReadList(QStringList& Strings) const;
    void WriteList(const QStringList& Strings, int Count);
    bool Check() const { return true; }

    // --- Files
    // Replaces the children with the file's top-level nodes; a missing file changes nothing.
    void LoadFromFile(const QString& FileName, const QString& Encoding = QString());
    // Writes the children as an XML document, atomically: a failed save leaves the old file and raises
    // ExmlFileError.
    void SaveToFile(const QString& FileName, const QString& Encoding = QString());
    void SaveToStream(QIODevice& Stream, const QString& Encoding = QString());
    // The bytes SaveToStream writes.
    QByteArray SaveToData(const QString& Encoding = QString());

    // A copy of a text with each "&" removed; of "&&" one "&" stays.
    static QString StripAmpersands(const QString& S);

private:
    friend class TxmlParser;
    friend class TxmlWriter;
    class TMergeIndex;

    explicit TxmlNode(TxmlNode* Parent, bool Valid);
    TxmlNode* AppendNew(bool Valid);
    int ChildIndex(const TxmlNode* Child) const;
    bool IsSelfOrAncestorOf(const TxmlNode* Node) const;
    bool IsRelative(const TxmlNode* Node) const;
    std::unique_ptr<TxmlNode> TakeChild(int Index);
    void CopyFieldsFrom(const TxmlNode* Source);
    std::unique_ptr<TxmlNode> Snapshot() const;
    // Node itself, or a snapshot of it (kept in Holder) when it is this node or a relative.
    const TxmlNode* StableSource(const TxmlNode* Node, std::unique_ptr<TxmlNode>& Holder) const;
    void CopyNodeFrom(const TxmlNode* Node);
    // AssignChildren from a source that no copy can change.
    void CopyTree(const TxmlNode* From, bool AddNode);
    // What two nodes share exactly when the FindNode that takes a node pairs them (see there). Computed from
    // the values as they read, without preparing the node.
    QString MatchKey(const QString& AttrName) const;

    // Prepare decodes these in place; a reader sees only the decoded text.
    mutable bool FPrepared = false;
    mutable QString FValue;
    QString FName;
    TxmlNodeType FNodeType = xnText;
    TxmlNode* FParent = nullptr;
    bool FValid = true;
    int FLineNumber = -1;
    std::vector<std::unique_ptr<TxmlNode>> FNodes;
    mutable std::unique_ptr<TStrAttrHash> FAttr;
    mutable std::shared_ptr<const int> FLife; // the liveness token, made on demand
};

// Reads a file into a new top node named "Root"; a missing file gives an empty "Root".
std::unique_ptr<TxmlNode> LoadXMLFile(const QString& FileName);

// The reader, the writer and the table of character sets have headers of their own; a user of the document
// gets them all here.
#include "foundation/xXMLCharset.h"
#include "foundation/xXMLReader.h"
#include "foundation/xXMLWriter.h"
