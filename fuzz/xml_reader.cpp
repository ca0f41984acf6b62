// Feeds arbitrary bytes to the XML reader, then prepares, copies, merges, writes and re-reads what it built:
// none of it may crash, hang or leak, whatever the input.
//
// Inputs are capped, so that each run stays short: at most MaxInput bytes, and only trees at most
// MaxWrittenDepth deep reach the writer (whose text grows with the square of the depth).

#include "foundation/Clock.h"
#include "foundation/xXML.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MaxInput = 4096;
constexpr int MaxWrittenDepth = 64;

int Depth(const TxmlNode* root) {
    int deepest = 0;
    std::vector<std::pair<const TxmlNode*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (int i = 0; i < node->Count(); ++i)
            pending.emplace_back(node->GetNodes(i), depth + 1);
    }
    return deepest;
}

// Touches every node's value and attributes, without recursion.
void PrepareAll(TxmlNode* root) {
    std::vector<TxmlNode*> pending{root};
    while (!pending.empty()) {
        TxmlNode* node = pending.back();
        pending.pop_back();
        node->GetValue();
        node->AttrText();
        node->GetAttrBool(QStringLiteral("a"));
        node->GetAttrDate(QStringLiteral("d"));
        node->GetEnumValue(QStringLiteral("s"), QStringLiteral("a,b;c"), 0);
        for (int i = 0; i < node->Count(); ++i)
            pending.push_back(node->GetNodes(i));
    }
}

// Comment texts are written as they are, so a text ending in "-" does not read back the same; the
// stability check below leaves comments out.
void RemoveComments(TxmlNode* root) {
    std::vector<TxmlNode*> pending{root};
    while (!pending.empty()) {
        TxmlNode* node = pending.back();
        pending.pop_back();
        for (int i = node->Count() - 1; i >= 0; --i)
            if (node->GetNodes(i)->NodeType() == xnComment)
                node->Delete(i);
            else
                pending.push_back(node->GetNodes(i));
    }
}

// Names are written as they are, so only names without markup characters read back the same.
bool PlainName(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name)
        if (c.unicode() <= 32 || QStringLiteral("=\"'<>/?!&-").contains(c)) return false;
    return true;
}

bool PlainNames(TxmlNode* root) {
    std::vector<TxmlNode*> pending;
    for (int i = 0; i < root->Count(); ++i)
        pending.push_back(root->GetNodes(i));
    while (!pending.empty()) {
        TxmlNode* node = pending.back();
        pending.pop_back();
        if (!PlainName(node->Name())) return false;
        if (const TStrAttrHash* attr = node->Attributes())
            for (int i = 0; i < attr->Count(); ++i)
                if (!PlainName(attr->GetItem(i).Name)) return false;
        for (int i = 0; i < node->Count(); ++i)
            pending.push_back(node->GetNodes(i));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    // Dates without a year read the clock; a fixed one spares a look at the time zone on every read.
    static const Clock::FixedNow now(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TxmlParser parser;
    parser.LoadFromData(text);
    TxmlNode* root = parser.Root();
    XmlDecode(QString::fromUtf8(text));
    TxmlNode::StripAmpersands(QString::fromUtf8(text));
    PrepareAll(root);
    // Merged into a copy of itself every element finds its match; into an empty node, none does. The input
    // chooses whether elements match by all their attributes or by "name".
    {
        const QString attrName = size % 2 ? QStringLiteral("name") : QString();
        TxmlNode copy;
        copy.Assign(root);
        TxmlNode merged;
        merged.Assign(root);
        merged.Merge(&copy, attrName);
        TxmlNode empty;
        empty.Merge(&merged, attrName);
    }
    if (Depth(root) > MaxWrittenDepth) return 0;
    try {
        // The first write may still lose what the text form cannot carry (white space around attribute
        // values, a value beside children); from then on writing and reading are stable. Comments are
        // left out: a comment ending in "-" runs on over what follows it. (The settings store's target
        // writes documents with their comments.)
        RemoveComments(root);
        TxmlParser second;
        second.LoadFromData(root->SaveToData());
        RemoveComments(second.Root());
        const QByteArray written = second.Root()->SaveToData();
        TxmlParser third;
        third.LoadFromData(written);
        RemoveComments(third.Root());
        if (PlainNames(second.Root()) && third.Root()->SaveToData() != written) __builtin_trap();
    } catch (const ExmlTreeError&) {
        // too deep to write: refused cleanly
    }
    return 0;
}
