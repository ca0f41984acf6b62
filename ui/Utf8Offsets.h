#pragma once

#include <QStringView>

// QScintilla counts positions in bytes of UTF-8, QString in UTF-16 units. Every conversion between the two
// goes through here. The texts come from the editor, so they hold no lone surrogates.

// The UTF-8 bytes that one UTF-16 unit stands for; each half of a surrogate pair counts 2 of its 4.
inline int Utf8Width(char16_t Unit) {
    if (Unit < 0x80) return 1;
    if (Unit < 0x800) return 2;
    if (Unit >= 0xD800 && Unit < 0xE000) return 2;
    return 3;
}

// Walks a text once to turn UTF-16 positions into UTF-8 ones; positions are asked in rising order.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(QStringView Text) : FText(Text) {}
    qsizetype BytesAt(qsizetype Index) {
        for (; FIndex < Index; ++FIndex)
            FBytes += Utf8Width(FText[FIndex].unicode());
        return FBytes;
    }

private:
    QStringView FText;
    qsizetype FIndex = 0;
    qsizetype FBytes = 0;
};
