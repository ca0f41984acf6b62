#include "ui/editor/SqlQuotedName.h"

#include "ui/editor/SQLLexer.h"

#include <algorithm>

namespace {

enum class PieceKind { Other, Literal, Name, Comment };

// What SQLite reads at a position: a literal, a quoted name, a comment, or one character of anything else.
struct Piece {
    PieceKind Kind = PieceKind::Other;
    qsizetype End = 0; // one past it; the end of the text read when it is left open
    bool Closed = true;
};

bool isOpener(QChar c) {
    return c == u'[' || c == u'`' || c == u'"';
}

// The literal or name that opens at pos, up to its closing character: inside, a doubled quote stands for
// itself; a bracket is closed by the first "]".
Piece quotedPiece(QStringView text, qsizetype pos, PieceKind kind) {
    const char16_t closer = text[pos] == u'[' ? u']' : text[pos].unicode();
    const qsizetype n = text.size();
    for (qsizetype at = pos + 1; at < n; ++at) {
        if (text[at] != closer) continue;
        if (closer != u']' && at + 1 < n && text[at + 1] == closer)
            ++at;
        else
            return {kind, at + 1, true};
    }
    return {kind, n, false};
}

Piece pieceAt(QStringView text, qsizetype pos) {
    const QChar c = text[pos];
    const QChar next = pos + 1 < text.size() ? text[pos + 1] : QChar();
    if (c == u'-' && next == u'-') return {PieceKind::Comment, SqlLineEnd(text, pos), true};
    if (c == u'/' && next == u'*') {
        const qsizetype close = text.indexOf(u"*/", pos + 2);
        return {PieceKind::Comment, close < 0 ? text.size() : close + 2, close >= 0};
    }
    if (c == u'\'') return quotedPiece(text, pos, PieceKind::Literal);
    if (isOpener(c)) return quotedPiece(text, pos, PieceKind::Name);
    return {PieceKind::Other, pos + 1, true};
}

// Whether SQLite reads the text to its end without a fault of the quoting: no literal or name left open
// and no "]" outside every name. A comment left open ends with the text, as SQLite takes it.
bool readsWhole(QStringView text) {
    for (qsizetype pos = 0; pos < text.size();) {
        if (text[pos] == u']') return false;
        const Piece piece = pieceAt(text, pos);
        if (piece.Kind != PieceKind::Comment && !piece.Closed) return false;
        pos = piece.End;
    }
    return true;
}

// A character of a word as the editor takes words: an ASCII letter or digit, "_", or any other character.
bool isWordCharacter(QChar c) {
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_';
}

// The name that holds pos, opened at opener and read by SQLite as name; see quotedNameAt for when its
// closing character is taken as another name's.
SqlQuotedName nameHolding(QStringView text, qsizetype opener, const Piece& name, qsizetype pos) {
    if (!name.Closed) return {opener, -1};
    const QStringView restOfName = text.sliced(pos, name.End - 1 - pos);
    const bool closesTheWord = std::all_of(restOfName.begin(), restOfName.end(), isWordCharacter);
    const bool typedInFront =
        readsWhole(text.sliced(pos)) && !(closesTheWord && readsWhole(text.sliced(name.End)));
    return {opener, typedInFront ? -1 : name.End};
}

} // namespace

SqlQuotedName quotedNameAt(QStringView text, qsizetype pos) {
    for (qsizetype at = 0; at < pos;) {
        const Piece piece = pieceAt(text, at);
        if (piece.End > pos || !piece.Closed)
            return piece.Kind == PieceKind::Name ? nameHolding(text, at, piece, pos) : SqlQuotedName{};
        at = piece.End;
    }
    return {};
}

SqlQuotedName quotedNameOpeningAt(QStringView text, qsizetype pos) {
    qsizetype at = 0;
    while (at < pos)
        at = pieceAt(text, at).End;
    if (at != pos || pos >= text.size()) return {};
    const Piece piece = pieceAt(text, pos);
    if (piece.Kind != PieceKind::Name) return {};
    return {pos, piece.Closed ? piece.End : -1};
}
