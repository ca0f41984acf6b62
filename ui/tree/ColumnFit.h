#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string_view>

class QAbstractItemView;

// A model whose cells show their text on one line in the view's own font, with no font, icon, check box or
// size of a cell's own, so that a cell is as wide as its text: a column of it can be fitted from the widths
// of its texts, most of them summed rather than laid out.
class PlainTextCells {
public:
    using TextBuffer = std::array<char, 64>;
    // The text a cell shows as ShownText shows it, in UTF-8 and before its cut, where the model has it at
    // little cost: where it lies, or written into Buffer. It need only be right where it is well formed and
    // holds no control character and no line or paragraph separator; for any other, and where nothing is
    // given, the fit reads the cell's display text. It is called from several threads at once, while the
    // model is not changed: it reads the model and writes Buffer alone.
    virtual std::optional<std::string_view> ShownBytes(int Row, int Column, TextBuffer& Buffer) const;

protected:
    ~PlainTextCells() = default;
};

// The time a column's fit may spend measuring texts that no sum gives (shaped scripts, marks, emoji, mixed
// directions, characters of fallback fonts that do more than place their glyphs): the column's share of what
// a fit of a whole grid of that many rows and columns may add to reading it.
std::chrono::nanoseconds MeasuringTime(int Rows, int Columns);

// The width that the view's delegate asks for the widest cell of a column over every row: what measuring
// each cell gives. A text the font lays out glyph by glyph is summed, exactly; the others are laid out, each
// distinct text once, the likely widest first, for as long as MeasuringTime allows (a column of more of them
// than that may be fitted to the widest of those measured). The view's model is PlainTextCells.
int WidestCellWidth(const QAbstractItemView& View, int Column);
int WidestCellWidth(const QAbstractItemView& View, int Column, std::chrono::nanoseconds Measuring);
