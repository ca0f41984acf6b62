#include "ui/tree/ColumnFit.h"

#include "ui/tree/TextWidths.h"

#include <QAbstractItemView>
#include <algorithm>

std::optional<std::string_view> PlainTextCells::ShownBytes(int, int, TextBuffer&) const {
    return std::nullopt;
}

int WidestCellWidth(const QAbstractItemView& View, int Column) {
    const QAbstractItemModel* model = View.model();
    const auto* cells = dynamic_cast<const PlainTextCells*>(model);
    const int rows = model ? model->rowCount() : 0;
    if (!cells || rows == 0) return 0;
    const std::shared_ptr<TextWidths> widths = TextWidths::For(View.font());
    const auto shown = [&](int row) { return model->index(row, Column).data(Qt::DisplayRole).toString(); };
    const auto estimate = [&](int row) {
        PlainTextCells::TextBuffer buffer;
        if (const auto bytes = cells->ShownBytes(row, Column, buffer))
            if (const auto ascii = widths->Ascii(*bytes)) return *ascii;
        return widths->Of(shown(row));
    };
    // The widest text measured so far, laid out, and the width its cell asks for.
    qreal laid = 0;
    int hint = 0;
    const auto measure = [&](int row) {
        laid = std::max(laid, widths->Laid(shown(row)));
        hint = std::max(hint, View.sizeHintForIndex(model->index(row, Column)).width());
    };

    // The widest estimate is the likeliest widest text. Measured first, it rules out every text that cannot
    // be wider: one whose estimate, with the room it leaves, is not.
    int widestRow = 0;
    qreal widest = -1;
    qreal highest = 0;
    for (int row = 0; row < rows; ++row) {
        const TextWidths::Estimate e = estimate(row);
        if (e.Width > widest) {
            widest = e.Width;
            widestRow = row;
        }
        highest = std::max(highest, e.Width + e.Slack);
    }
    measure(widestRow);
    if (highest <= laid) return hint;
    for (int row = 0; row < rows; ++row) {
        if (row == widestRow) continue;
        const TextWidths::Estimate e = estimate(row);
        if (e.Width + e.Slack > laid) measure(row);
    }
    return hint;
}
