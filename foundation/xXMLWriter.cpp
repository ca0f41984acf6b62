// The writer: every file the program writes has this exact text form (two head lines, two-space indent,
// CR LF line ends, UTF-8 without a byte-order mark).

#include "foundation/xXMLWriter.h"

#include "foundation/xXML.h"

#include <QSaveFile>

namespace {
const QString CreatedBy = QStringLiteral("created by Velmara XML package");
// Each level indents its lines by two more spaces, so the text of a chain of nodes grows with the square
// of its depth; deeper trees are refused before anything is written.
constexpr int MaxWriteDepth = 1000;
} // namespace

QString XmlEscape(const QString& S) {
    QString out;
    out.reserve(S.size());
    for (QChar c : S) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Builds the lines of a saved tree, depth first in document order, without recursion.
class TxmlWriter {
public:
    static QStringList Lines(TxmlNode& Container, const QString& Encoding);
};

QStringList TxmlWriter::Lines(TxmlNode& Container, const QString& Encoding) {
    QStringList lines;
    if (Encoding.isEmpty())
        lines.append(QStringLiteral("<?xml version=\"1.0\"?>"));
    else
        lines.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(Encoding));
    lines.append(QStringLiteral("<!-- ") + CreatedBy + QStringLiteral(" -->"));
    Container.FLineNumber = 0;

    struct Step {
        TxmlNode* Node;
        int Level;
        bool Closing;
    };
    std::vector<Step> pending;
    for (auto it = Container.FNodes.rbegin(); it != Container.FNodes.rend(); ++it)
        pending.push_back({it->get(), 1, false});
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        TxmlNode* node = step.Node;
        const QString indent(2 * step.Level, u' ');
        if (step.Closing) {
            lines.append(indent + QStringLiteral("</") + node->FName + u'>');
            continue;
        }
        const QString value = node->GetValue();
        if (value == CreatedBy) continue;
        QString line = indent + u'<' + node->FName;
        if (node->FAttr && node->FAttr->Count() > 0) line += u' ' + node->AttrText();
        const bool hasChildren = !node->FNodes.empty();
        if (hasChildren) {
            line += node->FAttr ? QStringLiteral(" >") : QStringLiteral(">");
            if (!value.isEmpty()) line += XmlEscape(value);
        } else if (!value.isEmpty()) {
            if (node->FNodeType == xnComment)
                line = indent + QStringLiteral("<!--") + value + QStringLiteral("-->");
            else
                line += u'>' + XmlEscape(value) + QStringLiteral("</") + node->FName + u'>';
        } else {
            line += QStringLiteral(" />");
        }
        if (line.trimmed() != QStringLiteral("< />")) {
            node->FLineNumber = static_cast<int>(lines.size());
            lines.append(line);
        }
        if (hasChildren) {
            if (step.Level >= MaxWriteDepth)
                throw ExmlTreeError(QStringLiteral("The tree is too deep to be written (more than %1 levels)")
                                        .arg(MaxWriteDepth));
            pending.push_back({node, step.Level, true});
            for (auto it = node->FNodes.rbegin(); it != node->FNodes.rend(); ++it)
                pending.push_back({it->get(), step.Level + 1, false});
        }
    }
    return lines;
}

QByteArray TxmlNode::SaveToData(const QString& Encoding) {
    const QStringList lines = TxmlWriter::Lines(*this, Encoding);
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text.toUtf8();
}

void TxmlNode::SaveToStream(QIODevice& Stream, const QString& Encoding) {
    const QByteArray data = SaveToData(Encoding);
    if (Stream.write(data) != data.size())
        throw ExmlFileError(QStringLiteral("Stream write error. %1").arg(Stream.errorString()));
}

void TxmlNode::SaveToFile(const QString& FileName, const QString& Encoding) {
    // The text is built before the file is touched, and the file is replaced only once it has been
    // written completely: a failed save leaves the old file as it was.
    const QByteArray data = SaveToData(Encoding);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ExmlFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    if (file.write(data) != data.size() || !file.commit())
        throw ExmlFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}
