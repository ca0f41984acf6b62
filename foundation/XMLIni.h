#pragma once

#include "foundation/XMLIniIntf.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class TxmlNode;

// "[left,top,right,bottom]", the form in which the store keeps rectangles.
QString RectToStr(const TRect& Rect);

// IXMLIni over an XML document held in memory, read from a file or a stream when made and written back
// by Flush. A second cursor may share the document of another store; the document lives as long as any
// store that uses it.
class TXMLIni final : public IXMLIni {
public:
    // Reads FileName (a missing file is an empty document); an empty name gives a store without a document.
    explicit TXMLIni(const QString& FileName);
    // Reads the document from Stream's current position; Flush writes it back there. Stream is not owned
    // and must outlive the store.
    explicit TXMLIni(QIODevice* Stream);
    // A second cursor on the document of XMLIni, starting on its open key.
    explicit TXMLIni(const std::shared_ptr<IXMLIni>& XMLIni);
    ~TXMLIni() override;

    TXMLIni(const TXMLIni&) = delete;
    TXMLIni& operator=(const TXMLIni&) = delete;

    void SetFileName(const QString& Value) override;
    QString GetFileName() const override { return FFileName; }
    bool GetReadOnly() const override { return FReadOnly; }
    void SetKeyNode(const std::shared_ptr<IXMLNode>& Value) override;
    std::shared_ptr<IXMLNode> GetKeyNode() override;
    std::shared_ptr<IXMLNode> GetCurrent() override;
    std::shared_ptr<IXMLNode> GetRoot() override;
    void SetRoot(const std::shared_ptr<IXMLNode>& Value) override;
    void SetReadOnly(bool Value) override { FReadOnly = Value; }
    qint64 GetBookmark() override;
    void SetBookmark(qint64 Value) override;
    void SectionClear() override;
    void SectionDelete() override;
    int SectionCount() override;
    bool Flush() override;
    void Reload() override;
    bool Check() override;
    void AddItem(const QString& Value) override;
    void MergeFileName(const QString& Value) override;
    bool FindKey(const QString& Key) override;
    using IXMLIni::OpenKey;
    bool OpenKey(const QString& Key, bool Create, int Start = -1) override;
    bool OpenKey(const QString& Key, const QString& AttrLines, bool Create) override;
    std::shared_ptr<IXMLNode> MoveKey(const QString& Source, const QString& Target) override;
    void WriteString(const QString& Name, const QString& Value) override;
    QString ReadString(const QString& Name, const QString& Default) override;
    void WriteInteger(const QString& Name, int Value) override;
    int ReadInteger(const QString& Name, int Default) override;
    void WriteBool(const QString& Name, bool Value) override;
    bool ReadBool(const QString& Name, bool Default) override;
    TRect ReadRect(const QString& Name, const TRect& Default) override;
    void WriteRect(const QString& Name, const TRect& Value) override;
    QPoint ReadPoint(const QString& Name, const QPoint& Default) override;
    void WritePoint(const QString& Name, const QPoint& Value) override;
    void WriteList(const QString& Name, const QString& Lines, int Count) override;
    QString ReadList(const QString& Name) override;
    int ReadOrdValue(const QString& Name, const QString& EnumNames, int Default) override;
    void WriteOrdValues(const QString& Name, const QString& EnumNames, int Value) override;
    void Sort(const QString& Value) override;

private:
    struct KeyPath {
        bool FromOpenKey = false; // the path began with "\"
        QStringList Parts;
    };
    static KeyPath SplitKeyPath(const QString& Key);

    void RequireDocument() const;
    TxmlNode* RequireKey() const;
    TxmlNode* RequireKeyOrRoot() const;
    TxmlNode* StartOfWalk(const KeyPath& Path);
    bool DoOpenKey(const QString& Key, bool Create, int Start, TxmlNode** FirstMade);
    void ReplaceDocument(std::shared_ptr<TxmlNode> Document);
    void RefuseToFree(TxmlNode* Node, bool WithNode) const;
    void ForgetBookmarks(TxmlNode* Node, bool WithNode);
    bool IsInDocument(TxmlNode* Node) const;
    bool WriteDocument();

    QString FFileName;
    TxmlNode* FNode = nullptr; // the open key
    bool FReadOnly = false;
    QIODevice* FStream = nullptr;
    std::shared_ptr<TxmlNode> FDocument; // keeps the tree alive; shared with second cursors
    TxmlNode* FRoot = nullptr;
    QHash<qint64, TxmlNode*> FBookmarks;
    qint64 FLastBookmark = 0;
};
