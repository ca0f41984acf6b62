/*
 * Implements the shared text helpers: integer readers built from small sign, base and digit
 * scanners, ASCII and full case folding, trimming and splitting, byte-order-mark handling, a UTF-8
 * codec that keeps stray bytes, and an owning iconv handle. The integer readers collect an
 * unsigned magnitude and apply the sign only at the end, so the most negative value of each width
 * can be read. DecodeKeepingBytes turns each byte outside a well-formed sequence into a
 * U+DC80..U+DCFF character. EncodeKeepingBytes, JoinKeptBytes and ShowKeptBytes find those
 * characters with IsKeptByte and split the text around them. The functions share no state; only
 * Iconv owns a resource, which its destructor closes.
 */
#include "foundation/TextKit.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <iconv.h>
#include <limits>

namespace TextKit {

namespace {

// Gives -1 for any character that is no digit of the base; only bases 10 and 16 occur, so letters
// count only in base 16. Example: u'b' gives 11 in base 16 and -1 in base 10.
int DigitValue(char16_t c, int base) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// An optional sign at pos; true for "-".
bool ReadSign(QStringView text, qsizetype& pos) {
    // pos moves past the sign only when there is one; "+" returns false, just as no sign does.
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) return text[pos++] == u'-';
    return false;
}

// 16 after a hexadecimal prefix at pos ("$", "x", "X", "0x", "0X"; pos then stands behind it), else 10.
int ReadBase(QStringView text, qsizetype& pos) {
    // The one-character prefixes are tested first; "0x" needs two characters, hence the pos + 1
    // bound below.
    if (pos < text.size() && (text[pos] == u'$' || text[pos] == u'x' || text[pos] == u'X')) {
        ++pos;
        return 16;
    }
    // Example: in "-0x1F", after the sign pos is 1; this test sees '0' and 'x' and leaves pos at
    // 3, before "1F".
    if (pos + 1 < text.size() && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X')) {
        pos += 2;
        return 16;
    }
    return 10;
}

// A whole text of an optional sign and decimal digits whose magnitude is at most limit.
bool ReadDecimal(QStringView text, std::uint64_t limit, bool& negative, std::uint64_t& magnitude) {
    qsizetype pos = 0;
    negative = ReadSign(text, pos);
    // An empty text or a bare sign is no number.
    if (pos >= text.size()) return false;
    magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos].unicode(), 10);
        // The test runs before the multiplication, so the magnitude never passes limit. The digit
        // is tested first, so a non-digit never enters the unsigned subtraction. Example with
        // limit 2147483648: magnitude 214748364 takes digit 8, since (2147483648 - 8) / 10 =
        // 214748364, but not digit 9.
        if (digit < 0 || magnitude > (limit - std::uint64_t(digit)) / 10) return false;
        magnitude = magnitude * 10 + std::uint64_t(digit);
    }
    return true;
}

} // namespace

bool TryStrToInt(QStringView text, int& value) {
    qsizetype pos = 0;
    const bool negative = ReadSign(text, pos);
    const int base = ReadBase(text, pos);
    // A sign or prefix with nothing after it fails, so "-", "$" and "0x" are not numbers.
    if (pos >= text.size()) return false;
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos].unicode(), base);
        if (digit < 0) return false;
        magnitude = magnitude * std::uint64_t(base) + std::uint64_t(digit);
        // Capping at 32 bits after every digit keeps the next magnitude * 16 + 15 far inside 64
        // bits. A decimal value this large is already out of range anyway.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    // Hexadecimal is a bit pattern: the sign negates in 32-bit unsigned arithmetic. Example:
    // "$FFFFFFFF" and "-$1" both give bits 0xFFFFFFFF, which is -1.
    if (base == 16) {
        std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        value = static_cast<int>(bits);
        return true;
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // The range is checked with the sign applied, so "-2147483648" is accepted and "2147483648" is
    // not.
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool TryStrToIntDecimal(QStringView text, int& value) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    // The limit is one past INT_MAX so that the magnitude of INT_MIN can be read; the positive
    // side is narrowed again on the next line.
    if (!ReadDecimal(text, std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 1, negative, magnitude))
        return false;
    if (!negative && magnitude > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
    // The negation happens in 64 bits, where 2147483648 fits, and only then is the result
    // narrowed.
    value = static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude) : std::int64_t(magnitude));
    return true;
}

bool TryStrToInt64Decimal(QStringView text, std::int64_t& value) {
    // 2^63 is the magnitude of INT64_MIN, one more than INT64_MAX can hold.
    constexpr std::uint64_t maxMagnitude = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ReadDecimal(text, maxMagnitude, negative, magnitude)) return false;
    if (!negative && magnitude == maxMagnitude) return false;
    // Unsigned negation wraps 2^63 to the bit pattern of INT64_MIN, which a signed negation of the
    // magnitude could not produce without overflow.
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::int64_t ReadEntityNumber(QStringView text, qsizetype& pos) {
    const bool negative = ReadSign(text, pos);
    const int base = ReadBase(text, pos);
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos].unicode(), base);
        if (digit < 0) break;
        // The clamp after each digit keeps value * 16 + 15 inside 64 bits, and the remaining
        // digits are still consumed. Example: "99999999999" gives 2147483647, with pos behind the
        // last 9.
        value = std::min<std::int64_t>(value * base + digit, 0x7FFFFFFF);
    }
    return negative ? -value : value;
}

QString FoldAscii(QString text) {
    // The text arrives by value, so the copy is folded in place and returned.
    for (QChar& c : text)
        c = FoldAscii(c);
    return text;
}

bool SameAscii(QStringView a, QStringView b) {
    // ASCII folding maps one character to one character, so texts of different lengths never
    // match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

QString FoldCase(const QString& text) {
    // Code point by code point, as QString::compare folds, so a letter outside the first plane folds too.
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A high surrogate followed by a low one is joined into one code point before folding.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        const char32_t f = QChar::toCaseFolded(c);
        // A folded code point above U+FFFF is written back as a surrogate pair.
        if (QChar::requiresSurrogates(f)) {
            folded += QChar(QChar::highSurrogate(f));
            folded += QChar(QChar::lowSurrogate(f));
        } else {
            folded += QChar(char16_t(f));
        }
    }
    return folded;
}

QString TrimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    // Codes 0 to 32 cover the control characters and the space. Example: " \tab\r\n" trims to
    // "ab".
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    // The input comes back as it is when neither end needs trimming.
    if (begin == 0 && end == text.size()) return text;
    return text.mid(begin, end - begin);
}

namespace {

QStringList Split(QStringView text, QStringView delimiters, bool keepEmpty) {
    QStringList parts;
    qsizetype start = 0;
    // The loop runs one past the end, and i == size acts as a final delimiter that emits the last
    // part. Example: ",a,,b" gives "", "a", "", "b" when empty parts are kept, and "a", "b" when
    // they are not. An empty text gives one empty part, or none.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !delimiters.contains(text[i])) continue;
        if (keepEmpty || i > start) parts.append(text.mid(start, i - start).toString());
        start = i + 1;
    }
    return parts;
}

} // namespace

QStringList SplitWords(QStringView text, QStringView delimiters) {
    return Split(text, delimiters, false);
}

QStringList SplitFields(QStringView text, QStringView delimiters) {
    return Split(text, delimiters, true);
}

QStringList SplitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start).toString());
        // CR LF is one line end: i skips the LF so it does not end an empty line of its own.
        // Example: "a\r\nb\n" gives "a" and "b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Only text behind the last line end forms a further line, so an empty text gives no lines.
    if (start < text.size()) lines.append(text.mid(start).toString());
    return lines;
}

QStringList SplitDelimitedText(QStringView text, QChar delimiter) {
    const QChar quote = u'"';
    QStringList parts;
    qsizetype p = 0;
    const qsizetype n = text.size();
    // An empty text gives no parts at all, unlike SplitFields.
    while (p < n) {
        QString part;
        // Inside quotes, a doubled quote adds one quote and a lone quote ends the part; a missing
        // closing quote runs the part to the end of the text. Example: "\"x\"\"y\",z" gives x"y
        // and z. Characters behind the closing quote that are no delimiter start the next part.
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        part += quote;
                        p += 2;
                        continue;
                    }
                    ++p; // the closing quote
                    break;
                }
                part += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p] != delimiter)
                ++p;
            part = text.mid(start, p - start).toString();
        }
        parts << part;
        if (p < n && text[p] == delimiter) {
            ++p;
            // A delimiter as the very last character adds the empty last part, since the loop ends
            // right after it. Example: "a," gives "a" and "".
            if (p == n) parts << QString();
        }
    }
    return parts;
}

QByteArray Utf8WithoutByteOrderMark(const QByteArray& bytes, bool* hadMark) {
    const auto starts = [&bytes](const char* mark, qsizetype size) {
        return bytes.size() >= size && bytes.startsWith(QByteArrayView(mark, size));
    };
    QStringDecoder::Encoding encoding;
    // The UTF-8 mark is checked first and is only cut off; the bytes behind it are returned as
    // they are.
    if (starts("\xEF\xBB\xBF", 3)) {
        if (hadMark) *hadMark = true;
        return bytes.mid(3);
    }
    if (starts("\xFF\xFE", 2))
        encoding = QStringDecoder::Utf16LE;
    else if (starts("\xFE\xFF", 2))
        encoding = QStringDecoder::Utf16BE;
    else {
        if (hadMark) *hadMark = false;
        return bytes;
    }
    if (hadMark) *hadMark = true;
    // The two mark bytes are sliced off before decoding, so the UTF-8 result carries no mark.
    QStringDecoder decode(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(bytes).sliced(2));
    return text.toUtf8();
}

namespace {

// The length of the well-formed UTF-8 sequence that starts a non-ASCII byte at p (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past U+10FFFF); 0 when there is
// none. n is the number of bytes from p on.
int SequenceLength(const uchar* p, qsizetype n) {
    // k must lie inside the n remaining bytes. The narrower first-continuation ranges after E0,
    // ED, F0 and F4 are what shut out overlong forms, surrogates and values past U+10FFFF.
    // Example: E0 80 80 gives 0, because after E0 the next byte must be at least A0.
    const auto follows = [&](qsizetype k, uchar low = 0x80, uchar high = 0xBF) {
        return k < n && p[k] >= low && p[k] <= high;
    };
    const uchar b = p[0];
    if (b >= 0xC2 && b <= 0xDF) return follows(1) ? 2 : 0;
    if (b == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
    if (b == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
    if (b >= 0xE1 && b <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
    if (b == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
    if (b >= 0xF1 && b <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
    if (b == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
    // C0, C1, F5 to FF and a lone continuation byte 80 to BF never start a sequence.
    return 0;
}

// Adding a byte of 80 to FF gives U+DC80 to U+DCFF; bytes below 80 are never kept, since the
// decoder copies them as ASCII.
constexpr char16_t KeptByteBase = 0xDC00;

// The position of the next kept byte at or after From; the text's size when there is none.
qsizetype NextKeptByte(QStringView text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (IsKeptByte(text[i], i > 0 ? text[i - 1] : QChar())) return i;
    return text.size();
}

// Hands the text to Run, stretch by stretch, and each kept byte between them to Byte, in order.
template <typename RunOf, typename ByteOf>
void SplitAtKeptBytes(QStringView text, RunOf&& Run, ByteOf&& Byte) {
    qsizetype run = 0; // the start of the characters not handed on yet
    // The search resumes just after the last kept byte; two kept bytes in a row hand Run an empty
    // stretch between them. Example: "a", U+DCE9, "b" gives Run("a"), Byte(0xE9), Run("b").
    for (qsizetype kept = NextKeptByte(text, 0); kept < text.size(); kept = NextKeptByte(text, run)) {
        Run(text.sliced(run, kept - run));
        Byte(uchar(text[kept].unicode() - KeptByteBase));
        run = kept + 1;
    }
    Run(text.sliced(run));
}

} // namespace

QString DecodeKeepingBytes(QByteArrayView bytes) {
    // Byte-order marks are characters here, at the start as anywhere else.
    if (QUtf8StringView(bytes).isValidUtf8()) {
        QStringDecoder decode(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decode(bytes);
    }
    QString text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        // ASCII is copied without SequenceLength, which expects a lead byte of 80 or above.
        if (b < 0x80) {
            text += QChar(b);
            ++i;
            continue;
        }
        const int length = SequenceLength(p + i, n - i);
        if (length == 0) {
            // Only the first byte of a broken sequence is kept as a character; decoding resumes at
            // the very next byte. Example: C3 28 gives U+DCC3 and then "(".
            text += QChar(char16_t(KeptByteBase + b));
            ++i;
            continue;
        }
        // The lead byte keeps its low 7 - length bits, and each continuation adds 6 more. Example:
        // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (p[i + k] & 0x3F);
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        i += length;
    }
    return text;
}

QByteArray EncodeKeepingBytes(QStringView text) {
    // Without kept bytes, the plain conversion to UTF-8 is enough.
    if (NextKeptByte(text, 0) == text.size()) return text.toUtf8();
    QByteArray bytes;
    SplitAtKeptBytes(
        text, [&](QStringView run) { bytes += run.toUtf8(); }, [&](uchar byte) { bytes += char(byte); });
    return bytes;
}

QString JoinKeptBytes(const QString& text) {
    // The round trip through bytes turns the kept characters back into bytes, and decoding those
    // bytes again joins any that now form well-formed sequences. Example: U+DCC3 followed by
    // U+DCA9 becomes U+00E9.
    return NextKeptByte(text, 0) == text.size() ? text : DecodeKeepingBytes(EncodeKeepingBytes(text));
}

QString ShowKeptBytes(const QString& text) {
    if (NextKeptByte(text, 0) == text.size()) return text;
    QString shown;
    SplitAtKeptBytes(
        text, [&](QStringView run) { shown += run; },
        [&](uchar byte) { shown += QLatin1String("\\x") + QString::number(byte, 16).toUpper(); });
    return shown;
}

QByteArray IconvCodePageName(std::uint32_t codePage) {
    switch (codePage) {
    case 0:
        return "UTF-8";
    case 936:
        return "GBK";
    case 950:
        return "BIG5";
    case 1361:
        return "JOHAB";
    default:
        // Example: 1252 gives "CP1252".
        return "CP" + QByteArray::number(codePage);
    }
}

namespace {
// iconv_open reports failure as (iconv_t)-1 rather than as null, so both IsOpen and the destructor
// compare against this value.
const iconv_t NoHandle = reinterpret_cast<iconv_t>(-1);
}

// FHandle keeps iconv_open's result even when the open fails; IsOpen tells which case it is.
Iconv::Iconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}

Iconv::~Iconv() {
    // Only a handle that was opened is closed.
    if (IsOpen()) iconv_close(static_cast<iconv_t>(FHandle));
}

bool Iconv::IsOpen() const {
    return static_cast<iconv_t>(FHandle) != NoHandle;
}

std::size_t Iconv::Convert(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    // Returns iconv's result unchanged: the number of irreversible conversions, or (size_t)-1 with
    // errno set. The four pointers advance past what was converted.
    return iconv(static_cast<iconv_t>(FHandle), in, inLeft, out, outLeft);
}

} // namespace TextKit
