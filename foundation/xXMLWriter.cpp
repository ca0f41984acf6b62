// The writer: every file the program writes has this exact text form (two head lines, two-space indent,
// CR LF line ends, UTF-8 without a byte-order mark; bytes that were read and are not UTF-8 are written back
// as they were, see TextKit::DecodeKeepingBytes).

#include "foundation/xXMLWriter.h"

#include "foundation/TextKit.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"

#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <functional>

namespace {
const QString CreatedBy = QStringLiteral("created by Velmara XML package");
// Each level indents its lines by two more spaces, so the text of a chain of nodes grows with the square
// of its depth; deeper trees are refused before anything is written.
constexpr int MaxWriteDepth = 1000;
} // namespace

namespace {

// Appends the text with '"', '&', '<' and '>' escaped.
void AppendEscaped(QString& Out, QStringView S) {
    for (QChar c : S) {
        switch (c.unicode()) {
        case u'"':
            Out += QLatin1String("&quot;");
            break;
        case u'&':
            Out += QLatin1String("&amp;");
            break;
        case u'<':
            Out += QLatin1String("&lt;");
            break;
        case u'>':
            Out += QLatin1String("&gt;");
            break;
        default:
            Out += c;
        }
    }
}

// Appends the character reference of C, "&#" and its decimal code, which the reader decodes (up to 255).
void AppendReference(QString& Out, char16_t C) {
    Out += QLatin1String("&#");
    Out += QString::number(int(C));
    Out += u';';
}

// Appends an attribute value: escaped as any value, and with every control character and a blank at either
// end written as a character reference. The reader turns line breaks in a quoted value into blanks and
// trims the value's ends, so only this form brings such a value back as it was.
void AppendAttributeValue(QString& Out, QStringView S) {
    qsizetype first = 0;
    while (first < S.size() && S[first] == u' ')
        ++first;
    qsizetype last = S.size();
    while (last > first && S[last - 1] == u' ')
        --last;
    qsizetype run = 0; // the start of the characters not written yet
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t c = S[i].unicode();
        if (c < 32 || (c == u' ' && (i < first || i >= last))) {
            AppendEscaped(Out, S.sliced(run, i - run));
            AppendReference(Out, c);
            run = i + 1;
        }
    }
    AppendEscaped(Out, S.sliced(run));
}

} // namespace

QString XmlEscape(const QString& S) {
    QString out;
    out.reserve(S.size());
    AppendEscaped(out, S);
    return out;
}

void AppendAttributes(QString& Out, const TStrAttrHash& Attributes) {
    for (int i = 0; i < Attributes.Count(); ++i) {
        const TAttrRec& rec = Attributes.GetItem(i);
        if (i > 0) Out += u' ';
        Out += AttributeForm(rec.Name);
        Out += u'"';
        AppendAttributeValue(Out, rec.Value);
        Out += u'"';
    }
}

QString AttributeForm(const QString& Name) {
    // The reader names an attribute by the word just before its quoted value, and an "=" after the first
    // one belongs to that word: a name holding "=" reads back behind a first "=".
    for (const QString& form : {Name + u'=', QStringLiteral("_=") + Name})
        if (XmlReadBack::Attribute(form, Name)) return form;
    return Name + u'=';
}

namespace {

// Whether names read back as themselves, asked once per name and write.
class NameCheck {
public:
    explicit NameCheck(std::function<bool(const QString&)> Test) : FTest(std::move(Test)) {}
    bool operator()(const QString& Name) {
        const auto known = FKnown.constFind(Name);
        if (known != FKnown.constEnd()) return *known;
        return *FKnown.insert(Name, FTest(Name));
    }

private:
    std::function<bool(const QString&)> FTest;
    QHash<QString, bool> FKnown;
};

// False for a node the writer leaves out: the head comment, and a nameless node without attributes, value or
// children (an empty comment among them).
bool WritesLine(const TxmlNode& Node) {
    const QString value = Node.GetValue();
    if (value == CreatedBy) return false;
    const TStrAttrHash* attributes = Node.Attributes();
    return !(Node.Count() == 0 && value.isEmpty() && (!attributes || attributes->Count() == 0) &&
             Node.Name().isEmpty());
}

[[noreturn]] void Unwritable(const QString& What, const QString& Text) {
    throw ExmlTreeError(QStringLiteral("The %1 \"%2\" cannot be written so that it reads back")
                            .arg(What, TextKit::ShowKeptBytes(Text)));
}

// The text written between "<!--" and "-->" for a comment: the text itself, or, when the reader would end
// the comment elsewhere (a text ending in "-"), the text followed by blanks, which reading trims again.
QString CommentForm(const QString& Text) {
    for (const QString& form : {Text, Text + QLatin1String("  ")})
        if (XmlReadBack::Comment(form, Text)) return form;
    Unwritable(QStringLiteral("comment"), Text);
}

} // namespace

// Writes the text of a saved tree, depth first in document order, without recursion, into one string.
class TxmlWriter {
public:
    static QString Text(TxmlNode& Container, const QString& Encoding);
};

QString TxmlWriter::Text(TxmlNode& Container, const QString& Encoding) {
    QString text;
    int lineCount = 0;
    const auto endLine = [&] {
        text += QLatin1String("\r\n");
        ++lineCount;
    };
    if (Encoding.isEmpty())
        text += QLatin1String("<?xml version=\"1.0\"?>");
    else
        text += QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(Encoding);
    endLine();
    text += QLatin1String("<!-- ") + CreatedBy + QLatin1String(" -->");
    endLine();
    Container.FLineNumber = 0;

    struct Step {
        TxmlNode* Node;
        int Level;
        bool Closing;
    };
    NameCheck tagName(&XmlReadBack::TagName);
    NameCheck endTagName(&XmlReadBack::EndTagName);
    NameCheck attributeName(
        [](const QString& Name) { return XmlReadBack::Attribute(AttributeForm(Name), Name); });
    // The end of an element: its end tag, or "/>" for a name that no end tag can name (one that starts with
    // a blank, as a hand edit may leave it); the reader closes the current element at either.
    const auto appendEnd = [&](const TxmlNode* node) {
        if (endTagName(node->FName)) {
            text += QLatin1String("</");
            text += node->FName;
            text += u'>';
        } else {
            text += QLatin1String("/>");
        }
    };
    std::vector<Step> pending;
    for (auto it = Container.FNodes.rbegin(); it != Container.FNodes.rend(); ++it)
        pending.push_back({it->get(), 1, false});
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        TxmlNode* node = step.Node;
        const qsizetype indent = 2 * qsizetype(step.Level);
        if (step.Closing) {
            text.resize(text.size() + indent, u' ');
            appendEnd(node);
            endLine();
            continue;
        }
        const QString value = node->GetValue();
        if (value == CreatedBy) continue;
        // Children that write nothing (the head comment, empty comments, empty nameless elements) do not
        // count: an element of those alone is written on one line, as it reads back.
        const bool hasChildren =
            std::any_of(node->FNodes.begin(), node->FNodes.end(),
                        [](const std::unique_ptr<TxmlNode>& child) { return WritesLine(*child); });
        const bool hasAttributes = node->FAttr && node->FAttr->Count() > 0;
        // A nameless element with nothing in it would be the line "< />": no line is written for it.
        if (!hasChildren && value.isEmpty() && !hasAttributes && node->FName.isEmpty()) continue;
        const bool comment = !hasChildren && !value.isEmpty() && node->FNodeType == xnComment;
        if (!comment && !tagName(node->FName)) Unwritable(QStringLiteral("element name"), node->FName);
        node->FLineNumber = lineCount;
        text.resize(text.size() + indent, u' ');
        if (comment) {
            text += QLatin1String("<!--");
            text += CommentForm(value);
            text += QLatin1String("-->");
            endLine();
            continue;
        }
        text += u'<';
        text += node->FName;
        if (hasAttributes) {
            for (int i = 0; i < node->FAttr->Count(); ++i) {
                const QString& name = node->FAttr->GetItem(i).Name;
                if (!attributeName(name)) Unwritable(QStringLiteral("attribute name"), name);
            }
            text += u' ';
            AppendAttributes(text, *node->FAttr);
        }
        if (hasChildren) {
            text += node->FAttr ? QLatin1String(" >") : QLatin1String(">");
            AppendEscaped(text, value);
        } else if (!value.isEmpty()) {
            text += u'>';
            AppendEscaped(text, value);
            // A "/" just before the "/>" that ends an element would join it: written as a reference.
            if (text.endsWith(u'/') && !endTagName(node->FName)) {
                text.chop(1);
                AppendReference(text, u'/');
            }
            appendEnd(node);
        } else {
            text += QLatin1String(" />");
        }
        endLine();
        if (hasChildren) {
            if (step.Level >= MaxWriteDepth)
                throw ExmlTreeError(QStringLiteral("The tree is too deep to be written (more than %1 levels)")
                                        .arg(MaxWriteDepth));
            pending.push_back({node, step.Level, true});
            for (auto it = node->FNodes.rbegin(); it != node->FNodes.rend(); ++it)
                pending.push_back({it->get(), step.Level + 1, false});
        }
    }
    return text;
}

QByteArray TxmlNode::SaveToData(const QString& Encoding) {
    return TextKit::EncodeKeepingBytes(TxmlWriter::Text(*this, Encoding));
}

void TxmlNode::SaveToStream(QIODevice& Stream, const QString& Encoding) {
    const QByteArray data = SaveToData(Encoding);
    if (Stream.write(data) != data.size())
        throw ExmlFileError(QStringLiteral("Stream write error. %1").arg(Stream.errorString()));
}

void TxmlNode::SaveToFile(const QString& FileName, const QString& Encoding) {
    // The text is built before the file is touched, and the file is replaced only once all of it is
    // written: a failed save leaves the old file as it was.
    const QByteArray data = SaveToData(Encoding);
    QString error;
    if (!WriteFileWhole(FileName, data, error))
        throw ExmlFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, error));
}
