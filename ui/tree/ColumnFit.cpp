#include "ui/tree/ColumnFit.h"

#include "ui/tree/TextWidths.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// What a fit of a whole grid may add to reading it: a part for the grid, a part for each cell.
constexpr std::chrono::milliseconds GridMeasuringTime{250};
constexpr std::chrono::nanoseconds CellMeasuringTime{150};
// The characters and pairs of a font a text may teach the fit, each laid out once; a text of more new ones
// is measured whole, for less.
constexpr int LearnablePerText = 2;

// A text to measure: its row, and how wide it may be, to measure the likely widest first.
struct Unsummed {
    float Rough;
    int Row;
    bool operator<(const Unsummed& other) const { return Rough < other.Rough; }
};

} // namespace

std::optional<std::string_view> PlainTextCells::ShownBytes(int, int, TextBuffer&) const {
    return std::nullopt;
}

std::chrono::nanoseconds MeasuringTime(int Rows, int Columns) {
    return GridMeasuringTime / std::max(Columns, 1) + CellMeasuringTime * std::max(Rows, 0);
}

int WidestCellWidth(const QAbstractItemView& View, int Column) {
    const QAbstractItemModel* model = View.model();
    return WidestCellWidth(View, Column,
                           MeasuringTime(model ? model->rowCount() : 0, model ? model->columnCount() : 0));
}

int WidestCellWidth(const QAbstractItemView& View, int Column, std::chrono::nanoseconds Measuring) {
    const QAbstractItemModel* model = View.model();
    const auto* cells = dynamic_cast<const PlainTextCells*>(model);
    const int rows = model ? model->rowCount() : 0;
    if (!cells || rows == 0) return 0;
    const std::shared_ptr<TextWidths> widths = TextWidths::For(View.font());
    const auto shown = [&](int row) { return model->index(row, Column).data(Qt::DisplayRole).toString(); };

    TextWidths::Width widest = -1;
    int widestRow = 0;
    const auto consider = [&](int row, TextWidths::Width width) {
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    };
    // The width of a text where a sum gives it; how wide it may be where not.
    TextWidths::Characters characters;
    const auto sum = [&](int row, int& learnable, float& rough) -> std::optional<TextWidths::Width> {
        PlainTextCells::TextBuffer buffer;
        std::optional<int> length;
        if (const auto bytes = cells->ShownBytes(row, Column, buffer))
            length = TextWidths::Decode(*bytes, characters);
        if (!length) {
            const QString text = shown(row);
            length = TextWidths::Decode(text, characters);
            if (!length) {
                rough = float(text.size() * widths->WidestAdvance());
                return std::nullopt;
            }
        }
        rough = float(*length * widths->WidestAdvance());
        return widths->Exact(characters.data(), *length, learnable);
    };

    // Texts whose characters were new when they came may be summed once later ones have taught the fit more.
    std::vector<Unsummed> unsummed;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Unsummed> left;
        const auto each = [&](int row) {
            int learnable = LearnablePerText;
            float rough = 0;
            if (const auto width = sum(row, learnable, rough))
                consider(row, *width);
            else
                left.push_back({rough, row});
        };
        if (pass == 0)
            for (int row = 0; row < rows; ++row)
                each(row);
        else
            for (const Unsummed& text : unsummed)
                each(text.Row);
        unsummed = std::move(left);
    }

    // The others, each distinct text laid out once, the likely widest first.
    std::make_heap(unsummed.begin(), unsummed.end());
    QSet<QString> measured;
    QElapsedTimer timer;
    timer.start();
    while (!unsummed.empty() && std::chrono::nanoseconds(timer.nsecsElapsed()) < Measuring) {
        std::pop_heap(unsummed.begin(), unsummed.end());
        const int row = unsummed.back().Row;
        unsummed.pop_back();
        const QString text = shown(row);
        if (measured.contains(text)) continue;
        measured.insert(text);
        consider(row, std::llround(widths->Laid(text) * 64));
    }
    return View.sizeHintForIndex(model->index(widestRow, Column)).width();
}
