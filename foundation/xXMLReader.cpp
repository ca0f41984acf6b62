// The forgiving reader: reads the text one byte at a time, never rejects input and builds the tree from a
// handful of token kinds. Values are stored as they stand in the text; nodes decode them when prepared.

#include "foundation/xXMLReader.h"

#include "foundation/TextKit.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"

#include <QIODevice>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

enum TxmlTokenType { xtTag, xtEndTag, xtComment, xtText, xtNone };

struct TxmlToken {
    TxmlTokenType TokenType = xtNone;
    QByteArray Value;
};

bool IsDelimiter(char c) {
    switch (c) {
    case 0:
    case 9:
    case 10:
    case 13:
    case 32:
    case '/':
    case '>':
        return true;
    default:
        return false;
    }
}

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlank(const QByteArray& S) {
    for (char c : S)
        if (c != ' ') return false;
    return true;
}

// A name or a value of the text. Bytes that are not UTF-8 (a path written in Latin-1 by hand) are kept as
// characters of their own, which the writer turns back into the same bytes; a byte-order mark is a
// character of the name or value (U+FEFF), at its start too.
QString FromText(const QByteArray& Bytes) {
    return TextKit::DecodeKeepingBytes(Bytes);
}

// The first place of Terminator at or after a position of the text, for positions that only grow: an
// answer serves again until the position passes it, so the text is searched once for each terminator.
class NextOf {
public:
    explicit NextOf(const char* Terminator) : FTerminator(Terminator) {}
    // -1 when there is none.
    qsizetype From(const QByteArray& Text, qsizetype Position) {
        if (!FSearched || (FFound >= 0 && FFound < Position)) {
            FFound = Text.indexOf(FTerminator, Position);
            FSearched = true;
        }
        return FFound;
    }

private:
    const char* FTerminator;
    qsizetype FFound = -1;
    bool FSearched = false;
};

// Where a comment ends, from the first byte of its text (after "<!--"): the place of the "-" of the "-->"
// that ends it; -1 when the text ends first. A "-" is read with the two bytes after it: "->" ends the
// comment, any other two are its text, so a "-" followed by one byte and then "-->" does not end it there.
qsizetype CommentEnd(QByteArrayView Text, qsizetype From) {
    for (qsizetype i = From; i < Text.size();) {
        if (Text[i] != '-') {
            ++i;
        } else if (i + 2 < Text.size() && Text[i + 1] == '-' && Text[i + 2] == '>') {
            return i;
        } else {
            i += 3;
        }
    }
    return -1;
}

// Where a text was cut short, when it ends inside markup.
enum class TEndedInside { Nothing, Tag, Comment, DocumentType };

class Tokenizer {
public:
    explicit Tokenizer(const QByteArray& Data) : FData(Data) {
        FWord.reserve(256);
        FName.reserve(64);
        FQuoted.reserve(256);
        FAttrWord.reserve(256);
        FAttrKey.reserve(64);
        ReadChar();
    }

    // The encoding named by a declaration read so far.
    const QString& Encoding() const { return FEncoding; }
    // The markup the text ended inside, before its end.
    TEndedInside EndedInside() const { return FEndedInside; }
    // True when nothing but blanks is left of the text.
    bool AtEnd() const {
        if (FEOF) return true;
        if (!IsWhite(FLastChar) || !FPrevWord.trimmed().isEmpty()) return false;
        for (qsizetype i = FPos; i < FData.size(); ++i)
            if (!IsWhite(FData[i])) return false;
        return true;
    }

    // The next token; its attributes, for a tag, go to Attr (emptied first).
    TxmlToken GetToken(TStrAttrHash& Attr);

private:
    bool ReadChar();
    QByteArray ReadWord();
    QByteArray ReadName();
    void ReadAttributes(TStrAttrHash* Attr);
    void ReadQuoted();
    QByteArray ReadComment();
    bool SkipInstruction(TStrAttrHash& Attr);
    bool SkipDeclaration();
    qsizetype InstructionEnd(qsizetype Question);
    qsizetype DocumentTypeEnd(qsizetype From);
    void SkipTo(qsizetype End);
    void SkipToEnd();

    const QByteArray& FData;
    qsizetype FPos = 0;
    char FLastChar = 0;
    bool FEOF = false;
    QByteArray FPrevWord;
    QByteArray FWord, FName, FQuoted, FAttrWord, FAttrKey;
    QString FEncoding;
    TEndedInside FEndedInside = TEndedInside::Nothing;
    NextOf FInstructionEnd{"?>"};
    NextOf FCDataEnd{"]]>"};
    bool FDoctypeRead = false;
};

bool Tokenizer::ReadChar() {
    if (FEOF) return false;
    if (FPos >= FData.size()) {
        FEOF = true;
        return false;
    }
    FLastChar = FData[FPos++];
    return true;
}

QByteArray Tokenizer::ReadWord() {
    FWord = FPrevWord;
    FPrevWord.resize(0);
    for (;;) {
        const char c = FLastChar;
        if (c == '<') {
            if (!FWord.isEmpty()) return FWord;
            FWord = "<";
            if (ReadChar()) {
                if (FLastChar == '/')
                    FWord += '/';
                else
                    FPrevWord = QByteArray(1, FLastChar);
            }
            return FWord;
        }
        if (c == '/') {
            if (!ReadChar()) return FWord;
            if (FLastChar == '>') {
                FPrevWord = "/";
                return FWord;
            }
            FWord += '/';
            // A "<" opens the next tag even right after a "/": a value ending in "/" is written just
            // before its closing tag and must not swallow it.
            if (FLastChar == '<') return FWord;
            FWord += FLastChar;
        } else if (c == '>') {
            if (FWord == "/") {
                FWord += '>';
                ReadChar();
                return FWord;
            }
            if (FWord.isEmpty()) return QByteArray(">");
            return FWord;
        } else {
            FWord += c;
        }
        if (!ReadChar()) return FWord;
    }
}

QByteArray Tokenizer::ReadName() {
    FName = FPrevWord;
    FPrevWord.resize(0);
    for (;;) {
        if (!ReadChar()) return FName;
        const char c = FLastChar;
        if (c == '?') return QByteArray("?");
        if (c == '-') {
            FName += c;
            if (FName == "!--") return FName;
        } else if (IsDelimiter(c)) {
            return FName;
        } else if (FName == "?" || FName == "!") {
            return FName;
        } else {
            FName += c;
        }
    }
}

void Tokenizer::ReadQuoted() {
    FQuoted.resize(0);
    while (ReadChar() && FLastChar != '"')
        FQuoted += (FLastChar == '\r' || FLastChar == '\n') ? ' ' : FLastChar;
}

void Tokenizer::ReadAttributes(TStrAttrHash* Attr) {
    QByteArray& word = FAttrWord;
    QByteArray& key = FAttrKey;
    word.resize(0);
    key.resize(0);
    bool equals = false;    // "=" seen for the current attribute
    bool wordStart = false; // the next ordinary character starts a new word
    for (;;) {
        const char c = FLastChar;
        if (c == '"' && equals) {
            ReadQuoted();
            if (Attr) Attr->Add(FromText(word), FromText(FQuoted));
            word.resize(0);
            equals = false;
            wordStart = false;
        } else if (IsDelimiter(c)) {
            const bool previous = wordStart;
            wordStart = true;
            bool ended = false;
            bool storing = true;
            if (c == '/') {
                ReadChar();
                if (FLastChar == '>') {
                    FPrevWord = "/";
                    ended = true;
                } else {
                    if (previous) word.resize(0);
                    word += '/';
                    word += FLastChar;
                    wordStart = false;
                    storing = false;
                }
            } else if (c == '>') {
                ended = true;
                ReadChar();
            }
            if (!previous && storing && equals) {
                if (Attr) Attr->Add(FromText(key), FromText(word));
                word.resize(0);
                equals = false;
            }
            if (ended) return;
        } else if (c == '=' && !equals) {
            equals = true;
            wordStart = true;
            key = word;
        } else if (wordStart) {
            word = QByteArray(1, c);
            wordStart = false;
        } else {
            word += c;
        }
        if (!ReadChar()) {
            FEndedInside = TEndedInside::Tag;
            return;
        }
    }
}

// After "<!--" (its second "-" current).
QByteArray Tokenizer::ReadComment() {
    const qsizetype start = FPos;
    const qsizetype end = CommentEnd(FData, start);
    if (end < 0) {
        FEndedInside = TEndedInside::Comment;
        SkipToEnd();
        return FData.sliced(start);
    }
    SkipTo(end + 2);
    return FData.sliced(start, end - start);
}

// Goes on after the markup that ends at End (its last byte).
void Tokenizer::SkipTo(qsizetype End) {
    FPrevWord.resize(0);
    FPos = End + 1;
    ReadChar();
}

// Passes over the rest of the text.
void Tokenizer::SkipToEnd() {
    FPrevWord.resize(0);
    FPos = FData.size();
    FEOF = true;
}

// Where an instruction ends, from its "?" (after "<"): the place of the "?" of the first "?>", whatever
// comes before it; -1 when none follows.
qsizetype Tokenizer::InstructionEnd(qsizetype Question) {
    return FInstructionEnd.From(FData, Question);
}

// Where the ">" that ends a document type stands, from the text after "<!DOCTYPE": past its quoted ids and
// its internal subset in "[...]", with the quoted entity values, comments and instructions in it, which may
// hold a ">" or "]". -1 when it never ends.
qsizetype Tokenizer::DocumentTypeEnd(qsizetype From) {
    char quote = 0;
    bool subset = false;
    for (qsizetype i = From; i < FData.size(); ++i) {
        const char c = FData[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            subset = true;
        } else if (c == ']') {
            subset = false;
        } else if (c == '>' && !subset) {
            return i;
        } else if (subset && c == '<') {
            const QByteArrayView rest = QByteArrayView(FData).sliced(i);
            if (rest.startsWith("<!--")) {
                i = CommentEnd(FData, i + 4);
                if (i < 0) return -1;
                i += 2;
            } else if (rest.startsWith("<?")) {
                i = InstructionEnd(i + 1);
                if (i < 0) return -1;
                i += 1;
            }
        }
    }
    return -1;
}

// After "<?" (the "?" current): an instruction runs to the first "?>", whatever it holds. Its attributes are
// those a tag up to there would have; an "encoding" among them names the text's encoding. False, with
// nothing read, when no "?>" follows: the instruction then ends as a tag does.
bool Tokenizer::SkipInstruction(TStrAttrHash& Attr) {
    const qsizetype end = InstructionEnd(FPos - 1);
    if (end < 0) return false;
    const QByteArray text = FData.sliced(FPos, end + 2 - FPos);
    Tokenizer instruction(text);
    instruction.ReadAttributes(&Attr);
    if (Attr.IndexOf(QStringLiteral("encoding")) >= 0) FEncoding = Attr.Get(QStringLiteral("encoding"));
    Attr.Clear();
    SkipTo(end + 1);
    return true;
}

// After "<!" (the byte after it current): a CDATA section runs to the first "]]>", and the document type to
// its ">" (see DocumentTypeEnd), whatever they hold. A document type that never ends runs to the end of the
// text, which then ends inside it. False, with nothing read, for other declarations and for a CDATA section
// that never ends: those end as a tag does.
bool Tokenizer::SkipDeclaration() {
    const QByteArrayView rest = QByteArrayView(FData).sliced(FPos - 1);
    if (rest.startsWith("[CDATA[")) {
        const qsizetype end = FCDataEnd.From(FData, FPos + 6);
        if (end < 0) return false;
        SkipTo(end + 2);
        return true;
    }
    // A document has one document type; reading each of many would read the text again for each.
    if (!rest.startsWith("DOCTYPE") || FDoctypeRead) return false;
    FDoctypeRead = true;
    const qsizetype end = DocumentTypeEnd(FPos + 6);
    if (end >= 0) {
        SkipTo(end);
    } else {
        FEndedInside = TEndedInside::DocumentType;
        SkipToEnd();
    }
    return true;
}

TxmlToken Tokenizer::GetToken(TStrAttrHash& Attr) {
    TxmlToken token;
    Attr.Clear();
    while (!FEOF && token.TokenType == xtNone) {
        const QByteArray word = ReadWord();
        if (word == "<") {
            if (FPrevWord == "?" && SkipInstruction(Attr)) continue;
            token.Value = ReadName();
            if (token.Value == "!" && SkipDeclaration()) continue;
            if (token.Value == "?" || token.Value == "!") {
                ReadAttributes(&Attr);
                if (token.Value == "?" && Attr.IndexOf(QStringLiteral("encoding")) >= 0)
                    FEncoding = Attr.Get(QStringLiteral("encoding"));
                Attr.Clear();
            } else if (token.Value == "!--") {
                token.TokenType = xtComment;
                token.Value = ReadComment();
            } else {
                token.TokenType = xtTag;
                ReadAttributes(&Attr);
            }
        } else if (word == "/>") {
            token.TokenType = xtEndTag;
            token.Value = word;
        } else if (word == "</") {
            token.TokenType = xtEndTag;
            token.Value = ReadName();
            ReadAttributes(nullptr);
        } else if (IsBlank(word)) {
            // white space between tags
        } else {
            token.TokenType = xtText;
            token.Value = word;
            if (word == ">") ReadChar();
        }
    }
    return token;
}

// The tokens of a whole text, at most Limit of them.
std::vector<std::pair<TxmlToken, TStrAttrHash>> Tokens(const QByteArray& Text, int Limit) {
    std::vector<std::pair<TxmlToken, TStrAttrHash>> tokens;
    Tokenizer reader(Text);
    for (int i = 0; i < Limit; ++i) {
        TStrAttrHash attributes;
        TxmlToken token = reader.GetToken(attributes);
        if (token.TokenType == xtNone) break;
        tokens.emplace_back(std::move(token), std::move(attributes));
    }
    return tokens;
}

} // namespace

namespace XmlReadBack {

// A name of letters, digits, "_", ".", ":" and characters past ASCII, starting with a letter or "_", reads
// back whatever follows it; the common case needs no trial read.
bool PlainName(QStringView Name) {
    if (Name.isEmpty()) return false;
    const QChar first = Name[0];
    if (!(first.isLetter() || first == u'_') || first.unicode() == 0xFEFF) return false;
    for (QChar c : Name) {
        const char16_t u = c.unicode();
        if (u >= 128) continue;
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
              u == u'.' || u == u':'))
            return false;
    }
    return true;
}

bool TagName(const QString& Name) {
    if (PlainName(Name)) return true;
    const QByteArray name = TextKit::EncodeKeepingBytes(Name);
    const auto tokens = Tokens("<" + name + " />", 2);
    return tokens.size() == 2 && tokens[0].first.TokenType == xtTag && tokens[0].first.Value == name &&
           tokens[0].second.Count() == 0 && tokens[1].first.TokenType == xtEndTag &&
           tokens[1].first.Value == "/>";
}

bool EndTagName(const QString& Name) {
    if (PlainName(Name)) return true;
    const QByteArray name = TextKit::EncodeKeepingBytes(Name);
    const auto tokens = Tokens("</" + name + "><a />", 2);
    return tokens.size() == 2 && tokens[0].first.TokenType == xtEndTag && tokens[0].first.Value == name &&
           tokens[1].first.TokenType == xtTag && tokens[1].first.Value == "a";
}

bool Attribute(const QString& Form, const QString& Name) {
    if (Form.size() == Name.size() + 1 && Form.endsWith(u'=') && PlainName(Name) && Form.startsWith(Name))
        return true;
    const auto tokens = Tokens("<a " + TextKit::EncodeKeepingBytes(Form) + "\"x\" />", 2);
    if (tokens.size() != 2 || tokens[0].first.TokenType != xtTag || tokens[0].first.Value != "a")
        return false;
    const TStrAttrHash& attributes = tokens[0].second;
    return attributes.Count() == 1 && attributes.GetItem(0).Name == Name &&
           attributes.GetItem(0).Value == QLatin1String("x") && tokens[1].first.Value == "/>";
}

bool Comment(const QString& Form, const QString& Text) {
    const auto tokens = Tokens("<!--" + TextKit::EncodeKeepingBytes(Form) + "--><a />", 2);
    return tokens.size() == 2 && tokens[0].first.TokenType == xtComment &&
           TextKit::TrimControls(FromText(tokens[0].first.Value)) == Text &&
           tokens[1].first.TokenType == xtTag && tokens[1].first.Value == "a";
}

} // namespace XmlReadBack

namespace {

TxmlReadVerdict CutShort(const QString& Why) {
    return {TxmlReadVerdict::Cut, Why};
}

// What a read of Text made: Reader has read it into the tree under Root and left Current open.
TxmlReadVerdict JudgeRead(const Tokenizer& Reader, const QByteArray& Text, const TxmlNode& Root,
                          const TxmlNode* Current) {
    if (!Reader.AtEnd()) return CutShort(QStringLiteral("the reading stopped before the end of the file"));
    switch (Reader.EndedInside()) {
    case TEndedInside::Tag:
        return CutShort(QStringLiteral("the file ends inside a tag, as a file cut short does"));
    case TEndedInside::Comment:
        return CutShort(QStringLiteral("the file ends inside a comment, as a file cut short does"));
    case TEndedInside::DocumentType:
        return CutShort(QStringLiteral("the file ends inside its document type, as a file cut short does"));
    case TEndedInside::Nothing:
        break;
    }
    // An element left open to the end (its end tag, or one of an element around it, never came) is what a
    // cut between two tags leaves: the top-level one of them names it.
    if (Current != &Root) {
        while (Current->Parent() != &Root)
            Current = Current->Parent();
        return CutShort(
            QStringLiteral("the file ends before the element \"%1\" is closed, as a file cut short does")
                .arg(Current->Name()));
    }
    // Text that holds something, of which the document kept only head lines (a declaration, comments).
    bool headLinesOnly = Root.Value().trimmed().isEmpty() && !std::all_of(Text.begin(), Text.end(), IsWhite);
    for (int i = 0; headLinesOnly && i < Root.Count(); ++i)
        headLinesOnly = Root.GetNodes(i)->NodeType() == xnComment;
    if (headLinesOnly)
        return {TxmlReadVerdict::HeadLinesOnly,
                QStringLiteral("the file ends after its head lines, before its first element, as a file cut "
                               "short does")};
    return {};
}

} // namespace

TxmlParser::TxmlParser(TxmlNode* Root) : FRoot(Root) {
    if (!FRoot) {
        FOwnedRoot = std::make_unique<TxmlNode>(QStringLiteral("Root"));
        FRoot = FOwnedRoot.get();
    }
}

TxmlParser::~TxmlParser() = default;

void TxmlParser::LoadFromFile(const QString& FileName) {
    QByteArray data;
    QString error;
    switch (ReadRegularFile(FileName, data, error)) {
    case TReadFileResult::Missing:
        return;
    case TReadFileResult::Failed:
        throw ExmlFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    case TReadFileResult::Read:
        LoadFromData(data);
        break;
    }
}

void TxmlParser::LoadFromStream(QIODevice& Stream) {
    LoadFromData(Stream.readAll());
}

void TxmlParser::LoadFromData(const QByteArray& Data) {
    FRoot->Clear();
    // A text saved as UTF-16, or as UTF-8 with a byte-order mark, reads as the same text without one.
    const QByteArray text = TextKit::Utf8WithoutByteOrderMark(Data);
    Tokenizer reader(text);
    TxmlNode* current = FRoot;
    auto scratch = std::make_unique<TStrAttrHash>();
    for (;;) {
        const TxmlToken token = reader.GetToken(*scratch);
        switch (token.TokenType) {
        case xtTag: {
            TxmlNode* element = current->Add(FromText(token.Value));
            if (scratch->Count() > 0) {
                element->FAttr = std::move(scratch);
                scratch = std::make_unique<TStrAttrHash>();
            }
            current = element;
            break;
        }
        case xtEndTag:
            if (token.Value == "/>") {
                current->FValid = true;
                if (current->FParent) current = current->FParent;
            } else {
                const QString name = FromText(token.Value);
                TxmlNode* closed = current;
                while (closed && !TextKit::SameText(closed->FName, name))
                    closed = closed->FParent;
                if (closed) closed->FValid = true;
                current = closed && closed->FParent ? closed->FParent : FRoot;
            }
            break;
        case xtComment: {
            TxmlNode* comment = current->Add();
            comment->FNodeType = xnComment;
            comment->FValue = FromText(token.Value);
            break;
        }
        case xtText:
            current->FValue = FromText(token.Value);
            break;
        case xtNone:
            break;
        }
        if (token.TokenType == xtNone || token.Value.isEmpty()) break;
    }
    FEncoding = reader.Encoding();
    FVerdict = JudgeRead(reader, text, *FRoot, current);
}

void TxmlParser::SaveToFile(const QString& FileName) {
    FRoot->SaveToFile(FileName);
}

QString XmlDecode(const QString& S) {
    if (!S.contains(u'&')) return S;
    QString out;
    out.reserve(S.size());
    const qsizetype n = S.size();
    struct TEntity {
        QStringView Name;
        QChar Character;
    };
    static constexpr TEntity Entities[] = {
        {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"nbsp;", u' '}};
    // The named entity at position At, if any.
    auto entityAt = [&](qsizetype At) -> const TEntity* {
        const QStringView rest = QStringView(S).mid(At);
        for (const TEntity& entity : Entities)
            if (rest.startsWith(entity.Name)) return &entity;
        return nullptr;
    };
    // The position of the next ";" at or after From (n for none). Positions only grow, so the search
    // resumes where the last one stopped and the whole text is scanned once.
    qsizetype semicolon = -1;
    auto semicolonFrom = [&](qsizetype From) {
        if (semicolon < From) {
            semicolon = S.indexOf(u';', From);
            if (semicolon < 0) semicolon = n;
        }
        return semicolon;
    };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype amp = S.indexOf(u'&', i);
        if (amp < 0) {
            out += QStringView(S).mid(i);
            break;
        }
        out += QStringView(S).mid(i, amp - i);
        const qsizetype at = amp + 1;
        if (const TEntity* entity = entityAt(at)) {
            out += entity->Character;
            i = at + entity->Name.size();
        } else if (at < n && S[at] == u'#') {
            // A number up to the next ";" (or the end): it ends at its first non-digit; no digits read as 0.
            // Large numbers saturate instead of overflowing and are then left undecoded.
            const qsizetype end = semicolonFrom(at + 1);
            qsizetype k = at + 1;
            const std::int64_t value = TextKit::ReadEntityNumber(QStringView(S).mid(0, end), k);
            if (value <= 255) {
                out += QChar(static_cast<char16_t>(value & 0xFF));
                i = end + 1;
            } else {
                out += u'&';
                i = at;
            }
        } else {
            // Any other "&" is dropped and the character after it copied as it is.
            if (at < n) out += S[at];
            i = at + 1;
        }
    }
    // A dropped "&" may have joined kept bytes that are UTF-8 together: they are the character they encode.
    return TextKit::JoinKeptBytes(out);
}
