#pragma once

// The one place for the small text rules the foundation uses everywhere: reading integers, folding letter
// case, trimming, splitting, byte-order marks and the iconv handle. Where two callers need different
// rules, the variants stand side by side here, each saying how it differs from the others.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace TextKit {

// --- Integers ------------------------------------------------------------------------------------------
// TryStrToInt is the program's integer reader for stored values; the other two whole-text readers take
// decimal digits only, and ReadEntityNumber reads a prefix for the XML entity decoder.

// The whole text is an integer: an optional sign, then decimal digits, or hexadecimal digits after "$",
// "x", "X", "0x" or "0X". A decimal number must fit 32 bits signed; hexadecimal up to FFFFFFFF is taken
// as the 32-bit pattern ("$FFFFFFFF" is -1). No white space anywhere.
bool TryStrToInt(QStringView text, int& value);
// The whole text is an optional sign and decimal digits that fit 32 bits signed (no hexadecimal, no
// white space).
bool TryStrToIntDecimal(QStringView text, int& value);
// As TryStrToIntDecimal, for 64 bits.
bool TryStrToInt64Decimal(QStringView text, std::int64_t& value);
// Reads a number that starts at position pos and ends at its first character that is no digit (pos then
// stands there): an optional sign, decimal digits, or hexadecimal after "x", "X", "$" or "0x"; no digits
// read as 0. The magnitude saturates at 0x7FFFFFFF instead of overflowing.
std::int64_t ReadEntityNumber(QStringView text, qsizetype& pos);

// --- Letter case ---------------------------------------------------------------------------------------
// Three rules: ASCII folding touches the letters A to Z only; full folding folds every letter as
// QString::compare with Qt::CaseInsensitive does (Unicode simple case folding, code point by code point).
// The hash keys of xHash have rules of their own (NormalizeKey there).

// c with A to Z made a to z; every other character unchanged.
inline QChar FoldAscii(QChar c) {
    return c >= u'A' && c <= u'Z' ? QChar(char16_t(c.unicode() + (u'a' - u'A'))) : c;
}
QString FoldAscii(QString text);
// Equal after ASCII folding.
bool SameAscii(QStringView a, QStringView b);
// Equal without regard to case (every letter folds).
inline bool SameText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
// The text with every letter folded, so that texts equal by SameText have equal folded forms.
QString FoldCase(const QString& text);

// --- Trimming and splitting ----------------------------------------------------------------------------

// Removes the characters with codes 0 to 32 at both ends.
QString TrimControls(const QString& text);

// Splits at every character of delimiters. SplitWords skips the empty parts; SplitFields keeps them (a
// text without delimiters is one field, an empty text one empty field).
QStringList SplitWords(QStringView text, QStringView delimiters);
QStringList SplitFields(QStringView text, QStringView delimiters);
// Lines as a text list takes them: a line ends at CR LF, CR or LF; a final line end adds no empty line.
QStringList SplitLines(QStringView text);
// Splits at every delimiter the way a delimited list of texts reads it: nothing is trimmed, empty parts
// count, a part that opens with a double quote runs to its closing quote (a doubled quote inside stands
// for one) and loses the quotes, and a delimiter at the very end adds an empty last part.
QStringList SplitDelimitedText(QStringView text, QChar delimiter);

// --- Byte-order marks ----------------------------------------------------------------------------------

// Text as UTF-8 without a byte-order mark: a UTF-8 mark is dropped, UTF-16 with a mark (either byte
// order) is converted. Bytes without a mark come back as they are. hadMark, when given, tells which.
QByteArray Utf8WithoutByteOrderMark(const QByteArray& bytes, bool* hadMark = nullptr);

// --- UTF-8 that keeps every byte ----------------------------------------------------------------------
// A settings file may hold bytes that are not UTF-8 (a path written in Latin-1 by hand). Such a byte reads
// as one character of its own, U+DC00 plus the byte (U+DC80 to U+DCFF), a low surrogate without a high
// one before it, which no UTF-8 text decodes to; written, that character becomes the byte again. So the
// file's bytes come back as they were read, and the text shows where the bytes are not UTF-8. The decoded
// text is canonical: no run of such characters stands for bytes that are well-formed UTF-8.

// The bytes as text; each byte that is not part of a well-formed UTF-8 sequence becomes its own character.
// A byte-order mark is a character like any other, at the start too.
QString DecodeKeepingBytes(QByteArrayView bytes);
// The text as UTF-8, with each kept byte (see above) written as that byte again.
QByteArray EncodeKeepingBytes(QStringView text);
// The character holds a byte that was not UTF-8: a low surrogate of U+DC80 to U+DCFF whose previous
// character (Previous; null at the start) is no high surrogate.
inline bool IsKeptByte(QChar c, QChar previous) {
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF && !previous.isHighSurrogate();
}
// The text with kept bytes, if any, whose bytes together are well-formed UTF-8 joined into the characters
// those bytes encode (as decoding the text's bytes again gives).
QString JoinKeptBytes(const QString& text);
// The text for a message: each kept byte shown as "\x" and two hexadecimal digits.
QString ShowKeptBytes(const QString& text);

// --- iconv ---------------------------------------------------------------------------------------------

// The iconv name of a Windows code page: "CP" and the number, except the few iconv knows by another
// name. Code page 0, the system code page, is UTF-8 here.
QByteArray IconvCodePageName(std::uint32_t codePage);

// One iconv conversion, closed with its owner.
class Iconv {
public:
    Iconv(const char* to, const char* from);
    ~Iconv();
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // False when iconv cannot convert between the two sets.
    bool IsOpen() const;
    // iconv(3) on this conversion; null input resets the shift state (and flushes into the output).
    std::size_t Convert(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft);

private:
    void* FHandle; // iconv_t
};

} // namespace TextKit
