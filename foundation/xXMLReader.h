#pragma once

// The forgiving reader of the XML document (see xXML.h) and the entity decoding of values.

#include "foundation/xXML.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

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
};

// Entity decoding: &amp; &lt; &gt; &quot; &nbsp; and "&#" numbers up to 255; any other "&" is dropped.
QString XmlDecode(const QString& S);
