#include "foundation/CharsetConv.h"

#include "foundation/TextKit.h"

#include <array>
#include <cerrno>

namespace {

// The character sets that can be named: by their iconv name, or by a Windows code page ("windows-" with a
// number below 1250 names that code page too). glibc has no CP853, so that name selects a decoder that
// cannot be opened and leaves texts as they are.
constexpr std::array<TCharsetDecoderDef, 62> Decoders{{
    {"utf-8", "UTF-8", 0},
    {"utf-16", "UTF-16", 0},
    {"utf-7", "UTF-7", 0},
    {"iso-8859-1", "ISO-8859-1", 0},
    {"iso-8859-2", "ISO-8859-2", 0},
    {"iso-8859-3", "ISO-8859-3", 0},
    {"iso-8859-4", "ISO-8859-4", 0},
    {"iso-8859-5", "ISO-8859-5", 0},
    {"iso-8859-6", "ISO-8859-6", 0},
    {"iso-8859-7", "ISO-8859-7", 0},
    {"iso-8859-8", "ISO-8859-8", 0},
    {"iso-8859-9", "ISO-8859-9", 0},
    {"iso-8859-10", "ISO-8859-10", 0},
    {"iso-8859-13", "ISO-8859-13", 0},
    {"iso-8859-14", "ISO-8859-14", 0},
    {"iso-8859-15", "ISO-8859-15", 0},
    {"iso-8859-16", "ISO-8859-16", 0},
    {"koi8-r", "KOI8-R", 0},
    {"koi8-u", "KOI8-U", 0},
    {"koi8-ru", "KOI8-RU", 0},
    {"windows-1250", nullptr, 1250},
    {"windows-1251", nullptr, 1251},
    {"windows-1252", nullptr, 1252},
    {"windows-1253", nullptr, 1253},
    {"windows-1254", nullptr, 1254},
    {"windows-1255", nullptr, 1255},
    {"windows-1256", nullptr, 1256},
    {"windows-1257", nullptr, 1257},
    {"windows-1258", nullptr, 1258},
    {"windows-850", nullptr, 850},
    {"windows-858", nullptr, 858},
    {"windows-874", nullptr, 874},
    {"windows-1161", nullptr, 1161},
    {"windows-1162", nullptr, 1162},
    {"windows-1129", nullptr, 1129},
    {"windows-1163", nullptr, 1163},
    {"windows-862", nullptr, 862},
    {"windows-866", nullptr, 866},
    {"iso-2022-jp", "ISO-2022-JP", 0},
    // ISO-2022-JP-2 reads every escape of ISO-2022-JP-1, which glibc has no module of its own for.
    {"iso-2022-jp1", "ISO-2022-JP-2", 0},
    {"iso-2022-jp2", "ISO-2022-JP-2", 0},
    {"cp949", nullptr, 949},
    {"johab", nullptr, 1361},
    {"iso2022_kr", "ISO-2022-KR", 0},
    {"cp856", nullptr, 856},
    {"cp922", nullptr, 922},
    {"cp1046", nullptr, 1046},
    {"cp1124", nullptr, 1124},
    {"cp437", nullptr, 437},
    {"cp737", nullptr, 737},
    {"cp775", nullptr, 775},
    {"cp852", nullptr, 852},
    {"cp853", nullptr, 853},
    {"cp855", nullptr, 855},
    {"cp857", nullptr, 857},
    {"cp860", nullptr, 860},
    {"cp861", nullptr, 861},
    {"cp863", nullptr, 863},
    {"cp864", nullptr, 864},
    {"cp865", nullptr, 865},
    {"cp869", nullptr, 869},
    {"cp1125", nullptr, 1125},
}};

// The iconv name of a decoder's character set.
QByteArray IconvNameOf(TCharsetDecoder Decoder) {
    return Decoder->IconvName ? QByteArray(Decoder->IconvName)
                              : TextKit::IconvCodePageName(Decoder->CodePage);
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
    : FIconv(Decoder ? std::make_unique<TextKit::Iconv>("UTF-32LE", IconvNameOf(Decoder).constData())
                     : nullptr) {}

TDecodeState::~TDecodeState() = default;

bool TDecodeState::IsOpen() const {
    return FIconv && FIconv->IsOpen();
}

int TDecodeState::Decode(QString& Output, const char* Data, int Left) {
    for (;;) {
        unsigned char out[4];
        char* in = const_cast<char*>(Data);
        size_t inLeft = size_t(Left);
        char* outPos = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // With room for one character only, iconv stops after it (E2BIG) and tells how far it read.
        const size_t result = FIconv->Convert(&in, &inLeft, &outPos, &outLeft);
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
    FIconv->Convert(nullptr, nullptr, &outPos, &outLeft);
    for (size_t i = 0; i + 4 <= sizeof out - outLeft; i += 4)
        AppendCodePoint(Output, ReadUtf32Le(out + i));
}

TCharsetDecoder GetCharsetDecoder(const QString& Name) {
    const QString key = TextKit::FoldAscii(Name);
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
