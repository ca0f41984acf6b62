/*
 * Implements the settings store over an XML tree of TxmlNode elements. A cursor, the open key in
 * FNode, walks backslash-separated key paths from the root or from itself. Values are kept as
 * attributes of the open key, and lists as child elements. The root, the open key and the
 * bookmarks are held as references that can tell when their element has been freed. Every public
 * operation runs through guarded, so callers only ever see EIniFailure. Value calls need a key
 * opened first by OpenKey or FindKey, and Flush writes the whole tree back to the file or stream.
 */
#include "foundation/XMLIni.h"

#include "foundation/AppErrors.h"
#include "foundation/TextKit.h"
#include "foundation/XMLImpl.h"
#include "foundation/xFileUtil.h"
#include "foundation/xUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QIODevice>
#include <iterator>
#include <utility>

namespace {

// Runs one operation of the store and turns every failure into the one exception callers get.
// A nested call that already failed that way passes through unchanged, so its first message stays.
template <class F> auto guarded(F&& operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (const EIniFailure&) {
        throw;
    } catch (const std::exception& e) {
        // A standard exception keeps its own message as the inner message, while the outer message
        // stays the fixed failure text.
        throw EIniFailure(AppErrors::MessageOf(e));
    } catch (...) {
        // Anything thrown that is not a std::exception gets an empty inner message.
        throw EIniFailure(QString());
    }
}

// Walks up the Parent chain from node, so the element itself counts as well as each element above
// it. A null node, or a null ancestor, is never found.
bool isAncestorOrSelf(const TxmlNode* ancestor, const TxmlNode* node) {
    for (const TxmlNode* up = node; up; up = up->Parent())
        if (up == ancestor) return true;
    return false;
}

// Text that TextKit::TryStrToInt rejects, such as an empty string or "abc", gives fallback.
int toIntOr(const QString& text, int fallback) {
    int value = 0;
    return TextKit::TryStrToInt(text, value) ? value : fallback;
}

} // namespace

QString RectToStr(const TRect& Rect) {
    // For example, Left 1, Top 2, Right 3 and Bottom 4 give "[1,2,3,4]".
    return QStringLiteral("[%1,%2,%3,%4]").arg(Rect.Left).arg(Rect.Top).arg(Rect.Right).arg(Rect.Bottom);
}

EIniFailure::EIniFailure(QString innerMessage)
    : Exception(QString::fromLatin1(IniFailureText)), FInnerMessage(std::move(innerMessage)) {}

// --- construction -------------------------------------------------------------------------------------

TXMLIni::TXMLIni(const QString& FileName) {
    // Both FFileName and FOverStream start empty and false, so SetFileName flushes nothing here.
    // An empty FileName equals FFileName and returns before any document is made.
    SetFileName(FileName);
}

// FOverStream is set before the guarded body, so a failed read still leaves the store marked as
// made over a stream.
TXMLIni::TXMLIni(QIODevice* Stream) : FStream(Stream), FOverStream(true) {
    guarded([&] {
        Assert(Stream != nullptr, QStringLiteral("Stream is nil"), "XMLIni");
        // A sequential device has no position to return to, so writing starts at 0.
        FStreamStart = Stream->isSequential() ? 0 : Stream->pos();
        auto document = std::make_shared<TxmlNode>(QStringLiteral("Root"));
        TxmlParser parser(document.get());
        parser.LoadFromStream(*Stream);
        FVerdict = parser.Verdict();
        replaceDocument(std::move(document));
    });
}

TXMLIni::TXMLIni(const std::shared_ptr<IXMLIni>& XMLIni) {
    guarded([&] {
        const auto* other = dynamic_cast<const TXMLIni*>(XMLIni.get());
        if (!other) throw Exception(QStringLiteral("Interface not supported"));
        // Only the tree, root, open key and file name are shared. Stream and bookmarks are not, so
        // this cursor's Flush writes to FFileName, and with an empty name it fails with "The name
        // has no folder."
        FDocument = other->FDocument;
        FRoot = other->FRoot;
        FNode = other->FNode;
        FFileName = other->FFileName;
    });
}

TXMLIni::~TXMLIni() = default;

// --- private helpers ----------------------------------------------------------------------------------

TXMLIni::KeyPath TXMLIni::splitKeyPath(const QString& key) {
    KeyPath path;
    path.FromOpenKey = key.startsWith(u'\\');
    path.Parts = TextKit::SplitWords(key, u"\\");
    return path;
}

TxmlNode* TXMLIni::root() const {
    // IsNull tells a store that never had a document apart from one whose root element has since
    // been freed.
    if (FRoot.IsNull()) throw Exception(QStringLiteral("The settings store has no document"));
    TxmlNode* node = FRoot.Get();
    if (!node) throw Exception(QStringLiteral("The root of the settings no longer exists"));
    return node;
}

// The open key; null when no key is open. A key freed since it was opened is no key to fall back on.
TxmlNode* TXMLIni::openKey() const {
    TxmlNode* node = FNode.Get();
    // A reference that was never set means no key is open. A set reference whose element is gone
    // is an error, not a fallback to the root.
    if (!node && !FNode.IsNull()) throw IniException(QStringLiteral("The open key no longer exists"));
    return node;
}

TxmlNode* TXMLIni::requireKeyOrRoot() const {
    TxmlNode* node = openKey();
    if (!node) throw IniException(QString::fromLatin1(IniOpenKeyText));
    return node;
}

TxmlNode* TXMLIni::requireKey() const {
    TxmlNode* node = requireKeyOrRoot();
    // Values are never read from or written onto the root element itself, only onto keys below it.
    if (node == FRoot.Get()) throw IniException(QString::fromLatin1(IniOpenKeyText));
    return node;
}

// Where a key path starts: the root, or the open key for a path beginning with "\".
TxmlNode* TXMLIni::startOfWalk(const KeyPath& path) {
    TxmlNode* top = root();
    // For an absolute path the cursor moves to the root at once, even if the walk fails later. A
    // relative path needs an open key.
    if (!path.FromOpenKey) setOpenKey(top);
    return requireKeyOrRoot();
}

void TXMLIni::replaceDocument(std::shared_ptr<TxmlNode> document) {
    // Bookmarks point into the old tree, so they are dropped before it can be released.
    FBookmarks.clear();
    FDocument = std::move(document);
    FRoot = TxmlNodeRef(FDocument.get());
    FNode = FRoot;
}

// Freeing an element that holds the root would leave the store on freed memory.
void TXMLIni::refuseToFree(TxmlNode* node, bool withNode) const {
    const TxmlNode* top = FRoot.Get();
    // With withNode, freeing the root or anything holding it is refused. Without it, only the
    // children are freed, so clearing the root itself is allowed, while clearing the root's parent
    // or an element above it is refused.
    if (top && (withNode ? isAncestorOrSelf(node, top) : isAncestorOrSelf(node, top->Parent())))
        throw Exception(QStringLiteral("The key holds the root of the settings"));
}

bool TXMLIni::isInDocument(const TxmlNode* node) const {
    const TxmlNode* top = FRoot.Get();
    // Only elements at or below the store's root count, not other parts of a shared tree.
    return top && isAncestorOrSelf(top, node);
}

bool TXMLIni::doOpenKey(const QString& key, bool create, int start, TxmlNode** firstMade) {
    const KeyPath path = splitKeyPath(key);
    TxmlNode* node = startOfWalk(path);
    // The cursor advances at each part, so a failed walk without create ends with no key open
    // rather than halfway down.
    for (qsizetype i = 0; i < path.Parts.size(); ++i) {
        const QString& part = path.Parts[i];
        TxmlNode* child = nullptr;
        // Only the last part is looked up with the start index. The parts before it are looked up
        // with FindChild.
        if (i == path.Parts.size() - 1) {
            int index = start;
            child = node->FindNode(part, index);
        } else {
            child = node->FindChild(part);
        }
        if (!child) {
            if (!create) {
                FNode = TxmlNodeRef();
                return false;
            }
            child = node->Add(part);
            // Records only the topmost element made, so MoveKey can undo its creations by removing
            // that one element.
            if (firstMade && !*firstMade) *firstMade = child;
        }
        node = child;
        setOpenKey(node);
    }
    return true;
}

bool TXMLIni::writeStream(const QByteArray& data) {
    // A sequential device is written at its current position and succeeds only when every byte
    // goes out.
    if (FStream->isSequential()) return FStream->write(data) == data.size();
    // The new text replaces the one read: written from where that began, with whatever followed cut off.
    // A device that cannot be cut is left alone when the old text would stick out behind the new one.
    const qint64 end = FStreamStart + data.size();
    // qobject_cast gives null for any other kind of device, which then cannot be cut.
    auto* file = qobject_cast<QFileDevice*>(FStream);
    auto* buffer = qobject_cast<QBuffer*>(FStream);
    // For example, with a start of 10 and 50 bytes of data, end is 60. A device of size 80 would
    // keep 20 old bytes after the new text, so it is refused before anything is written.
    if (!file && !buffer && FStream->size() > end) return false;
    if (!FStream->seek(FStreamStart) || FStream->write(data) != data.size()) return false;
    if (file) return file->resize(end);
    if (buffer) buffer->buffer().resize(end);
    return true;
}

bool TXMLIni::writeDocument() {
    // A missing root throws here; Flush catches it into FFlushError.
    const QByteArray data = root()->SaveToData();
    if (FOverStream) {
        // FStream is a QPointer, so a stream freed by its owner reads as null and the fixed error
        // is reported.
        if (FStream && writeStream(data)) return true;
        FFlushError = QStringLiteral("The settings could not be written to their stream.");
        return false;
    }
    const auto failed = [this](const QString& Reason) {
        FFlushError = Reason;
        return false;
    };
    const qsizetype slash = FFileName.lastIndexOf(QLatin1Char('/'));
    // Only '/' counts as a separator, so a bare "settings.xml" fails. "/a.xml" gives an empty
    // folder and skips mkpath.
    if (slash < 0) return failed(QStringLiteral("The name has no folder."));
    const QString folder = FFileName.left(slash);
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return failed(QStringLiteral("The folder \"%1\" cannot be made.").arg(folder));
    QString error;
    // failed runs only when WriteFileWhole reports failure, storing its error text.
    return WriteFileWhole(FFileName, data, error) || failed(error);
}

// --- file and document --------------------------------------------------------------------------------

void TXMLIni::SetFileName(const QString& Value) {
    guarded([&] {
        // The current document is saved before switching. A failed flush is left in FlushError,
        // not raised.
        if (!FFileName.isEmpty() || FOverStream) Flush();
        // A name equal to the current one ends here, after the flush, keeping the document in
        // memory.
        if (Value == FFileName) return;
        // The new file is parsed before any field changes, so a read that throws leaves the store
        // on its old file and tree.
        TxmlParser parser;
        parser.LoadFromFile(Value);
        std::shared_ptr<TxmlNode> document = parser.TakeRoot();
        FVerdict = parser.Verdict();
        // Switching to a file drops any stream the store was made over.
        FStream = nullptr;
        FOverStream = false;
        FFileName = Value;
        replaceDocument(std::move(document));
    });
}

bool TXMLIni::Flush() {
    // Cleared first so FlushError describes only this call.
    FFlushError.clear();
    if (FReadOnly) {
        FFlushError = QStringLiteral("The settings are read-only.");
        return false;
    }
    if (FRoot.IsNull()) {
        FFlushError = QStringLiteral("The settings store has no document.");
        return false;
    }
    // Flush reports failure through its result and FlushError instead of throwing.
    try {
        return writeDocument();
    } catch (const Exception& e) {
        FFlushError = e.Message();
    } catch (const std::exception& e) {
        FFlushError = QString::fromLocal8Bit(e.what());
    }
    return false;
}

void TXMLIni::Reload() {
    SetFileName(FFileName);
}

bool TXMLIni::Check() {
    return guarded([&] { return root()->Check(); });
}

void TXMLIni::AddItem(const QString&) {
    guarded([] { throw Exception(QStringLiteral("not implemented")); });
}

void TXMLIni::Sort(const QString&) {
    guarded([] { throw Exception(QStringLiteral("not implemented")); });
}

void TXMLIni::MergeFileName(const QString&) {
    // Reads the store's own file and keeps nothing of it: neither the document nor the file changes.
    guarded([&] {
        if (!FFileName.isEmpty()) LoadXMLFile(FFileName);
    });
}

// --- the cursor ---------------------------------------------------------------------------------------

void TXMLIni::SetKeyNode(const std::shared_ptr<IXMLNode>& Value) {
    // An empty handle gives nullptr, which leaves no key open.
    guarded([&] { setOpenKey(GetTxmlNode(Value)); });
}

std::shared_ptr<IXMLNode> TXMLIni::GetKeyNode() {
    return WrapXMLNode(FNode.Get());
}

std::shared_ptr<IXMLNode> TXMLIni::GetCurrent() {
    return GetKeyNode();
}

std::shared_ptr<IXMLNode> TXMLIni::GetRoot() {
    return WrapXMLNode(FRoot.Get());
}

void TXMLIni::SetRoot(const std::shared_ptr<IXMLNode>& Value) {
    // Later absolute paths start from this element, and the section operations refuse to free
    // anything holding it.
    guarded([&] { FRoot = TxmlNodeRef(GetTxmlNode(Value)); });
}

qint64 TXMLIni::GetBookmark() {
    TxmlNode* key = FNode.Get();
    // 0 stands for "no key open" and is never issued as a bookmark.
    if (!key) return 0;
    for (auto it = FBookmarks.begin(); it != FBookmarks.end();) {
        TxmlNode* marked = it.value().Get();
        if (marked == key) return it.key();
        // A bookmark whose key was freed can never be followed again.
        it = marked ? std::next(it) : FBookmarks.erase(it);
    }
    // Numbers count up from 1 and are not reused. An open key that already has a live bookmark
    // gets the same number again.
    FBookmarks.insert(++FLastBookmark, TxmlNodeRef(key));
    return FLastBookmark;
}

void TXMLIni::SetBookmark(qint64 Value) {
    guarded([&] {
        // Following 0 closes the key, matching GetBookmark's 0 for no open key.
        if (Value == 0) {
            FNode = TxmlNodeRef();
            return;
        }
        // A bookmark is followed only while its element exists and is in the document.
        TxmlNode* marked = FBookmarks.value(Value).Get();
        if (!marked || !isInDocument(marked)) {
            FBookmarks.remove(Value);
            FNode = TxmlNodeRef();
            throw Exception(QStringLiteral("The bookmarked key no longer exists"));
        }
        setOpenKey(marked);
    });
}

bool TXMLIni::FindKey(const QString& Key) {
    return guarded([&] {
        const KeyPath path = splitKeyPath(Key);
        TxmlNode* node = startOfWalk(path);
        for (const QString& part : path.Parts) {
            node = node->FindChild(part);
            // Unlike OpenKey, a missing part leaves the cursor on the deepest key found, or on the
            // root for an absolute path.
            if (!node) return false;
            setOpenKey(node);
        }
        return true;
    });
}

bool TXMLIni::OpenKey(const QString& Key, bool Create, int Start) {
    return guarded([&] { return doOpenKey(Key, Create, Start, nullptr); });
}

bool TXMLIni::OpenKey(const QString& Key, const QString& AttrLines, bool Create) {
    return guarded([&] {
        const KeyPath path = splitKeyPath(Key);
        const QStringList lines = TextKit::SplitLines(AttrLines);
        TxmlNode* start = startOfWalk(path);
        TxmlNode* node = start;
        for (qsizetype i = 0; i < path.Parts.size(); ++i) {
            const bool last = i == path.Parts.size() - 1;
            // The last part must also match the attribute lines; the parts before it are matched
            // by name alone.
            TxmlNode* child = last ? node->FindNode(path.Parts[i], lines) : node->FindChild(path.Parts[i]);
            if (child) {
                node = child;
                setOpenKey(node);
                continue;
            }
            // The open key is cleared whether or not creation follows.
            FNode = TxmlNodeRef();
            if (!Create) return false;
            // Make the missing keys from where the walk began, then the key itself with one attribute per
            // line, so that the same call finds it the next time.
            node = start;
            // The walk restarts from its beginning, reusing intermediate keys that exist. The last
            // key is always added new, even beside a same-named key whose attributes differ.
            for (qsizetype j = 0; j < path.Parts.size() - 1; ++j) {
                TxmlNode* existing = node->FindChild(path.Parts[j]);
                node = existing ? existing : node->Add(path.Parts[j]);
            }
            node = node->Add(path.Parts.last());
            for (const QString& line : lines) {
                const qsizetype equal = line.indexOf(QLatin1Char('='));
                // "a=1" sets a to "1", "b" sets b to an empty value, and "=x" has no name and is
                // skipped.
                const QString name = equal < 0 ? line : line.left(equal);
                if (!name.isEmpty()) node->SetAttr(name, equal < 0 ? QString() : line.mid(equal + 1));
            }
            setOpenKey(node);
            return true;
        }
        return true;
    });
}

std::shared_ptr<IXMLNode> TXMLIni::MoveKey(const QString& Source, const QString& Target) {
    return guarded([&] {
        const TxmlNodeRef before = FNode;
        TxmlNode* madeForSource = nullptr;
        TxmlNode* madeForTarget = nullptr;
        doOpenKey(Source, true, -1, &madeForSource);
        TxmlNode* const sourceKey = FNode.Get();
        doOpenKey(Target, true, -1, &madeForTarget);
        TxmlNode* const targetKey = FNode.Get();

        // Clearing the target frees what lies below it: a target that holds the source (or is the source)
        // would free the key that is moved next. The root has no parent to move keys under.
        const TxmlNode* top = root();
        // A source without a parent has nowhere to put the target.
        const bool refused = sourceKey == top || !sourceKey->Parent() || targetKey == top ||
                             isAncestorOrSelf(targetKey, sourceKey);
        if (refused) {
            // The target is removed first because it may lie inside what was made for the source.
            // Removing the source's part first would leave madeForTarget freed.
            if (madeForTarget) madeForTarget->Remove();
            if (madeForSource) madeForSource->Remove();
            FNode = before;
            throw Exception(QStringLiteral("A key cannot be moved onto itself or onto a key that holds it"));
        }

        // Clears the open key, which doOpenKey left on the target. For source "A\S" and target
        // "B\T", T is emptied, moved under A and renamed S, while the old S, with its contents, is
        // renamed T.
        SectionClear();
        targetKey->SetParent(sourceKey->Parent());
        const QString sourceName = sourceKey->Name();
        sourceKey->SetName(targetKey->Name());
        targetKey->SetName(sourceName);
        setOpenKey(targetKey);
        return WrapXMLNode(targetKey);
    });
}

// --- sections -----------------------------------------------------------------------------------------

void TXMLIni::SectionClear() {
    guarded([&] {
        TxmlNode* key = requireKey();
        // Clearing frees only the children, so the key may be the root but not the root's parent
        // or above.
        refuseToFree(key, false);
        key->Clear();
        if (TStrAttrHash* attributes = key->Attributes()) attributes->Clear();
    });
}

void TXMLIni::SectionDelete() {
    guarded([&] {
        TxmlNode* key = requireKey();
        // An element with no parent cannot be taken out of one.
        if (!key->Parent()) throw Exception(QStringLiteral("A top element cannot be deleted"));
        refuseToFree(key, true);
        // The cursor is cleared first, so later value calls report no open key instead of a freed
        // one.
        FNode = TxmlNodeRef();
        key->Remove();
    });
}

int TXMLIni::SectionCount() {
    const TxmlNode* key = FNode.Get();
    // Counts the open key's attributes. No key, or a freed one, gives 0 rather than an error.
    const TStrAttrHash* attributes = key ? key->Attributes() : nullptr;
    return attributes ? attributes->Count() : 0;
}

// --- values -------------------------------------------------------------------------------------------

void TXMLIni::WriteString(const QString& Name, const QString& Value) {
    guarded([&] { requireKey()->SetAttr(Name, Value); });
}

QString TXMLIni::ReadString(const QString& Name, const QString& Default) {
    return guarded([&] {
        const QString value = requireKey()->GetAttr(Name);
        // A stored empty value cannot be told from a missing one; both give Default.
        return value.isEmpty() ? Default : value;
    });
}

void TXMLIni::WriteInteger(const QString& Name, int Value) {
    guarded([&] { WriteString(Name, QString::number(Value)); });
}

int TXMLIni::ReadInteger(const QString& Name, int Default) {
    // "12" gives 12, while a missing or non-numeric value such as "abc" gives Default.
    return guarded([&] { return toIntOr(ReadString(Name, QString()), Default); });
}

void TXMLIni::WriteBool(const QString& Name, bool Value) {
    guarded([&] { WriteString(Name, Value ? QStringLiteral("True") : QStringLiteral("False")); });
}

bool TXMLIni::ReadBool(const QString& Name, bool Default) {
    return guarded([&] {
        const QString value = ReadString(Name, QString());
        if (value.isEmpty()) return Default;
        // "1" or "true" in any case is true. Any other non-empty text, such as "0" or "yes", is
        // false.
        return value == QLatin1String("1") || SameTextAnsi(value, QStringLiteral("true"));
    });
}

TRect TXMLIni::ReadRect(const QString& Name, const TRect& Default) {
    // A missing value reads as Default's own text, which StrToRect then parses.
    return guarded([&] { return StrToRect(ReadString(Name, RectToStr(Default)), Default); });
}

void TXMLIni::WriteRect(const QString& Name, const TRect& Value) {
    guarded([&] { WriteString(Name, RectToStr(Value)); });
}

QPoint TXMLIni::ReadPoint(const QString& Name, const QPoint& Default) {
    return guarded([&] {
        const QString text = ReadString(Name, QString());
        // A coordinate whose word is not a number keeps Default's coordinate.
        return QPoint(toIntOr(ExtractWord(text, 1, {u',', u'['}), Default.x()),
                      toIntOr(ExtractWord(text, 2, {u',', u']'}), Default.y()));
    });
}

void TXMLIni::WritePoint(const QString& Name, const QPoint& Value) {
    guarded([&] { WriteString(Name, QStringLiteral("[%1,%2]").arg(Value.x()).arg(Value.y())); });
}

void TXMLIni::WriteList(const QString& Name, const QString& Lines, int Count) {
    guarded([&] {
        // An unnamed list with no key open is skipped silently.
        if (Name.isEmpty() && FNode.IsNull()) return;
        // Unlike values, a list may hang directly on the root.
        TxmlNode* key = requireKeyOrRoot();
        TxmlNode* list = key->FindNode(Name);
        if (!list) list = key->Add(Name);
        // WriteList replaces what lies below the list element, so an element holding the root's
        // parent is refused.
        refuseToFree(list, false);
        // Each line is kept as it is: text that looks like an entity ("&amp;") is not decoded later.
        list->WriteList(TextKit::SplitLines(Lines), Count);
    });
}

QString TXMLIni::ReadList(const QString& Name) {
    return guarded([&] {
        if (Name.isEmpty() && FNode.IsNull()) return QString();
        // std::as_const selects the const FindNode, which never adds a missing element.
        const TxmlNode* list = std::as_const(*requireKeyOrRoot()).FindNode(Name);
        if (!list) return QString();
        QString text;
        for (int i = 0; i < list->Count(); ++i)
            text += list->GetNodes(i)->Value() + QStringLiteral("\r\n");
        return TextKit::TrimControls(text);
    });
}

int TXMLIni::ReadOrdValue(const QString& Name, const QString& EnumNames, int Default) {
    return guarded([&] {
        // The casts round-trip a negative value, so a Default of -1 passes as 4294967295 and comes
        // back as -1. Reading allows the root, but WriteOrdValues needs a key below it.
        return static_cast<int>(
            requireKeyOrRoot()->GetOrdValue(Name, EnumNames, static_cast<uint32_t>(Default)));
    });
}

void TXMLIni::WriteOrdValues(const QString& Name, const QString& EnumNames, int Value) {
    guarded([&] { requireKey()->SetOrdValue(Name, EnumNames, static_cast<uint32_t>(Value)); });
}
