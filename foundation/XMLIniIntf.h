#pragma once

#include "foundation/Exceptions.h"
#include "foundation/Rect.h"
#include "foundation/xXMLIntf.h"

#include <QPoint>
#include <QString>
#include <memory>

// Raised inside the settings store when a value operation finds no key open (or only the root).
class IniException : public Exception {
public:
    using Exception::Exception;
};

// What a caller of IXMLIni receives for every failure of an operation: always the same general text,
// whatever went wrong inside. The store's own message is kept for logs in InnerMessage().
class EIniFailure : public Exception {
public:
    explicit EIniFailure(QString innerMessage);

    const QString& InnerMessage() const noexcept { return FInnerMessage; }

private:
    QString FInnerMessage;
};

inline constexpr const char* IniFailureText = "Unexpected failure";
inline constexpr const char* IniOpenKeyText = "Open key before writing";

// Ini-like settings over an XML document. A key is an element reached by a "\"-separated path of
// element names; one key at a time is open; a value is an attribute of the open key; a list is a child
// element of the open key with one "Item" child per line. Nothing reaches the disk before Flush.
// Every operation reports a failure by throwing EIniFailure.
class IXMLIni {
public:
    virtual ~IXMLIni() = default;

    virtual void SetFileName(const QString& Value) = 0;
    virtual QString GetFileName() const = 0;
    virtual bool GetReadOnly() const = 0;
    virtual void SetKeyNode(const std::shared_ptr<IXMLNode>& Value) = 0;
    virtual std::shared_ptr<IXMLNode> GetKeyNode() = 0;
    virtual std::shared_ptr<IXMLNode> GetCurrent() = 0;
    virtual std::shared_ptr<IXMLNode> GetRoot() = 0;
    virtual void SetRoot(const std::shared_ptr<IXMLNode>& Value) = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual qint64 GetBookmark() = 0;
    virtual void SetBookmark(qint64 Value) = 0;
    virtual void SectionClear() = 0;
    virtual void SectionDelete() = 0;
    virtual int SectionCount() = 0;
    virtual bool Flush() = 0;
    // Why the last Flush wrote nothing (the system's reason, or the writer's); empty after one that wrote.
    virtual QString FlushError() const = 0;
    virtual void Reload() = 0;
    virtual bool Check() = 0;
    virtual void AddItem(const QString& Value) = 0;
    virtual void MergeFileName(const QString& Value) = 0;
    virtual bool FindKey(const QString& Key) = 0;
    virtual bool OpenKey(const QString& Key, bool Create, int Start = -1) = 0;
    virtual bool OpenKey(const QString& Key, const QString& AttrLines, bool Create) = 0;
    // Without this a literal of attribute lines would turn into the Boolean of the other OpenKey.
    bool OpenKey(const QString& Key, const char* AttrLines, bool Create) {
        return OpenKey(Key, QString::fromUtf8(AttrLines), Create);
    }
    virtual std::shared_ptr<IXMLNode> MoveKey(const QString& Source, const QString& Target) = 0;
    virtual void WriteString(const QString& Name, const QString& Value) = 0;
    virtual QString ReadString(const QString& Name, const QString& Default) = 0;
    virtual void WriteInteger(const QString& Name, int Value) = 0;
    virtual int ReadInteger(const QString& Name, int Default) = 0;
    virtual void WriteBool(const QString& Name, bool Value) = 0;
    virtual bool ReadBool(const QString& Name, bool Default) = 0;
    virtual TRect ReadRect(const QString& Name, const TRect& Default) = 0;
    virtual void WriteRect(const QString& Name, const TRect& Value) = 0;
    virtual QPoint ReadPoint(const QString& Name, const QPoint& Default) = 0;
    virtual void WritePoint(const QString& Name, const QPoint& Value) = 0;
    virtual void WriteList(const QString& Name, const QString& Lines, int Count) = 0;
    virtual QString ReadList(const QString& Name) = 0;
    virtual int ReadOrdValue(const QString& Name, const QString& EnumNames, int Default) = 0;
    virtual void WriteOrdValues(const QString& Name, const QString& EnumNames, int Value) = 0;
    virtual void Sort(const QString& Value) = 0;
};
