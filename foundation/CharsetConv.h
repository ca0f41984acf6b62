#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace TextKit {
class Iconv;
}

// A character set that a text can be decoded from: its name as language files give it, and the name iconv
// knows it by, or for a Windows code page its number (IconvName null).
struct TCharsetDecoderDef {
    const char* Name;
    const char* IconvName;
    std::uint32_t CodePage;
};

// The decoder of a character set, or none (nullptr).
using TCharsetDecoder = const TCharsetDecoderDef*;

// Decodes one text of one character set, one character at a time; keeps the shift state of stateful
// sets (ISO-2022, UTF-7) between calls.
class TDecodeState {
public:
    explicit TDecodeState(TCharsetDecoder Decoder);
    ~TDecodeState();
    TDecodeState(const TDecodeState&) = delete;
    TDecodeState& operator=(const TDecodeState&) = delete;

    bool IsOpen() const;
    // Decodes the character at Data (Left bytes remain) and appends it to Output (in UTF-16, so a
    // character above U+FFFF becomes a surrogate pair). Returns the bytes consumed, which may have only
    // changed the shift state, or 0 when the bytes at Data cannot be decoded.
    int Decode(QString& Output, const char* Data, int Left);
    // Appends any character the decoder still holds back at the end of the text.
    void Flush(QString& Output);

private:
    std::unique_ptr<TextKit::Iconv> FIconv;
};

// The decoder for a character-set name (its letters A to Z taken in lower case), or none.
TCharsetDecoder GetCharsetDecoder(const QString& Name);
// Decodes Bytes with Decoder; undecodable bytes are dropped one at a time. With no decoder, or when the
// character set cannot be opened here, the bytes are taken as UTF-8.
QString DecodeWithDecoder(const QByteArray& Bytes, TCharsetDecoder Decoder);
// Decodes Bytes from the named character set; an empty name takes them as UTF-8.
QString CharsetToWide(const QByteArray& Bytes, const QString& CharsetName);
// The same for a text held as a string: its bytes are its UTF-8 form.
QString CharsetToWide(const QString& Text, const QString& CharsetName);
