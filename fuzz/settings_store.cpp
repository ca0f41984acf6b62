// Feeds arbitrary bytes to the settings store as the content of its stream, then reads every key, value and
// list it finds, writes values, deletes and moves keys behind a second cursor's back, follows stale
// bookmarks, flushes and reads the result again. Nothing may crash, hang or leak; a failure may only reach
// the caller as the store's own exception; a value written must read back the same.
//
// Inputs are capped, so that each run stays short: at most MaxInput bytes; keys are visited to MaxKeyDepth
// levels, at most MaxKeys of them.

#include "foundation/Clock.h"
#include "foundation/XMLImpl.h"
#include "foundation/XMLIni.h"
#include "foundation/xXML.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MaxInput = 4096;
constexpr int MaxKeyDepth = 3;
constexpr int MaxKeys = 64;
constexpr int MaxValues = 8;

// Runs one store operation; the store may refuse it, but only with its own exception.
void Try(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EIniFailure&) {
    }
}

// A name the text form carries unchanged, so a key of that name is found again after a write and a read.
bool PlainName(const QString& name) {
    if (name.isEmpty() || name.size() > 64) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') || c.unicode() > 127) return false;
    return true;
}

// The key paths of the document below the root, to MaxKeyDepth levels, MaxKeys at most; only keys whose
// every name is plain, so that a path names them.
QStringList KeyPaths(TxmlNode* root) {
    QStringList paths;
    std::vector<std::pair<TxmlNode*, QString>> pending{{root, QString()}};
    while (!pending.empty() && paths.size() < MaxKeys) {
        auto [node, path] = pending.back();
        pending.pop_back();
        if (!path.isEmpty()) paths << path;
        if (path.count(u'\\') + 1 >= MaxKeyDepth && !path.isEmpty()) continue;
        for (int i = node->Count() - 1; i >= 0; --i) {
            TxmlNode* child = node->GetNodes(i);
            if (PlainName(child->Name()))
                pending.emplace_back(child, path.isEmpty() ? child->Name() : path + u'\\' + child->Name());
        }
    }
    return paths;
}

// Whether the document is written and read back with its elements as they are: plain names, no comments
// (whose text is written as it stands), and no element the writer leaves out on purpose (one whose value
// is the text of the program's own comment line).
bool WrittenAsItIs(const TxmlNode* root) {
    std::vector<const TxmlNode*> pending{root};
    while (!pending.empty()) {
        const TxmlNode* node = pending.back();
        pending.pop_back();
        if (node != root && (node->NodeType() == xnComment || !PlainName(node->Name()) ||
                             node->GetValue() == QLatin1String("created by Velmara XML package")))
            return false;
        if (const TStrAttrHash* attributes = node->Attributes())
            for (int i = 0; i < attributes->Count(); ++i)
                if (!PlainName(attributes->GetItem(i).Name)) return false;
        for (int i = 0; i < node->Count(); ++i)
            pending.push_back(node->GetNodes(i));
    }
    return true;
}

void ReadEverything(TXMLIni& ini, const QStringList& paths, QList<qint64>& bookmarks) {
    for (const QString& path : paths) {
        Try([&] { ini.FindKey(path); });
        Try([&] {
            if (!ini.OpenKey(path, false, -1)) return;
            bookmarks << ini.GetBookmark();
            ini.SectionCount();
            const TxmlNode* key = GetTxmlNode(ini.GetKeyNode());
            const TStrAttrHash* attributes = key->Attributes();
            const int count = attributes ? std::min(attributes->Count(), MaxValues) : 0;
            QStringList names;
            for (int i = 0; i < count; ++i)
                names << attributes->GetItem(i).Name;
            for (const QString& name : names) {
                Try([&] { ini.ReadString(name, QStringLiteral("default")); });
                Try([&] { ini.ReadInteger(name, -1); });
                Try([&] { ini.ReadBool(name, true); });
                Try([&] { ini.ReadRect(name, TRect{1, 2, 3, 4}); });
                Try([&] { ini.ReadPoint(name, QPoint(5, 6)); });
                Try([&] { ini.ReadOrdValue(name, QStringLiteral("a,b;c"), 1); });
                Try([&] { ini.OpenKey(path, name + u'=' + ini.ReadString(name, QString()), false); });
                Try([&] { ini.OpenKey(path, false, -1); });
            }
            for (int i = 0; i < std::min(key->Count(), MaxValues); ++i) {
                const QString list = key->GetNodes(i)->Name();
                Try([&] { ini.ReadList(list); });
            }
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    // Dates without a year read the clock; a fixed one spares a look at the time zone on every read.
    static const Clock::FixedNow now(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadWrite);
    auto ini = std::make_shared<TXMLIni>(&buffer);
    TxmlNode* root = GetTxmlNode(ini->GetRoot());
    const bool plain = WrittenAsItIs(root);
    // Keys the second cursor may delete or move: all but ours.
    QStringList paths;
    for (const QString& path : KeyPaths(root))
        if (path.section(u'\\', 0, 0).compare(QLatin1String("fuzz"), Qt::CaseInsensitive) != 0) paths << path;

    QList<qint64> bookmarks;
    ReadEverything(*ini, paths, bookmarks);

    // Values written under a key of our own, from text the input decides.
    const QString text =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    const TRect rect{int(size), -int(size), 7, 8};
    Try([&] {
        ini->OpenKey(QStringLiteral("fuzz\\key"), true, -1);
        ini->WriteString(QStringLiteral("s"), text);
        ini->WriteInteger(QStringLiteral("i"), int(size));
        ini->WriteBool(QStringLiteral("b"), size % 2 == 0);
        ini->WriteRect(QStringLiteral("r"), rect);
        ini->WritePoint(QStringLiteral("p"), QPoint(int(size), 3));
        ini->WriteOrdValues(QStringLiteral("o"), QStringLiteral("a,b,c"), int(size % 3));
        ini->WriteList(QStringLiteral("list"), text + QStringLiteral("\r\nsecond line"), 0);
    });

    // A second cursor deletes and moves keys the first one may have open or bookmarked.
    {
        TXMLIni cursor(std::static_pointer_cast<IXMLIni>(ini));
        for (qsizetype i = 0; i < paths.size(); i += 3) {
            Try([&] {
                if (cursor.OpenKey(paths[i], false, -1)) cursor.SectionDelete();
            });
            Try([&] { ini->WriteString(QStringLiteral("after"), QStringLiteral("delete")); });
        }
        if (!paths.isEmpty()) Try([&] { cursor.MoveKey(paths.last(), QStringLiteral("fuzz\\moved")); });
        Try([&] {
            if (cursor.OpenKey(paths.value(1), false, -1)) cursor.SectionClear();
        });
    }
    for (qint64 mark : bookmarks)
        Try([&] { ini->SetBookmark(mark); });
    ReadEverything(*ini, KeyPaths(GetTxmlNode(ini->GetRoot())), bookmarks);

    // Written and read again: what was written reads back.
    if (!ini->Flush() || !plain) return 0;
    QBuffer again;
    again.setData(buffer.data());
    again.open(QIODevice::ReadOnly);
    TXMLIni reread(&again);
    bool found = false;
    Try([&] { found = reread.FindKey(QStringLiteral("fuzz\\key")); });
    if (!found) __builtin_trap();
    Try([&] {
        if (reread.ReadString(QStringLiteral("s"), QString()) != text) __builtin_trap();
        if (reread.ReadInteger(QStringLiteral("i"), -1) != int(size)) __builtin_trap();
        if (reread.ReadRect(QStringLiteral("r"), TRect{}) != rect) __builtin_trap();
        if (reread.ReadList(QStringLiteral("list")) != text + QStringLiteral("\r\nsecond line"))
            __builtin_trap();
    });
    return 0;
}
