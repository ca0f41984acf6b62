// The table of 8-bit character sets (encoding name, font character set, code page) and the conversion
// of text in one of those code pages, done with iconv.

#include "foundation/xXMLCharset.h"

#include "foundation/TextKit.h"
#include "foundation/xFileUtil.h"

#include <cerrno>
#include <cstring>

const std::array<TCharsetRec, 14> CharsetTable = {{
    {"windows-1251", 204, 1251},
    {"windows-1252", 0, 1252},
    {"windows-1250", 238, 1250},
    {"windows-1253", 161, 1253},
    {"windows-1254", 162, 1254},
    {"windows-1255", 177, 1255},
    {"windows-1256", 178, 1256},
    {"windows-1257", 186, 1257},
    {"windows-1361", 130, 1361},
    {"windows-874", 222, 874},
    {"windows-932", 128, 932},
    {"windows-936", 134, 936},
    {"windows-949", 129, 949},
    {"windows-950", 136, 950},
}};

std::uint32_t CharsetToCodePage(std::uint8_t Charset) {
    for (const TCharsetRec& rec : CharsetTable)
        if (rec.Charset == Charset) return rec.ACP;
    return 0;
}

const TCharsetRec* FindCharsetByEncoding(const QString& Encoding) {
    for (const TCharsetRec& rec : CharsetTable)
        if (SameTextAnsi(QString::fromLatin1(rec.Encoding), Encoding)) return &rec;
    return nullptr;
}

QString AnsiToWideCharset(const QByteArray& S, std::uint8_t Charset) {
    if (S.isEmpty()) return QString();
    const std::uint32_t codePage = CharsetToCodePage(Charset);
    const QByteArray name = TextKit::IconvCodePageName(codePage);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    TextKit::Iconv cd("UTF-16LE", name.constData());
#else
    TextKit::Iconv cd("UTF-16BE", name.constData());
#endif
    if (!cd.IsOpen()) return QString::fromUtf8(S);

    // Each input byte gives at most one UTF-16 unit.
    QString out(S.size(), Qt::Uninitialized);
    char* outStart = reinterpret_cast<char*>(out.data());
    char* outPtr = outStart;
    std::size_t outLeft = static_cast<std::size_t>(out.size()) * sizeof(char16_t);
    auto append = [&](char16_t unit) {
        std::memcpy(outPtr, &unit, sizeof unit);
        outPtr += sizeof unit;
        outLeft -= sizeof unit;
    };

    if ((codePage >= 1250 && codePage <= 1257) || codePage == 874) {
        // A single-byte code page maps every byte on its own, as Windows does. Converted one byte at a
        // time, glibc cannot hold a Hebrew letter back to join it with a following point (CP1255), and the
        // flush after each byte hands out what it holds. Unassigned bytes keep their own code.
        for (char byte : S) {
            char* inPtr = &byte;
            std::size_t inLeft = 1;
            const char* before = outPtr;
            cd.Convert(&inPtr, &inLeft, &outPtr, &outLeft);
            cd.Convert(nullptr, nullptr, &outPtr, &outLeft);
            if (outPtr == before && outLeft >= sizeof(char16_t)) append(static_cast<unsigned char>(byte));
        }
    } else {
        // A sequence that cannot be converted gives one replacement character for its first byte, and the
        // conversion goes on after that byte.
        char* inPtr = const_cast<char*>(S.constData());
        std::size_t inLeft = static_cast<std::size_t>(S.size());
        while (inLeft > 0) {
            if (cd.Convert(&inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG || outLeft < sizeof(char16_t)) break;
            append(0xFFFD);
            ++inPtr;
            --inLeft;
            cd.Convert(nullptr, nullptr, nullptr, nullptr);
        }
    }
    out.resize((outPtr - outStart) / static_cast<qsizetype>(sizeof(char16_t)));
    return out;
}
