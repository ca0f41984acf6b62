/*
 * Keeps the statements run on a page in memory and shows each of them as one list row.
 * SqlHistoryModel holds the entries newest first. On Add it either inserts a condensed display
 * form, capped in length, at row 0, or moves an identical statement already listed to row 0. The
 * list view paints each row through HistoryDelegate, which hands both painting and width back to
 * TSQLHistoryFrame. A double click reads the statement through SqlRole and passes it to OnSelect,
 * if one is set.
 */
#include "ui/query/frSQLHistory.h"

#include "foundation/AppErrors.h"
#include "foundation/CellText.h"
#include "foundation/TextKit.h"
#include "platform/Skins.h"

#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The space between an entry and the list's left and right edges.
constexpr int TextMargin = 4;
// A row is 18 pixels high, or the font's height plus 2 when that is more.
constexpr int MinimumNodeHeight = 18;
constexpr int MinimumFrameHeight = 16;
constexpr QRgb CircleColour = qRgb(0, 0, 128);
// The most characters of a one-line form the list keeps, more than the widest list shows: a longer one is
// cut when its entry is added and ends in an ellipsis, so that painting an entry costs the same for a
// statement of any length.
constexpr int MaxShownChars = 1000;

// Draws the entries through the frame's own painting.
class HistoryDelegate : public QStyledItemDelegate {
public:
    explicit HistoryDelegate(TSQLHistoryFrame* frame) : QStyledItemDelegate(frame), FFrame(frame) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        FFrame->ViewDrawNode(*painter, option, index);
    }

    // With uniform item sizes, the view takes every row's size from here; the width follows the
    // viewport, so rows span the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(FFrame->ViewGetNodeWidth(),
                     std::max(MinimumNodeHeight, option.fontMetrics.height() + 2));
    }

private:
    TSQLHistoryFrame* FFrame;
};

} // namespace

QString CondenseSQL(const QString& SQL) {
    QString result;
    for (const QString& line : TextKit::SplitLines(SQL)) {
        result += u' ';
        result += TextKit::TrimControls(line);
    }
    return result;
}

// --- SqlHistoryModel

void SqlHistoryModel::Add(const QString& SQL) {
    // Statements are compared as exact text, so two that differ only in white space make separate
    // entries.
    const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [&SQL](const TNodeData& entry) { return entry.SQL == SQL; });
    if (found == FEntries.end()) {
        // The display form is built once, when the entry is added, not on each paint.
        QString shown = CutWithMark(CondenseSQL(SQL), MaxShownChars);
        beginInsertRows(QModelIndex(), 0, 0);
        FEntries.insert(FEntries.begin(), TNodeData{SQL, std::move(shown)});
        endInsertRows();
        return;
    }
    const int row = static_cast<int>(found - FEntries.begin());
    // Already on top: no rows move and no signals are sent.
    if (row == 0) return;
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), 0);
    // The found entry goes to the front and the ones before it shift down by one: with A, B, C
    // listed, adding C gives C, A, B.
    std::rotate(FEntries.begin(), found, found + 1);
    endMoveRows();
}

int SqlHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

QVariant SqlHistoryModel::data(const QModelIndex& index, int role) const {
    // An index from another model gets no data.
    if (!index.isValid() || index.model() != this) return {};
    const TNodeData& entry = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.SQLPrepared;
    case SqlRole:
        return entry.SQL;
    default:
        return {};
    }
}

// --- TSQLHistoryFrame

TSQLHistoryFrame::TSQLHistoryFrame(QWidget* AOwner) : QWidget(AOwner) {
    setMinimumHeight(MinimumFrameHeight);
    FModel = new SqlHistoryModel(this);
    View = new QListView(this);
    View->setFrameShape(QFrame::NoFrame);
    View->setModel(FModel);
    View->setItemDelegate(new HistoryDelegate(this));
    View->setUniformItemSizes(true);
    // Adjust lays the rows out again on each resize, so their width keeps up with the viewport.
    View->setResizeMode(QListView::Adjust);
    // Long entries are cut with an ellipsis, so nothing scrolls sideways.
    View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(View, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { AppErrors::Guard([&] { ViewDblClick(index); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View);
}

void TSQLHistoryFrame::Add(const QString& SQL) {
    FModel->Add(SQL);
}

int TSQLHistoryFrame::ViewGetNodeWidth() const {
    return View->viewport()->width() - 2 * TextMargin;
}

void TSQLHistoryFrame::ViewDrawNode(QPainter& Canvas, const QStyleOptionViewItem& Cell,
                                    const QModelIndex& Node) const {
    const QRect r = Cell.rect;
    const int height = r.height();
    Canvas.save();
    // The highlight is drawn only while the list has focus.
    if (Node == View->currentIndex() && View->hasFocus())
        Skins::PaintLook(Canvas, r, Skins::Current().Look(Skins::SkinPart::ItemSelected));

    Canvas.setRenderHint(QPainter::Antialiasing);
    // For an 18-pixel row, the circle is 15 by 15 at two pixels from the left and one from the
    // top, and the text starts at 18 + 4 = 22 pixels.
    const QRect circle(r.left() + 2, r.top() + 1, height - 3, height - 3);
    Canvas.setPen(QPen(Qt::black));
    Canvas.setBrush(QColor(CircleColour));
    Canvas.drawEllipse(circle);
    Canvas.setFont(Cell.font);
    Canvas.setPen(Qt::white);
    // The number is the row plus one, so the newest entry is always 1, and the numbers shift as
    // entries are added.
    Canvas.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, QString::number(Node.row() + 1));

    // The text runs from just past the circle to the row's right edge.
    const QRect text(r.left() + height + 4, r.top(), r.right() - (r.left() + height + 4) + 1, height);
    Canvas.setPen(Qt::black);
    const QString line = Node.data(Qt::DisplayRole).toString();
    Canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    Cell.fontMetrics.elidedText(line, Qt::ElideRight, text.width()));
    Canvas.restore();
}

void TSQLHistoryFrame::ViewDblClick(const QModelIndex& Node) {
    // Without a callback, a double click does nothing.
    if (!Node.isValid() || !FOnSelect) return;
    FOnSelect(*this, Node.data(SqlHistoryModel::SqlRole).toString());
}
