#pragma once

#include <array>
#include <optional>
#include <string_view>

class QAbstractItemView;

// A model whose cells show their text on one line in the view's own font, with no font, icon, check box or
// size of a cell's own, so that a cell is as wide as its text: a column of it can be fitted from estimates
// of its texts' widths.
class PlainTextCells {
public:
    using TextBuffer = std::array<char, 64>;
    // The text a cell shows, a byte a character, where the model has it at little cost: where it lies, or
    // written into Buffer. It need only be right when every byte is printable ASCII (' ' to '~'); for any
    // other, and where nothing is given, the fit reads the cell's display text.
    virtual std::optional<std::string_view> ShownBytes(int Row, int Column, TextBuffer& Buffer) const;

protected:
    ~PlainTextCells() = default;
};

// The width that the view's delegate asks for the widest cell of a column over every row: what measuring
// each cell gives, for the cost of estimating each text and measuring only the texts that may be the
// widest. The view's model is PlainTextCells.
int WidestCellWidth(const QAbstractItemView& View, int Column);
