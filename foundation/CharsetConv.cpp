#include "foundation/CharsetConv.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// The character sets that can be named; "windows-" with a number below 1250 names that code page.
// glibc has no CP853, so that name selects a decoder that cannot be opened and leaves texts as they are.
constexpr std::array<TCharsetDecoderDef, 62> Decoders{{
    {"utf-8", "UTF-8"},
    {"utf-16", "UTF-16"},
    {"utf-7", "UTF-7"},
    {"iso-8859-1", "ISO-8859-1"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-9", "ISO-8859-9"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"koi8-ru", "KOI8-RU"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"windows-850", "CP850"},
    {"windows-858", "CP858"},
    {"windows-874", "CP874"},
    {"windows-1161", "CP1161"},
    {"windows-1162", "CP1162"},
    {"windows-1129", "CP1129"},
    {"windows-1163", "CP1163"},
    {"windows-862", "CP862"},
    {"windows-866", "CP866"},
    {"iso-2022-jp", "ISO-2022-JP"},
    // ISO-2022-JP-2 reads every escape of ISO-2022-JP-1, which glibc has no module of its own for.
    {"iso-2022-jp1", "ISO-2022-JP-2"},
    {"iso-2022-jp2", "ISO-2022-JP-2"},
    {"cp949", "CP949"},
    {"johab", "JOHAB"},
    {"iso2022_kr", "ISO-2022-KR"},
    {"cp856", "CP856"},
    {"cp922", "CP922"},
    {"cp1046", "CP1046"},
    {"cp1124", "CP1124"},
    {"cp437", "CP437"},
    {"cp737", "CP737"},
    {"cp775", "CP775"},
    {"cp852", "CP852"},
    {"cp853", "CP853"},
    {"cp855", "CP855"},
    {"cp857", "CP857"},
    {"cp860", "CP860"},
    {"cp861", "CP861"},
    {"cp863", "CP863"},
    {"cp864", "CP864"},
    {"cp865", "CP865"},
    {"cp869", "CP869"},
    {"cp1125", "CP1125"},
}};

const iconv_t NoHandle = reinterpret_cast<iconv_t>(-1);

QString LowerAsciiLetters(QString Text) {
    for (QChar& c : Text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return Text;
}

char32_t ReadUtf32Le(const unsigned char* p) {
    return char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
}

// Appends a code point in UTF-16: characters above U+FFFF become a surrogate pair.
void AppendCodePoint(QString& Output, char32_t CodePoint) {
    if (CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)) return;
    const auto units = QChar::fromUcs4(CodePoint);
    Output.append(reinterpret_cast<const QChar*>(units.chars), units.size());
}

} // namespace

TDecodeState::TDecodeState(TCharsetDecoder Decoder)
    : FHandle(Decoder ? iconv_open("UTF-32LE", Decoder->IconvName) : NoHandle) {}

TDecodeState::~TDecodeState() {
    if (IsOpen()) iconv_close(static_cast<iconv_t>(FHandle));
}

bool TDecodeState::IsOpen() const {
    return static_cast<iconv_t>(FHandle) != NoHandle;
}

int TDecodeState::Decode(QString& Output, const char* Data, int Left) {
    for (;;) {
        unsigned char out[4];
        char* in = const_cast<char*>(Data);
        size_t inLeft = size_t(Left);
        char* outPos = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // With room for one character only, iconv stops after it (E2BIG) and tells how far it read.
        const size_t result = iconv(static_cast<iconv_t>(FHandle), &in, &inLeft, &outPos, &outLeft);
        const int consumed = int(size_t(Left) - inLeft);
        const bool produced = outLeft == 0;
        if (produced) AppendCodePoint(Output, ReadUtf32Le(out));
        if (consumed > 0) return consumed;
        // A decoder that held a character back may give it out before it reads on.
        if (!produced || (result != size_t(-1) || errno != E2BIG)) return 0;
    }
}

void TDecodeState::Flush(QString& Output) {
    unsigned char out[64];
    char* outPos = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(static_cast<iconv_t>(FHandle), nullptr, nullptr, &outPos, &outLeft);
    for (size_t i = 0; i + 4 <= sizeof out - outLeft; i += 4)
        AppendCodePoint(Output, ReadUtf32Le(out + i));
}

TCharsetDecoder GetCharsetDecoder(const QString& Name) {
    const QString key = LowerAsciiLetters(Name);
    for (const TCharsetDecoderDef& decoder : Decoders)
        if (key == QLatin1String(decoder.Name)) return &decoder;
    return nullptr;
}

QString DecodeWithDecoder(const QByteArray& Bytes, TCharsetDecoder Decoder) {
    if (!Decoder || Bytes.isEmpty()) return QString::fromUtf8(Bytes);
    TDecodeState state(Decoder);
    if (!state.IsOpen()) return QString::fromUtf8(Bytes);
    QString result;
    result.reserve(Bytes.size());
    const char* position = Bytes.constData();
    int left = int(Bytes.size());
    while (left > 0) {
        int consumed = state.Decode(result, position, left);
        if (consumed <= 0) consumed = 1; // undecodable: skip this byte
        position += consumed;
        left -= consumed;
    }
    state.Flush(result);
    return result;
}

QString CharsetToWide(const QByteArray& Bytes, const QString& CharsetName) {
    if (CharsetName.isEmpty()) return QString::fromUtf8(Bytes);
    return DecodeWithDecoder(Bytes, GetCharsetDecoder(CharsetName));
}

QString CharsetToWide(const QString& Text, const QString& CharsetName) {
    if (CharsetName.isEmpty()) return Text;
    return CharsetToWide(Text.toUtf8(), CharsetName);
}
