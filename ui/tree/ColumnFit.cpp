#include "ui/tree/ColumnFit.h"

#include "ui/tree/TextWidths.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What a fit of a whole grid may add to reading it: a part for the grid, a part for each cell.
constexpr std::chrono::milliseconds GridFitTime{200};
constexpr std::chrono::nanoseconds CellFitTime{100};
// The texts no sum gives that a column measures however long its sums took: its likely widest.
constexpr int AlwaysMeasured = 16;
// The characters and pairs of a font a text may teach the fit, each laid out once; a text of more new ones
// is measured whole, for less.
constexpr int LearnablePerText = 2;

// Rows summed first, learning what their characters need, before the rest are summed on several threads from
// what those taught; the least rows a thread sums, and the most threads.
constexpr int LearningRows = 2048;
constexpr int RowsPerThread = 16384;
constexpr unsigned MostThreads = 8;

// A text to measure: its row, and how wide it may be, to measure the likely widest first.
struct Unsummed {
    float Rough;
    int Row;
    bool operator<(const Unsummed& other) const { return Rough < other.Rough; }
};

// What the sums of a column's texts found: the widest text summed, the texts the fonts may do more with,
// which are measured, and those that need characters or pairs not learnt yet, which are summed again,
// learning.
struct ColumnSums {
    TextWidths::Width Widest = -1;
    int WidestRow = 0;
    std::vector<Unsummed> Shaped, Unlearnt;

    void Consider(int row, TextWidths::Width width) {
        if (width > Widest) {
            Widest = width;
            WidestRow = row;
        }
    }
    void Add(const TextWidths::Sum& sum, int row, float rough) {
        if (sum) return Consider(row, sum.Value);
        (sum.Outcome == TextWidths::Sum::Unlearnt ? Unlearnt : Shaped).push_back({rough, row});
    }
    void Add(ColumnSums&& other) {
        Consider(other.WidestRow, other.Widest);
        Shaped.insert(Shaped.end(), other.Shaped.begin(), other.Shaped.end());
        Unlearnt.insert(Unlearnt.end(), other.Unlearnt.begin(), other.Unlearnt.end());
    }
};

// The characters a cell shows, from the bytes the model gives; nothing where it gives none, or they are not
// what the cell shows.
std::optional<int> ShownCharacters(const PlainTextCells& cells, int row, int column,
                                   TextWidths::Characters& characters) {
    PlainTextCells::TextBuffer buffer;
    const auto bytes = cells.ShownBytes(row, column, buffer);
    return bytes ? TextWidths::Decode(*bytes, characters) : std::nullopt;
}

// How wide a text of that many characters may be, to measure the likely widest first.
float Rough(const TextWidths& widths, qsizetype characters) {
    return float(qreal(characters) * widths.WidestAdvance());
}

// Sums the texts of rows first to last from what the estimator knows, on as many threads as the rows and the
// machine allow: the cells' bytes are read at once, and nothing is learnt. A row whose bytes the model does
// not give (or that a cell shows otherwise) is left to sum again.
void SumKnown(const PlainTextCells& cells, int column, const TextWidths& widths, int first, int last,
              ColumnSums& sums) {
    const int threads = std::clamp((last - first) / RowsPerThread, 1,
                                   int(std::clamp(std::thread::hardware_concurrency(), 1u, MostThreads)));
    std::vector<ColumnSums> parts(static_cast<std::size_t>(threads));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    const auto sumPart = [&](int part) {
        try {
            ColumnSums& mine = parts[std::size_t(part)];
            TextWidths::Characters characters;
            const int end = first + int(qint64(last - first) * (part + 1) / threads);
            for (int row = first + int(qint64(last - first) * part / threads); row < end; ++row) {
                if (const std::optional<int> length = ShownCharacters(cells, row, column, characters))
                    mine.Add(widths.Known(characters.data(), *length), row, Rough(widths, *length));
                else
                    mine.Unlearnt.push_back({0, row});
            }
        } catch (...) {
            failures[std::size_t(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < threads; ++part)
        workers.emplace_back(sumPart, part);
    sumPart(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    for (ColumnSums& part : parts)
        sums.Add(std::move(part));
}

} // namespace

std::optional<std::string_view> PlainTextCells::ShownBytes(int, int, TextBuffer&) const {
    return std::nullopt;
}

std::chrono::nanoseconds FitTime(int Rows, int Columns) {
    return GridFitTime / std::max(Columns, 1) + CellFitTime * std::max(Rows, 0);
}

int WidestCellWidth(const QAbstractItemView& View, int Column) {
    const QAbstractItemModel* model = View.model();
    return WidestCellWidth(View, Column,
                           FitTime(model ? model->rowCount() : 0, model ? model->columnCount() : 0));
}

int WidestCellWidth(const QAbstractItemView& View, int Column, std::chrono::nanoseconds Time) {
    QElapsedTimer timer;
    timer.start();
    const QAbstractItemModel* model = View.model();
    const auto* cells = dynamic_cast<const PlainTextCells*>(model);
    const int rows = model ? model->rowCount() : 0;
    if (!cells || rows == 0) return 0;
    const std::shared_ptr<TextWidths> widths = TextWidths::For(View.font());
    const auto shown = [&](int row) { return model->index(row, Column).data(Qt::DisplayRole).toString(); };

    // The sum of a row's text, learning what it needs, as far as one text may teach.
    ColumnSums sums;
    TextWidths::Characters characters;
    const auto learn = [&](int row) {
        std::optional<int> length = ShownCharacters(*cells, row, Column, characters);
        if (!length) {
            const QString text = shown(row);
            length = TextWidths::Decode(text, characters);
            if (!length) return sums.Shaped.push_back({Rough(*widths, text.size()), row});
        }
        int learnable = LearnablePerText;
        sums.Add(widths->Summed(characters.data(), *length, learnable), row, Rough(*widths, *length));
    };
    // The first rows teach the estimator what most of the others need; those others are summed from it, on
    // several threads where they are many; what they needed besides is learnt last, twice over, as a text may
    // need what a later one teaches.
    const int learning = rows < 2 * RowsPerThread ? rows : LearningRows;
    for (int row = 0; row < learning; ++row)
        learn(row);
    if (learning < rows) SumKnown(*cells, Column, *widths, learning, rows, sums);
    for (int pass = 0; pass < 2; ++pass)
        for (const Unsummed& text : std::exchange(sums.Unlearnt, {}))
            learn(text.Row);
    std::vector<Unsummed>& unsummed = sums.Shaped;
    unsummed.insert(unsummed.end(), sums.Unlearnt.begin(), sums.Unlearnt.end());

    // The others, each distinct text laid out once, the likely widest first.
    std::make_heap(unsummed.begin(), unsummed.end());
    QSet<QString> measured;
    while (!unsummed.empty() &&
           (measured.size() < AlwaysMeasured || std::chrono::nanoseconds(timer.nsecsElapsed()) < Time)) {
        std::pop_heap(unsummed.begin(), unsummed.end());
        const int row = unsummed.back().Row;
        unsummed.pop_back();
        const QString text = shown(row);
        if (measured.contains(text)) continue;
        measured.insert(text);
        sums.Consider(row, std::llround(widths->Laid(text) * 64));
    }
    return View.sizeHintForIndex(model->index(sums.WidestRow, Column)).width();
}
