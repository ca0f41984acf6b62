#include "foundation/XMLIni.h"

#include "foundation/XMLImpl.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"
#include "foundation/xXMLText.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const QChar KeySeparator = QLatin1Char('\\');

// Runs one operation of the store and turns every failure into the one exception callers get.
// A nested call that already failed that way passes through unchanged, so its first message stays.
template <class F> auto Guarded(F&& Operation) -> decltype(Operation()) {
    try {
        return Operation();
    } catch (const EIniFailure&) {
        throw;
    } catch (const Exception& e) {
        throw EIniFailure(e.Message());
    } catch (const std::exception& e) {
        throw EIniFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        throw EIniFailure(QString());
    }
}

// Lines as a text list takes them: ends at CR LF, CR or LF; a final line end adds no empty line.
QStringList SplitLines(const QString& Text) {
    QStringList Lines;
    QString Line;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            Lines.append(Line);
            Line.clear();
            if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            Line.append(c);
        }
    }
    if (!Line.isEmpty()) Lines.append(Line);
    return Lines;
}

bool IsAncestorOrSelf(const TxmlNode* Ancestor, const TxmlNode* Node) {
    for (const TxmlNode* Up = Node; Up; Up = Up->Parent())
        if (Up == Ancestor) return true;
    return false;
}

// Whether Node is Tree or lies below it. Compares addresses only, so Node may be a freed element; the walk
// keeps its own stack, so a document of any depth is searched.
bool Contains(const TxmlNode* Tree, const TxmlNode* Node) {
    std::vector<const TxmlNode*> Pending{Tree};
    while (!Pending.empty()) {
        const TxmlNode* Current = Pending.back();
        Pending.pop_back();
        if (Current == Node) return true;
        for (int i = 0; i < Current->Count(); ++i)
            Pending.push_back(Current->GetNodes(i));
    }
    return false;
}

int ToIntOr(const QString& Text, int Default) {
    int Value = 0;
    return xmltext::TryStrToInt(Text, Value) ? Value : Default;
}

} // namespace

QString RectToStr(const TRect& Rect) {
    return QStringLiteral("[%1,%2,%3,%4]").arg(Rect.Left).arg(Rect.Top).arg(Rect.Right).arg(Rect.Bottom);
}

EIniFailure::EIniFailure(QString innerMessage)
    : Exception(QString::fromLatin1(IniFailureText)), FInnerMessage(std::move(innerMessage)) {}

// --- construction -------------------------------------------------------------------------------------

TXMLIni::TXMLIni(const QString& FileName) {
    SetFileName(FileName);
}

TXMLIni::TXMLIni(QIODevice* Stream) : FStream(Stream) {
    Guarded([&] {
        Assert(Stream != nullptr, QStringLiteral("Stream is nil"), "XMLIni");
        auto Document = std::make_shared<TxmlNode>(QStringLiteral("Root"));
        TxmlParser Parser(Document.get());
        Parser.LoadFromStream(*Stream);
        ReplaceDocument(std::move(Document));
    });
}

TXMLIni::TXMLIni(const std::shared_ptr<IXMLIni>& XMLIni) {
    Guarded([&] {
        const auto* Other = dynamic_cast<const TXMLIni*>(XMLIni.get());
        if (!Other) throw Exception(QStringLiteral("Interface not supported"));
        FDocument = Other->FDocument;
        FRoot = Other->FRoot;
        FNode = Other->FNode;
        FFileName = Other->FFileName;
    });
}

TXMLIni::~TXMLIni() = default;

// --- private helpers ----------------------------------------------------------------------------------

TXMLIni::KeyPath TXMLIni::SplitKeyPath(const QString& Key) {
    KeyPath Path;
    Path.FromOpenKey = Key.startsWith(KeySeparator);
    Path.Parts = Key.split(KeySeparator, Qt::SkipEmptyParts);
    return Path;
}

void TXMLIni::RequireDocument() const {
    if (!FRoot) throw Exception(QStringLiteral("The settings store has no document"));
}

TxmlNode* TXMLIni::RequireKeyOrRoot() const {
    if (!FNode) throw IniException(QString::fromLatin1(IniOpenKeyText));
    return FNode;
}

TxmlNode* TXMLIni::RequireKey() const {
    if (!FNode || FNode == FRoot) throw IniException(QString::fromLatin1(IniOpenKeyText));
    return FNode;
}

// Where a key path starts: the root, or the open key for a path beginning with "\".
TxmlNode* TXMLIni::StartOfWalk(const KeyPath& Path) {
    RequireDocument();
    if (!Path.FromOpenKey) FNode = FRoot;
    return RequireKeyOrRoot();
}

void TXMLIni::ReplaceDocument(std::shared_ptr<TxmlNode> Document) {
    FBookmarks.clear();
    FDocument = std::move(Document);
    FRoot = FDocument.get();
    FNode = FRoot;
}

// Freeing an element that holds the root would leave the store on freed memory.
void TXMLIni::RefuseToFree(TxmlNode* Node, bool WithNode) const {
    if (FRoot && (WithNode ? IsAncestorOrSelf(Node, FRoot) : IsAncestorOrSelf(Node, FRoot->Parent())))
        throw Exception(QStringLiteral("The key holds the root of the settings"));
}

void TXMLIni::ForgetBookmarks(TxmlNode* Node, bool WithNode) {
    for (auto It = FBookmarks.begin(); It != FBookmarks.end();) {
        TxmlNode* Marked = It.value();
        const bool Inside = WithNode ? Contains(Node, Marked) : Marked != Node && Contains(Node, Marked);
        It = Inside ? FBookmarks.erase(It) : std::next(It);
    }
}

bool TXMLIni::IsInDocument(TxmlNode* Node) const {
    return FRoot && Contains(FRoot, Node);
}

bool TXMLIni::DoOpenKey(const QString& Key, bool Create, int Start, TxmlNode** FirstMade) {
    const KeyPath Path = SplitKeyPath(Key);
    TxmlNode* Node = StartOfWalk(Path);
    for (qsizetype i = 0; i < Path.Parts.size(); ++i) {
        const QString& Part = Path.Parts[i];
        TxmlNode* Child = nullptr;
        if (i == Path.Parts.size() - 1) {
            int Index = Start;
            Child = Node->FindNode(Part, Index);
        } else {
            Child = Node->FindNode(Part);
        }
        if (!Child) {
            if (!Create) {
                FNode = nullptr;
                return false;
            }
            Child = Node->Add(Part);
            if (FirstMade && !*FirstMade) *FirstMade = Child;
        }
        Node = Child;
        FNode = Node;
    }
    return true;
}

bool TXMLIni::WriteDocument() {
    if (FStream) {
        FRoot->SaveToStream(*FStream);
        return true;
    }
    const qsizetype Slash = FFileName.lastIndexOf(QLatin1Char('/'));
    if (Slash < 0) return false;
    const QString Folder = FFileName.left(Slash);
    if (!Folder.isEmpty() && !QDir().mkpath(Folder)) return false;
    // Written beside the old file and renamed over it, so a failed write leaves the old file whole.
    QSaveFile File(FFileName);
    if (!File.open(QIODevice::WriteOnly)) return false;
    FRoot->SaveToStream(File);
    return File.commit();
}

// --- file and document --------------------------------------------------------------------------------

void TXMLIni::SetFileName(const QString& Value) {
    Guarded([&] {
        if (!FFileName.isEmpty() || FStream) Flush();
        if (Value == FFileName) return;
        std::shared_ptr<TxmlNode> Document = LoadXMLFile(Value);
        FStream = nullptr;
        FFileName = Value;
        ReplaceDocument(std::move(Document));
    });
}

bool TXMLIni::Flush() {
    if (FReadOnly || !FRoot) return false;
    try {
        return WriteDocument();
    } catch (...) {
        return false;
    }
}

void TXMLIni::Reload() {
    SetFileName(FFileName);
}

bool TXMLIni::Check() {
    return Guarded([&] {
        RequireDocument();
        return FRoot->Check();
    });
}

void TXMLIni::AddItem(const QString&) {
    Guarded([] { throw Exception(QStringLiteral("not implemented")); });
}

void TXMLIni::Sort(const QString&) {
    Guarded([] { throw Exception(QStringLiteral("not implemented")); });
}

void TXMLIni::MergeFileName(const QString&) {
    // Reads the store's own file and keeps nothing of it: neither the document nor the file changes.
    Guarded([&] {
        if (!FFileName.isEmpty()) LoadXMLFile(FFileName);
    });
}

// --- the cursor ---------------------------------------------------------------------------------------

void TXMLIni::SetKeyNode(const std::shared_ptr<IXMLNode>& Value) {
    Guarded([&] { FNode = GetTxmlNode(Value); });
}

std::shared_ptr<IXMLNode> TXMLIni::GetKeyNode() {
    return WrapXMLNode(FNode);
}

std::shared_ptr<IXMLNode> TXMLIni::GetCurrent() {
    return GetKeyNode();
}

std::shared_ptr<IXMLNode> TXMLIni::GetRoot() {
    return WrapXMLNode(FRoot);
}

void TXMLIni::SetRoot(const std::shared_ptr<IXMLNode>& Value) {
    Guarded([&] { FRoot = GetTxmlNode(Value); });
}

qint64 TXMLIni::GetBookmark() {
    if (!FNode) return 0;
    for (auto It = FBookmarks.cbegin(); It != FBookmarks.cend(); ++It)
        if (It.value() == FNode) return It.key();
    FBookmarks.insert(++FLastBookmark, FNode);
    return FLastBookmark;
}

void TXMLIni::SetBookmark(qint64 Value) {
    Guarded([&] {
        if (Value == 0) {
            FNode = nullptr;
            return;
        }
        // A bookmark is followed only while its element is still in the document.
        TxmlNode* Marked = FBookmarks.value(Value, nullptr);
        if (!Marked || !IsInDocument(Marked)) {
            FBookmarks.remove(Value);
            FNode = nullptr;
            throw Exception(QStringLiteral("The bookmarked key no longer exists"));
        }
        FNode = Marked;
    });
}

bool TXMLIni::FindKey(const QString& Key) {
    return Guarded([&] {
        const KeyPath Path = SplitKeyPath(Key);
        TxmlNode* Node = StartOfWalk(Path);
        for (const QString& Part : Path.Parts) {
            Node = Node->FindNode(Part);
            if (!Node) return false;
            FNode = Node;
        }
        return true;
    });
}

bool TXMLIni::OpenKey(const QString& Key, bool Create, int Start) {
    return Guarded([&] { return DoOpenKey(Key, Create, Start, nullptr); });
}

bool TXMLIni::OpenKey(const QString& Key, const QString& AttrLines, bool Create) {
    return Guarded([&] {
        const KeyPath Path = SplitKeyPath(Key);
        const QStringList Lines = SplitLines(AttrLines);
        TxmlNode* Start = StartOfWalk(Path);
        TxmlNode* Node = Start;
        for (qsizetype i = 0; i < Path.Parts.size(); ++i) {
            const bool Last = i == Path.Parts.size() - 1;
            TxmlNode* Child = Last ? Node->FindNode(Path.Parts[i], Lines) : Node->FindNode(Path.Parts[i]);
            if (Child) {
                Node = FNode = Child;
                continue;
            }
            FNode = nullptr;
            if (!Create) return false;
            // Make the missing keys from where the walk began, then the key itself with one attribute per
            // line, so that the same call finds it the next time.
            Node = Start;
            for (qsizetype j = 0; j < Path.Parts.size() - 1; ++j) {
                TxmlNode* Existing = Node->FindNode(Path.Parts[j]);
                Node = Existing ? Existing : Node->Add(Path.Parts[j]);
            }
            Node = Node->Add(Path.Parts.last());
            for (const QString& Line : Lines) {
                const qsizetype Equal = Line.indexOf(QLatin1Char('='));
                const QString Name = Equal < 0 ? Line : Line.left(Equal);
                if (!Name.isEmpty()) Node->SetAttr(Name, Equal < 0 ? QString() : Line.mid(Equal + 1));
            }
            FNode = Node;
            return true;
        }
        return true;
    });
}

std::shared_ptr<IXMLNode> TXMLIni::MoveKey(const QString& Source, const QString& Target) {
    return Guarded([&] {
        TxmlNode* const Before = FNode;
        TxmlNode* MadeForSource = nullptr;
        TxmlNode* MadeForTarget = nullptr;
        DoOpenKey(Source, true, -1, &MadeForSource);
        TxmlNode* const SourceKey = FNode;
        DoOpenKey(Target, true, -1, &MadeForTarget);
        TxmlNode* const TargetKey = FNode;

        // Clearing the target frees what lies below it: a target that holds the source (or is the source)
        // would free the key that is moved next. The root has no parent to move keys under.
        const bool Refused = SourceKey == FRoot || !SourceKey->Parent() || TargetKey == FRoot ||
                             IsAncestorOrSelf(TargetKey, SourceKey);
        if (Refused) {
            if (MadeForTarget) MadeForTarget->Remove();
            if (MadeForSource) MadeForSource->Remove();
            FNode = Before;
            throw Exception(QStringLiteral("A key cannot be moved onto itself or onto a key that holds it"));
        }

        SectionClear();
        TargetKey->SetParent(SourceKey->Parent());
        const QString SourceName = SourceKey->Name();
        SourceKey->SetName(TargetKey->Name());
        TargetKey->SetName(SourceName);
        FNode = TargetKey;
        return WrapXMLNode(TargetKey);
    });
}

// --- sections -----------------------------------------------------------------------------------------

void TXMLIni::SectionClear() {
    Guarded([&] {
        TxmlNode* Key = RequireKey();
        RefuseToFree(Key, false);
        ForgetBookmarks(Key, false);
        Key->Clear();
        if (TStrAttrHash* Attributes = Key->Attributes()) Attributes->Clear();
    });
}

void TXMLIni::SectionDelete() {
    Guarded([&] {
        TxmlNode* Key = RequireKey();
        if (!Key->Parent()) throw Exception(QStringLiteral("A top element cannot be deleted"));
        RefuseToFree(Key, true);
        ForgetBookmarks(Key, true);
        FNode = nullptr;
        Key->Remove();
    });
}

int TXMLIni::SectionCount() {
    const TStrAttrHash* Attributes = FNode ? FNode->Attributes() : nullptr;
    return Attributes ? Attributes->Count() : 0;
}

// --- values -------------------------------------------------------------------------------------------

void TXMLIni::WriteString(const QString& Name, const QString& Value) {
    Guarded([&] { RequireKey()->SetAttr(Name, Value); });
}

QString TXMLIni::ReadString(const QString& Name, const QString& Default) {
    return Guarded([&] {
        const QString Value = RequireKey()->GetAttr(Name);
        return Value.isEmpty() ? Default : Value;
    });
}

void TXMLIni::WriteInteger(const QString& Name, int Value) {
    Guarded([&] { WriteString(Name, QString::number(Value)); });
}

int TXMLIni::ReadInteger(const QString& Name, int Default) {
    return Guarded([&] { return ToIntOr(ReadString(Name, QString()), Default); });
}

void TXMLIni::WriteBool(const QString& Name, bool Value) {
    Guarded([&] { WriteString(Name, Value ? QStringLiteral("True") : QStringLiteral("False")); });
}

bool TXMLIni::ReadBool(const QString& Name, bool Default) {
    return Guarded([&] {
        const QString Value = ReadString(Name, QString());
        if (Value.isEmpty()) return Default;
        return Value == QLatin1String("1") || SameTextAnsi(Value, QStringLiteral("true"));
    });
}

TRect TXMLIni::ReadRect(const QString& Name, const TRect& Default) {
    return Guarded([&] { return StrToRect(ReadString(Name, RectToStr(Default)), Default); });
}

void TXMLIni::WriteRect(const QString& Name, const TRect& Value) {
    Guarded([&] { WriteString(Name, RectToStr(Value)); });
}

QPoint TXMLIni::ReadPoint(const QString& Name, const QPoint& Default) {
    return Guarded([&] {
        const QString Text = ReadString(Name, QString());
        return QPoint(ToIntOr(ExtractWord(Text, 1, {u',', u'['}), Default.x()),
                      ToIntOr(ExtractWord(Text, 2, {u',', u']'}), Default.y()));
    });
}

void TXMLIni::WritePoint(const QString& Name, const QPoint& Value) {
    Guarded([&] { WriteString(Name, QStringLiteral("[%1,%2]").arg(Value.x()).arg(Value.y())); });
}

void TXMLIni::WriteList(const QString& Name, const QString& Lines, int Count) {
    Guarded([&] {
        if (Name.isEmpty() && !FNode) return;
        TxmlNode* Key = RequireKeyOrRoot();
        TxmlNode* List = Key->FindNode(Name);
        if (!List) List = Key->Add(Name);
        RefuseToFree(List, false);
        ForgetBookmarks(List, false);
        // Each line is kept as it is: text that looks like an entity ("&amp;") is not decoded later.
        List->WriteList(SplitLines(Lines), Count);
    });
}

QString TXMLIni::ReadList(const QString& Name) {
    return Guarded([&] {
        if (Name.isEmpty() && !FNode) return QString();
        TxmlNode* List = RequireKeyOrRoot()->FindNode(Name);
        if (!List) return QString();
        QString Text;
        for (int i = 0; i < List->Count(); ++i)
            Text += List->GetNodes(i)->Value() + QStringLiteral("\r\n");
        return xmltext::TrimControls(Text);
    });
}

int TXMLIni::ReadOrdValue(const QString& Name, const QString& EnumNames, int Default) {
    return Guarded([&] {
        return static_cast<int>(
            RequireKeyOrRoot()->GetOrdValue(Name, EnumNames, static_cast<uint32_t>(Default)));
    });
}

void TXMLIni::WriteOrdValues(const QString& Name, const QString& EnumNames, int Value) {
    Guarded([&] { RequireKey()->SetOrdValue(Name, EnumNames, static_cast<uint32_t>(Value)); });
}
