#pragma once

#include "foundation/xHash.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>

class QObject;
class TxmlNode;

// Every "/n" and then every "\n" of a text replaced by CR LF.
QString ExpandLineBreaks(const QString& S);
// The font character set of an encoding name (letters A to Z compared without regard to case); 1, the
// default character set, for an empty or unknown name.
std::uint8_t EncodingToCharset(const QString& Encoding);

// The text lookup of the user interface: message texts by index with a built-in default, and the texts
// of windows and their components, replaced from the language file "<LangPath><Language>.XML" (or
// ".xml").
//
// A language file's texts are decoded from the encoding its declaration names when the file is loaded,
// so every text taken from it is already Unicode.
class TLang {
public:
    explicit TLang(const QString& LangPath);
    ~TLang();
    TLang(const TLang&) = delete;
    TLang& operator=(const TLang&) = delete;

    const QString& Language() const { return FLanguage; }
    // Chooses a language and loads its file; a language without a file falls back to "English".
    void SetLanguage(const QString& Value);

    // The message's text from the language file, else Default, else MsgIndex, with "/n" and "\n" made
    // line breaks. Results are cached by index until the language changes.
    QString GetMessage(const QString& MsgIndex, const QString& Default);
    // The message's text from the language file, else Default unchanged, else MsgIndex.
    QString GetMessageW(const QString& MsgIndex, const QString& Default);
    // True when the loaded file has a "Messages" section.
    bool IsLanguageLoaded() const { return Msg != nullptr; }

    // Replaces the texts of Form and of the objects it holds from the file's "Form" element of Form's
    // name (or Node when given). A child whose class declares Q_CLASSINFO("LangFrame", "true") is a frame
    // and is translated by its own "Form" element.
    void Translate(QObject* Form, TxmlNode* Node = nullptr);
    // Replaces the text properties of one object from its "Control" element in Node, else from "Common".
    void TranslateCmp(QObject* Comp, TxmlNode* Node);

    std::uint8_t Charset() const { return FCharset; }
    QString Encoding;
    QString LangPath;

private:
    QString LanguageFile(const QString& Language) const;
    void LoadFile(const QString& FileName);
    void TranslateForm(QObject* Form, TxmlNode* Node, QSet<TxmlNode*>& Applying);
    void TranslateChildren(QObject* Parent, TxmlNode* Node);
    bool FindMessage(const QString& MsgIndex, QString& Text);

    QString FLanguage;
    std::uint8_t FCharset = 0;
    TStringStringHash FHash;
    std::unique_ptr<TxmlNode> LangXML;
    TxmlNode* Msg = nullptr;
    TxmlNode* Common = nullptr;
};

// The program's one text lookup, for the units that show texts without owning it (the message box, the
// wizard's pages): the lookup held in the slot its owner registered, read on every call, so a lookup put
// in the slot's place is the one found. Null while no slot is registered or the slot is empty.
TLang* ProgramLang();
// Registers the slot that holds the program's text lookup (the help module's Lang); nullptr unregisters
// it. The owner unregisters before the slot goes.
void SetProgramLangSlot(const std::unique_ptr<TLang>* Slot);
