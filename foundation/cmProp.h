#pragma once

#include "foundation/Exceptions.h"
#include "foundation/FileList.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class IXMLIni;

// A stored text that does not convert to its property's type.
class EPropertyConvertError : public Exception {
public:
    using Exception::Exception;
};

// A set of job settings held in Qt properties: the job's files, a destination, how to treat existing
// files and a conversion type chosen by name. Descendants add their own properties; the stored ones
// (see SaveToIni) are written and read by property name, and the wizard reaches them by name as well.
class TCustomProperties : public QObject {
    Q_OBJECT
    Q_PROPERTY(int FileCount READ FileCount)
    Q_PROPERTY(QString Destination READ Destination WRITE SetDestination)
    Q_PROPERTY(bool KeepFolderStructure MEMBER FKeepFolderStructure)
    Q_PROPERTY(TCheckFileMode CheckFileMode MEMBER FCheckFileMode)
    Q_PROPERTY(bool DeleteOriginals MEMBER FDeleteOriginals)
    Q_PROPERTY(bool NoGUI MEMBER FNoGUI)
    Q_PROPERTY(QByteArray ConvertTypeCmd READ ConvertTypeCmd WRITE SetConvertTypeStr)
    Q_PROPERTY(QString JournalFileName MEMBER FJournalFileName)

public:
    // What to do when a destination file exists.
    enum TCheckFileMode { cfmAsk, cfmOverwrite, cfmRename, cfmSkip, cfmCancel };
    Q_ENUM(TCheckFileMode)

    explicit TCustomProperties(QObject* parent = nullptr);
    ~TCustomProperties() override;

    // Makes an object of class T as the constructor does and marks it as made for a command line job.
    template <class T = TCustomProperties> static std::unique_ptr<T> CreateCmd() {
        auto result = std::make_unique<T>();
        static_cast<TCustomProperties*>(result.get())->FCreateCmd = true;
        return result;
    }

    // Copies the settings and the file list of another set.
    virtual void Assign(const TCustomProperties& Source);

    virtual bool CanStart() { return true; }
    // The user's documents folder, or the home folder when there is none.
    virtual QString GetDefaultFolder();
    // Sets Destination from the last destination folder set on any property set (else the file list's
    // base path when writable, else the default folder); a single file gets its name with DefaultExt.
    virtual void InitDestination();

    // Writes every stored property as a text attribute of the open key of Ini, named as the property.
    virtual void SaveToIni(IXMLIni& Ini);
    // Reads the stored properties back from the open key; a missing or empty attribute keeps the value.
    virtual void LoadFromIni(IXMLIni& Ini);
    // The names of the stored properties: every property of the class and its ancestors, in declaration
    // order, except the ignored names and those beginning with "cmd" or "wizard".
    const QStringList& PropList();

    bool IsCreateCmd() const { return FCreateCmd; }
    TFileList& List() { return *FList; }
    const TFileList& List() const { return *FList; }

    int FileCount() const { return FList->Count(); }
    const QString& Destination() const { return FDestination; }
    void SetDestination(const QString& Value);
    bool KeepFolderStructure() const { return FKeepFolderStructure; }
    void SetKeepFolderStructure(bool Value) { FKeepFolderStructure = Value; }
    TCheckFileMode CheckFileMode() const { return FCheckFileMode; }
    void SetCheckFileMode(TCheckFileMode Value) { FCheckFileMode = Value; }
    bool DeleteOriginals() const { return FDeleteOriginals; }
    void SetDeleteOriginals(bool Value) { FDeleteOriginals = Value; }
    bool NoGUI() const { return FNoGUI; }
    void SetNoGUI(bool Value) { FNoGUI = Value; }
    QByteArray ConvertTypeCmd() const { return {}; }
    const QString& JournalFileName() const { return FJournalFileName; }
    void SetJournalFileName(const QString& Value) { FJournalFileName = Value; }

    // Sets the enumeration property "ConvertType" of a descendant from the end of one of its element names.
    virtual void SetConvertTypeStr(const QByteArray& Value);

    // Forgets the last destination folder shared by all property sets (at program end, and in tests).
    static void ClearLastDestination();

    // Extension, without dot, given to a single file's destination name by InitDestination.
    QString DefaultExt;

protected:
    bool FCreateCmd = false;
    std::unique_ptr<TFileList> FList;
    QString FDestination;
    bool FKeepFolderStructure = true;
    bool FDeleteOriginals = false;
    TCheckFileMode FCheckFileMode = cfmAsk;
    bool FNoGUI = false;
    QString FJournalFileName;
    std::optional<QStringList> FPropList;
    // Names kept out of the settings store, each in lower case followed by ";".
    QString FIgnoreProps = QStringLiteral("filecount;converttype;destination;converttypecmd;nogui;");
};
