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

// The kept part of a subtree, one unambiguous text: each part is its kind, its length and its characters;
// "(" and ")" enclose the children of an element. Recursive: inputs are capped in depth.
QString Kept(const TxmlNode* Node, int Level, int& Depth) {
    Depth = std::max(Depth, Level);
    QString key;
    for (int i = 0; i < Node->Count(); ++i) {
        const TxmlNode* child = Node->GetNodes(i);
        const QString value = child->GetValue();
        if (value == CreatedBy) continue;
        const TStrAttrHash* attr = child->Attributes();
        const bool hasAttributes = attr && attr->Count() > 0;
        if (child->NodeType() == xnComment && child->Count() == 0 && !hasAttributes) {
            if (!value.isEmpty()) AppendPart(key, u'!', value);
            continue;
        }
        if (child->Name().isEmpty() && value.isEmpty() && child->Count() == 0 && !hasAttributes) continue;
        AppendPart(key, u'<', child->Name());
        for (int k = 0; hasAttributes && k < attr->Count(); ++k) {
            AppendPart(key, u'@', attr->GetItem(k).Name);
            AppendPart(key, u'=', attr->GetItem(k).Value);
        }
        // An element whose children all go is written, and reads back, as one without children.
        const QString children = Kept(child, Level + 1, Depth);
        if (children.isEmpty())
            AppendPart(key, u'v', value);
        else
            key += u'(' + children + u')';
    }
    return key;
}

QString Kept(const TxmlNode* Root, int& Depth) {
    Depth = 0;
    return Kept(Root, 0, Depth);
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
        // Whatever the reader builds, the writer can write: bytes that are not UTF-8 are written back as
        // they were read, so no comment runs on past where it ended.
        Found(qPrintable(e.Message()), text);
    }
    TxmlParser second;
    second.LoadFromData(written);
    if (second.Verdict().Kind == TxmlReadVerdict::Cut)
        Found("the written text is not read to its end", written);
    if (Kept(second.Root(), depth) != before) Found("the written text reads back otherwise", written);
    // From the second write on the text stays the same (the first may still drop a value beside children).
    const QByteArray again = second.Root()->SaveToData();
    TxmlParser third;
    third.LoadFromData(again);
    if (third.Root()->SaveToData() != again) Found("a third write differs", again);
    return 0;
}
