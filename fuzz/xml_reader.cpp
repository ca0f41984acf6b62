// Feeds arbitrary bytes to the XML reader, then prepares, writes and re-reads what it built: none of it
// may crash, hang or leak, whatever the input.

#include "foundation/xXML.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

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
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TxmlParser parser;
    parser.LoadFromData(text);
    TxmlNode* root = parser.Root();
    XmlDecode(QString::fromUtf8(text));
    PrepareAll(root);
    TxmlNode copy;
    copy.Assign(root);
    TxmlNode merged;
    merged.Merge(&copy, QString());
    try {
        // The first write may still lose what the text form cannot carry (white space around attribute
        // values, a value beside children); from then on writing and reading are stable.
        root->SaveToData();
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
