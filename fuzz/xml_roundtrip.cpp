// Reads arbitrary bytes, writes what the reader built and reads that again: the second tree must hold the
// same elements, attributes, texts and comments as the first, and the second read must reach the end of
// the written text. Left out of the comparison is only what the writer leaves out on purpose: the head
// comment, empty comments, nameless elements without anything in them, and the value of an element with
// children (which reads back as the line break before its end tag).
//
// Inputs are capped (MaxInput bytes, trees at most MaxWrittenDepth deep) so that each run stays short.

#include "foundation/xXML.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MaxInput = 4096;
constexpr int MaxWrittenDepth = 64;
const QString CreatedBy = QStringLiteral("created by Velmara XML package");

void AppendPart(QString& Key, QChar Kind, const QString& Part) {
    Key += Kind;
    Key += QString::number(Part.size());
    Key += u':';
    Key += Part;
}

// The kept part of a tree, one unambiguous text: each part is its kind, its length and its characters;
// "(" and ")" enclose the children of an element.
QString Kept(const TxmlNode* Root, int& Depth) {
    QString key;
    Depth = 0;
    struct Step {
        const TxmlNode* Node;
        int Level;
        bool Closing;
    };
    std::vector<Step> pending;
    for (int i = Root->Count() - 1; i >= 0; --i)
        pending.push_back({Root->GetNodes(i), 1, false});
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.Closing) {
            key += u')';
            continue;
        }
        const TxmlNode* node = step.Node;
        Depth = std::max(Depth, step.Level);
        const QString value = node->GetValue();
        if (value == CreatedBy) continue;
        const TStrAttrHash* attr = node->Attributes();
        const bool hasAttributes = attr && attr->Count() > 0;
        if (node->NodeType() == xnComment && node->Count() == 0 && !hasAttributes) {
            if (!value.isEmpty()) AppendPart(key, u'!', value);
            continue;
        }
        if (node->Name().isEmpty() && value.isEmpty() && node->Count() == 0 && !hasAttributes) continue;
        AppendPart(key, u'<', node->Name());
        for (int i = 0; hasAttributes && i < attr->Count(); ++i) {
            AppendPart(key, u'@', attr->GetItem(i).Name);
            AppendPart(key, u'=', attr->GetItem(i).Value);
        }
        if (node->Count() == 0) {
            AppendPart(key, u'v', value);
            continue;
        }
        key += u'(';
        pending.push_back({node, step.Level, true});
        for (int i = node->Count() - 1; i >= 0; --i)
            pending.push_back({node->GetNodes(i), step.Level + 1, false});
    }
    return key;
}

[[noreturn]] void Found(const char* What, const QByteArray& Written) {
    std::fprintf(stderr, "%s\n--- written:\n%s\n", What, Written.constData());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TxmlParser first;
    first.LoadFromData(text);
    int depth = 0;
    const QString before = Kept(first.Root(), depth);
    if (depth > MaxWrittenDepth) return 0;
    QByteArray written;
    try {
        written = first.Root()->SaveToData();
    } catch (const ExmlTreeError& e) {
        // Whatever the reader builds, the writer can write.
        Found(qPrintable(e.Message()), text);
    }
    TxmlParser second;
    second.LoadFromData(written);
    if (!second.ReadWhole()) Found("the written text is not read to its end", written);
    if (Kept(second.Root(), depth) != before) Found("the written text reads back otherwise", written);
    // From the second write on the text stays the same (the first may still drop a value beside children).
    const QByteArray again = second.Root()->SaveToData();
    TxmlParser third;
    third.LoadFromData(again);
    if (third.Root()->SaveToData() != again) Found("a third write differs", again);
    return 0;
}
