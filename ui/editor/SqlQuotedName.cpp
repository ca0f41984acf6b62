#include "ui/editor/SqlQuotedName.h"

#include "ui/editor/SQLLexer.h"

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

// Literals and comments left open may go on over the next lines; a name left open, or a "]" outside every
// name, belongs to a name opened before the text.
bool readsWhole(QStringView text) {
    for (qsizetype pos = 0; pos < text.size();) {
        if (text[pos] == u']') return false;
        const Piece piece = pieceAt(text, pos);
        if (piece.Kind == PieceKind::Name && !piece.Closed) return false;
        pos = piece.End;
    }
    return true;
}

} // namespace

SqlQuotedName quotedNameAt(QStringView text, qsizetype pos) {
    for (qsizetype at = 0; at < pos;) {
        const Piece piece = pieceAt(text, at);
        if (piece.Kind == PieceKind::Name && (!piece.Closed || piece.End > pos)) {
            const qsizetype lineEnd = SqlLineEnd(text, pos);
            const bool closedOnTheLine = piece.Closed && piece.End <= lineEnd;
            if (!closedOnTheLine || readsWhole(text.sliced(pos, lineEnd - pos))) return {at, -1};
            return {at, piece.End};
        }
        at = piece.End;
    }
    return {};
}
