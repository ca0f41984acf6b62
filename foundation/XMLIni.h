#pragma once

#include "foundation/XMLIniIntf.h"
#include "foundation/xXML.h"

#include <QHash>
#include <QIODevice>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

// "[left,top,right,bottom]", the form in which the store keeps rectangles.
QString RectToStr(const TRect& Rect);

// IXMLIni over an XML document held in memory, read from a file or a stream when made and written back
// by Flush. A second cursor may share the document of another store; the document lives as long as any
// store that uses it. The open key, the root and the bookmarks are kept references: a key freed meanwhile
// (by another cursor, or through a node handle) makes the next value operation fail with "The open key no
// longer exists", and its bookmark an unknown one, never an access to freed memory.
class TXMLIni final : public IXMLIni {
public:
    // Reads FileName (a missing file is an empty document); an empty name gives a store without a document.
    explicit TXMLIni(const QString& FileName);
    // Reads the document from Stream's current position. Flush replaces what was read: it writes from that
    // position and cuts off whatever followed (a file or a buffer; a sequential device is written to at its
    // current position). Stream is not owned; once its owner frees it, Flush writes nothing and returns
    // False.
    explicit TXMLIni(QIODevice* Stream);
    // A second cursor on the document of XMLIni, starting on its open key.
    explicit TXMLIni(const std::shared_ptr<IXMLIni>& XMLIni);
    ~TXMLIni() override;

    TXMLIni(const TXMLIni&) = delete;
    TXMLIni& operator=(const TXMLIni&) = delete;

    void SetFileName(const QString& Value) override;
    QString GetFileName() const override { return FFileName; }
    bool GetReadOnly() const override { return FReadOnly; }
    // What the reader made of the store's file or stream (see TxmlParser::Verdict).
    const TxmlReadVerdict& Verdict() const { return FVerdict; }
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
    QString FlushError() const override { return FFlushError; }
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
    static KeyPath splitKeyPath(const QString& key);

    TxmlNode* root() const;
    TxmlNode* openKey() const;
    TxmlNode* requireKey() const;
    TxmlNode* requireKeyOrRoot() const;
    TxmlNode* startOfWalk(const KeyPath& path);
    void setOpenKey(TxmlNode* node) { FNode = TxmlNodeRef(node); }
    bool doOpenKey(const QString& key, bool create, int start, TxmlNode** firstMade);
    void replaceDocument(std::shared_ptr<TxmlNode> document);
    void refuseToFree(TxmlNode* node, bool withNode) const;
    bool isInDocument(const TxmlNode* node) const;
    bool writeDocument();
    bool writeStream(const QByteArray& data);

    QString FFileName;
    TxmlNodeRef FNode; // the open key
    bool FReadOnly = false;
    TxmlReadVerdict FVerdict; // of the text read
    QString FFlushError;
    // The stream the document was read from; a stream freed by its owner is noticed, not written to.
    QPointer<QIODevice> FStream;
    bool FOverStream = false;            // made over a stream (which FStream may since have lost)
    qint64 FStreamStart = 0;             // where the document began in the stream
    std::shared_ptr<TxmlNode> FDocument; // keeps the tree alive; shared with second cursors
    TxmlNodeRef FRoot;
    QHash<qint64, TxmlNodeRef> FBookmarks;
    qint64 FLastBookmark = 0;
};
