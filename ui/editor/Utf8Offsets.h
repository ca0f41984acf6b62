#pragma once

#include <QString>
#include <QStringView>
#include <Qsci/qsciscintilla.h>
#include <optional>

// QScintilla counts positions in bytes of UTF-8, QString in UTF-16 units. Every conversion between the two
// goes through here.

// The length of the well-formed UTF-8 sequence at Bytes (Left bytes remain), or 0 when the byte there
// starts none: a stray continuation byte, a cut or overlong sequence, an encoded surrogate or a code point
// past U+10FFFF. The editor's byte interface lets such bytes into a document.
inline int Utf8SequenceLength(const unsigned char* Bytes, qsizetype Left) {
    const unsigned char b = Bytes[0];
    if (b < 0x80) return 1;
    auto continuation = [&](int i) { return i < Left && (Bytes[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) return continuation(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (b == 0xE0 && Bytes[1] < 0xA0) return 0;  // overlong
        if (b == 0xED && Bytes[1] >= 0xA0) return 0; // a surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (b == 0xF0 && Bytes[1] < 0x90) return 0;  // overlong
        if (b == 0xF4 && Bytes[1] >= 0x90) return 0; // past U+10FFFF
        return 4;
    }
    return 0;
}

// The editor's bytes as text: each byte that starts no well-formed sequence becomes one U+FFFD, so every
// UTF-16 unit maps back to the bytes it came from (Utf8BytesWalker).
inline QString DecodeEditorBytes(const char* Bytes, qsizetype Size) {
    QString text(Size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(Bytes);
    qsizetype units = 0;
    for (qsizetype i = 0; i < Size;) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out[units++] = b;
            ++i;
            continue;
        }
        const int length = Utf8SequenceLength(in + i, Size - i);
        char32_t c;
        switch (length) {
        case 2:
            c = char32_t(b & 0x1F) << 6 | (in[i + 1] & 0x3F);
            break;
        case 3:
            c = char32_t(b & 0x0F) << 12 | char32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
            break;
        case 4:
            c = char32_t(b & 0x07) << 18 | char32_t(in[i + 1] & 0x3F) << 12 |
                char32_t(in[i + 2] & 0x3F) << 6 | (in[i + 3] & 0x3F);
            break;
        default:
            c = 0xFFFD;
            break;
        }
        if (c >= 0x10000) {
            out[units++] = QChar::highSurrogate(c);
            out[units++] = QChar::lowSurrogate(c);
        } else {
            out[units++] = char16_t(c);
        }
        i += length > 0 ? length : 1;
    }
    text.truncate(units);
    return text;
}

// Walks the editor's bytes once to turn positions in their DecodeEditorBytes text into byte positions;
// positions are asked in rising order. A position between the halves of a surrogate pair maps to the byte
// after the first two of the four.
class Utf8BytesWalker {
public:
    Utf8BytesWalker(const char* Bytes, qsizetype Size)
        : FBytes(reinterpret_cast<const unsigned char*>(Bytes)), FSize(Size) {}
    qsizetype BytesAt(qsizetype Index) {
        while (FIndex < Index && FByte < FSize) {
            const int length = Utf8SequenceLength(FBytes + FByte, FSize - FByte);
            if (length == 4 && !FHalf) {
                FHalf = true; // the first half of the pair
                ++FIndex;
                if (FIndex == Index) return FByte + 2;
                continue;
            }
            FHalf = false;
            FByte += length > 0 ? length : 1;
            ++FIndex;
        }
        return FHalf && FIndex == Index ? FByte + 2 : FByte;
    }

private:
    const unsigned char* FBytes;
    qsizetype FSize;
    qsizetype FByte = 0;
    qsizetype FIndex = 0;
    bool FHalf = false;
};

// The number of UTF-16 units of the editor's text before byte Pos.
inline qsizetype Utf16Offset(QsciScintillaBase& Editor, long Pos) {
    return qsizetype(Editor.SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, 0L, Pos));
}

// The character that ends before byte Pos; none at the start of the text.
inline std::optional<char32_t> CharacterBefore(QsciScintilla& Editor, long Pos) {
    if (Pos <= 0) return std::nullopt;
    const long before = long(Editor.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, Pos));
    const QList<uint> characters = Editor.text(int(before), int(Pos)).toUcs4();
    if (characters.isEmpty()) return std::nullopt;
    return characters.back();
}
