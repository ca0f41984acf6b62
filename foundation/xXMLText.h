#pragma once

// Text helpers shared by the units of the XML document.

#include <QString>
#include <QStringList>

namespace xmltext {

// Equal without regard to case (every letter folds).
inline bool SameText(const QString& A, const QString& B) {
    return QString::compare(A, B, Qt::CaseInsensitive) == 0;
}

// Removes the characters with codes 0 to 32 at both ends.
QString TrimControls(const QString& S);

// Splits at every character of Delimiters, skipping empty parts.
QStringList SplitWords(const QString& S, const QString& Delimiters);

// An integer in decimal, or hexadecimal after "$", "x", "X", "0x" or "0X", with an optional sign; the
// whole text must be the number and it must fit 32 bits (hexadecimal up to FFFFFFFF wraps).
bool TryStrToInt(const QString& S, int& Value);

} // namespace xmltext
