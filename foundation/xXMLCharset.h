#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The table of 8-bit character sets (encoding name, font character set, code page) and the conversion of
// text in one of those code pages.
struct TCharsetRec {
    const char* Encoding;
    std::uint8_t Charset;
    std::uint32_t ACP;
};
extern const std::array<TCharsetRec, 14> CharsetTable;

// The code page of a font character set; 0 (the system code page) when the table lacks it.
std::uint32_t CharsetToCodePage(std::uint8_t Charset);
// The row of an encoding name (letters A to Z compared without regard to case); null when none.
const TCharsetRec* FindCharsetByEncoding(const QString& Encoding);
// Converts 8-bit text in the code page of Charset to a string; the system code page is UTF-8.
QString AnsiToWideCharset(const QByteArray& S, std::uint8_t Charset);
