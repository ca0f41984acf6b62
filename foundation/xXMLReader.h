#pragma once

// The forgiving reader of the XML document (see xXML.h) and the entity decoding of values.

#include "foundation/xXML.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

// What a read made of its text.
struct TxmlReadVerdict {
    enum TKind {
        Whole,
        // The document may not hold the whole text: the reading stopped before the end (an empty comment
        // "<!---->" or an end tag without a name ends it; the rest is not read), or the text ends as a file
        // cut short does: inside a tag (its last element may be made of half a name or half a value), a
        // comment or the document type, or before an element is closed (the elements after the cut are
        // missing).
        Cut,
        // The text held something, but only head lines (a declaration, comments), as a file cut short after
        // them does. The writer writes an empty document as its head lines alone, so only the owner of a file
        // that is always written with an element takes this as cut.
        HeadLinesOnly,
    };
    TKind Kind = Whole;
    // Why the text is not whole, in words for the user; empty when it is.
    QString Why;
};

// The forgiving reader: never rejects input, builds a tree of TxmlNode from whatever it gets.
class TxmlParser {
public:
    // Fills Root; without one, the parser makes a top node named "Root" (take it with TakeRoot).
    explicit TxmlParser(TxmlNode* Root = nullptr);
    ~TxmlParser();
    TxmlParser(const TxmlParser&) = delete;
    TxmlParser& operator=(const TxmlParser&) = delete;

    TxmlNode* Root() const { return FRoot; }
    // Hands over the root the parser made itself (null when it was given one).
    std::unique_ptr<TxmlNode> TakeRoot() { return std::move(FOwnedRoot); }
    // The encoding named by the text's declaration; empty when none.
    const QString& Encoding() const { return FEncoding; }
    // What the last read made of its text; whole before any read.
    const TxmlReadVerdict& Verdict() const { return FVerdict; }

    // Reads an existing file (a missing one changes nothing); a file that cannot be read raises
    // ExmlFileError.
    void LoadFromFile(const QString& FileName);
    // Reads the rest of the stream.
    void LoadFromStream(QIODevice& Stream);
    void LoadFromData(const QByteArray& Data);
    void SaveToFile(const QString& FileName);

private:
    TxmlNode* FRoot = nullptr;
    std::unique_ptr<TxmlNode> FOwnedRoot;
    QString FEncoding;
    TxmlReadVerdict FVerdict;
};

// What the writer asks before it writes a name or a comment: does the text it would write read back as the
// same token? Each question runs the reader itself over the written form.
namespace XmlReadBack {
// "<" + Name opens an element of that name.
bool TagName(const QString& Name);
// "</" + Name + ">" is an end tag of that name.
bool EndTagName(const QString& Name);
// Form followed by a quoted value inside a tag is one attribute named Name.
bool Attribute(const QString& Form, const QString& Name);
// "<!--" + Form + "-->" reads back as one comment whose text, trimmed, is Text.
bool Comment(const QString& Form, const QString& Text);
} // namespace XmlReadBack

// Entity decoding: &amp; &lt; &gt; &quot; &nbsp; and "&#" numbers up to 255; any other "&" is dropped.
QString XmlDecode(const QString& S);
