/*
 * Shows a query result in a grid. Open copies the dataset's rows into a MemTable through
 * CopyDataSet, asking once past 1000 rows, and hands the copy to TDataGridModel. The model serves
 * column 0 as the row number and one column per field after it. DataGridView shows the model and
 * lays a second VerticalGridView over its first column; the two share the model, the selection and
 * vertical scrolling, so the numbers stay put while the fields scroll sideways. Copy (Ctrl+Ins,
 * Ctrl+C or the context menu) goes through miCopyFieldClick, which reads the held value rather
 * than the shortened shown text.
 */
#include "ui/frData.h"

#include "foundation/AppErrors.h"
#include "foundation/xUtils.h"
#include "ui/CellText.h"
#include "ui/SpTBXDialogs.h"
#include "ui/vtSpTBX.h"
#include "ui/xMemData.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The longest text a cell shows; the copy holds up to MaxTextFieldSize.
constexpr int MaxDisplayChars = 255;
// The question is asked once the row after this many has been loaded.
constexpr qsizetype AskAfterRows = 1000;
// Grey for the "{null}" text; the row number cells get RowNumberColour as their background.
constexpr QRgb NullTextColour = qRgb(128, 128, 128);
constexpr QRgb RowNumberColour = qRgb(224, 236, 254);

const char* const TooManyRecords = "Too many records. Do you want to load them all?";
const char* const BlobToClipboard = "Can not put blob data to clipboard";

// A table view with vertical grid lines only.
class VerticalGridView : public QTableView {
public:
    // Every row has the same fixed height, the font's line height plus 4 pixels, and the fixed
    // overlay copies that height so its rows line up. Whole rows are selected, one at a time.
    explicit VerticalGridView(QWidget* parent) : QTableView(parent) {
        setShowGrid(false);
        setFrameShape(QFrame::NoFrame);
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionsClickable(false);
    }

protected:
    // After the base paints, draws a line at the right edge of each shown column, in on-screen
    // order, down to the last row's bottom or the viewport's bottom, whichever comes first; with
    // no rows nothing is drawn. Example: a last row ending at 300 in a viewport 500 high gives
    // lines down to y 299.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        if (!model() || model()->rowCount() == 0) return;
        const int lastRow = model()->rowCount() - 1;
        const int bottom = qMin(viewport()->height(), rowViewportPosition(lastRow) + rowHeight(lastRow)) - 1;
        QPainter painter(viewport());
        const auto gridColour = static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor));
        painter.setPen(QColor::fromRgb(gridColour));
        const QHeaderView* header = horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column)) continue;
            const int right = columnViewportPosition(column) + columnWidth(column) - 1;
            // A column scrolled out of sight has its edge outside the viewport and gets no line.
            if (right >= 0 && right < viewport()->width()) painter.drawLine(right, 0, right, bottom);
        }
    }
};

// The grid: its first column ("NN") is shown by a second view laid over it, which stays in place when the
// others scroll sideways. Both views share the model and the selection.
class DataGridView : public VerticalGridView {
public:
    // The fixed view is a child of this view; it takes no focus and has no scroll bars of its own,
    // so keys and scrolling go through the main view.
    explicit DataGridView(QWidget* parent) : VerticalGridView(parent), FFixed(new VerticalGridView(this)) {
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        horizontalHeader()->setSectionsMovable(true);
        horizontalHeader()->setFirstSectionMovable(false);

        FFixed->setFocusPolicy(Qt::NoFocus);
        FFixed->setVerticalScrollMode(ScrollPerPixel);
        FFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FFixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        FFixed->setContextMenuPolicy(Qt::NoContextMenu);
        // Puts the main viewport below the fixed view, so the fixed view paints over column 0.
        viewport()->stackUnder(FFixed);

        // The fixed header cannot be resized itself, so widening column 0 in the main header
        // resizes the fixed copy and refits its geometry.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            if (column == 0) {
                FFixed->setColumnWidth(0, size);
                UpdateFixedGeometry();
            }
        });
        // Vertical scrolling is mirrored both ways; the echo stops because setValue emits
        // valueChanged only when the value changes.
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FFixed->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(FFixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
    }

    QTableView* Fixed() const { return FFixed; }
    std::function<void()> OnCopy;

    void setModel(QAbstractItemModel* model) override {
        VerticalGridView::setModel(model);
        FFixed->setModel(model);
        // Sharing the selection model makes a row selected in either view show as selected in
        // both.
        FFixed->setSelectionModel(selectionModel());
        // A reset can change the column count, so the fixed view's hidden columns are worked out
        // again.
        connect(model, &QAbstractItemModel::modelReset, this, &DataGridView::ShowFixedColumnOnly);
        ShowFixedColumnOnly();
    }

    // Keeps a cell that the cursor moves to out from under the fixed column.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = VerticalGridView::moveCursor(cursorAction, modifiers);
        if (cursorAction == MoveLeft && current.column() > 0) {
            // Example: a fixed column 40 wide and a cell whose left edge is at 15 gives hidden 25,
            // so the view scrolls 25 pixels left and the cell starts just right of the numbers.
            const int hidden = FixedWidth() - visualRect(current).left();
            if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
        }
        return current;
    }

    // A column is fitted to every row of a load that stopped at the 1000-row question and, of a larger
    // one, to as many rows at each end: the row numbers and the values that grow with them are widest in
    // the last rows, and reading every row of a large result would take long.
    int sizeHintForColumn(int column) const override {
        // -1 for a column outside the model.
        if (!model() || column < 0 || column >= model()->columnCount()) return -1;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int hint = 0;
        const auto weigh = [&](int first, int last) {
            for (int row = first; row < last; ++row) {
                const QModelIndex index = model()->index(row, column);
                hint = std::max(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
            }
        };
        const int rows = model()->rowCount();
        const int fitRows = int(AskAfterRows) + 1;
        weigh(0, std::min(rows, fitRows));
        // Example with fitRows 1001: 5000 rows weigh rows 0-1000 and 3999-4999; 1500 rows weigh
        // 0-1000, then 1001-1499, each row once; 800 rows are all weighed in the first call and
        // none in the second, whose start 1001 is past the end.
        weigh(std::max(fitRows, rows - fitRows), rows);
        return hint;
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        // The fixed column is always in sight: only the rows scroll to it.
        const int sideways = horizontalScrollBar()->value();
        VerticalGridView::scrollTo(index, hint);
        if (index.column() == 0) horizontalScrollBar()->setValue(sideways);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The view's own copy would take the shown text; the grid's copy rule takes the held value.
        if (event->matches(QKeySequence::Copy) && OnCopy) {
            OnCopy();
            event->accept();
            return;
        }
        VerticalGridView::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        VerticalGridView::resizeEvent(event);
        UpdateFixedGeometry();
    }

    void updateGeometries() override {
        VerticalGridView::updateGeometries();
        UpdateFixedGeometry();
    }

private:
    // Zero while there is no model or no column, so the overlay then takes no width.
    int FixedWidth() const { return model() && model()->columnCount() > 0 ? columnWidth(0) : 0; }

    void ShowFixedColumnOnly() {
        // Only column 0 stays visible in the fixed view; with no columns at all (no data) the
        // whole overlay is hidden.
        const int columns = model()->columnCount();
        for (int column = 1; column < columns; ++column)
            FFixed->setColumnHidden(column, true);
        if (columns > 0) FFixed->setColumnWidth(0, columnWidth(0));
        FFixed->setVisible(columns > 0);
        UpdateFixedGeometry();
    }

    void UpdateFixedGeometry() {
        FFixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
        FFixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        // Placed at the frame's inner corner, as wide as column 0 and as tall as the header plus
        // the viewport, so its header and rows sit exactly over the main ones.
        FFixed->setGeometry(frameWidth(), frameWidth(), FixedWidth(),
                            viewport()->height() + horizontalHeader()->height());
        // Brings the overlay's rows back in line with the main view's scroll position.
        FFixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
    }

    VerticalGridView* FFixed;
};

} // namespace

// --- TDataGridModel

TDataGridModel::TDataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataGridModel::~TDataGridModel() = default;

void TDataGridModel::Reset(std::unique_ptr<MemTable> Data, qint64 Offset) {
    beginResetModel();
    // Replacing the pointer destroys the earlier copy between the reset's begin and end.
    FData = std::move(Data);
    FOffset = Offset;
    endResetModel();
}

void TDataGridModel::SetShowNull(bool value) {
    // An unchanged setting repaints nothing.
    if (FShowNull == value) return;
    FShowNull = value;
    // Only field columns can read "{null}", so the change covers column 1 to the last; with no
    // rows or no fields nothing is emitted.
    if (rowCount() > 0 && columnCount() > 1)
        emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, Qt::ForegroundRole});
}

QString TDataGridModel::RowNumberText(int row) const {
    // Example: row 0 with Offset 100 reads "101". Widening to qint64 keeps a large offset from
    // overflowing int.
    return QString::number(qint64(row) + 1 + FOffset);
}

// Columns 0 to FieldCount are valid, matching columnCount's 1 plus the fields; a child, no data or
// any other cell gives an invalid index.
QModelIndex TDataGridModel::index(int row, int column, const QModelIndex& parent) const {
    // The base asks rowCount and columnCount through virtual calls for every cell a view reads.
    if (parent.isValid() || !FData || row < 0 || column < 0 || row >= FData->RecordCount() ||
        column > FData->FieldCount())
        return {};
    return createIndex(row, column);
}

int TDataGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FData) return 0;
    // Clamped to the range of int, the type the model interface counts rows in.
    return static_cast<int>(qMin<qsizetype>(FData->RecordCount(), std::numeric_limits<int>::max()));
}

int TDataGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FData) return 0;
    return 1 + FData->FieldCount();
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) return {};
    const int row = index.row();
    const int column = index.column();
    const int field = column - 1;
    // A NULL shows as "{null}" only with the option on; with it off the field's display text is
    // shown.
    const bool shownNull = column > 0 && FShowNull && FData->IsNull(row, field);
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0) return RowNumberText(row);
        if (shownNull) return QStringLiteral("{null}");
        // The text passes through OneLineText with the 255-character limit; the copy command reads
        // the whole text instead.
        return OneLineText(FData->DisplayText(row, field), MaxDisplayChars);
    case Qt::ForegroundRole:
        return shownNull ? QVariant(QColor(NullTextColour)) : QVariant();
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(RowNumberColour)) : QVariant();
    case Qt::TextAlignmentRole:
        return column == 0 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Column 0's header is "NN" and the others are the field names; other roles and the vertical
    // header fall back to the base.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return section == 0 ? QStringLiteral("NN") : FData->Fields(section - 1).Name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// --- TDataFrame

TDataFrame::TDataFrame(QWidget* AOwner) : QWidget(AOwner) {
    pmTable = new QMenu(this);
    miCopyField = pmTable->addAction(QStringLiteral("Copy"));
    // Ctrl+Ins works while the focus is in the frame or any widget inside it.
    miCopyField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    miCopyField->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(miCopyField, &QAction::triggered, this, &TDataFrame::miCopyFieldClick);

    auto* view = new DataGridView(this);
    View = view;
    FModel = new TDataGridModel(this);
    view->setModel(FModel);
    // Ctrl+C in the grid runs the same copy as the menu.
    view->OnCopy = [this] { miCopyFieldClick(); };
    // The action is added to the view so that its shortcut is live there.
    view->addAction(miCopyField);
    // The main view and the fixed overlay both open the menu; the position arrives in viewport
    // coordinates, so it is mapped through that view's viewport.
    for (QTableView* grid : {static_cast<QTableView*>(view), view->Fixed()}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& pos) { pmTable->popup(grid->viewport()->mapToGlobal(pos)); });
        SkinVirtualTree(grid);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View);
}

TDataFrame::~TDataFrame() = default;

const MemTable* TDataFrame::Data() const noexcept {
    return FModel->Data();
}

void TDataFrame::SetOptions(TDataOptions Value) {
    FOptions = Value;
    FModel->SetShowNull(Value.testFlag(TDataOptionsType::dotShowNull));
}

bool TDataFrame::Connected() const {
    // Reads back the enabled state that SetConnected sets through ShowConnected.
    return View->isEnabled();
}

// A disabled widget gets a light grey background in Role; an enabled one gets the window colour.
void ShowConnected(QWidget* Widget, QPalette::ColorRole Role, bool Connected) {
    Widget->setEnabled(Connected);
    QPalette palette = Widget->palette();
    palette.setColor(Role, Connected ? ColorToQColor(clWindow) : QColor(232, 232, 232));
    Widget->setPalette(palette);
}

void TDataFrame::SetConnected(bool Value) {
    ShowConnected(View, QPalette::Base, Value);
}

int TDataFrame::RowCount() const {
    return FModel->rowCount();
}

void TDataFrame::LoadProgress(qsizetype RecNo, bool& Cancel) {
    // Rows are counted one by one from 1, so the question comes once, at the first row past the limit.
    if (RecNo == AskAfterRows + 1 &&
        MsgDlg(QString::fromLatin1(TooManyRecords), mbOK | mbCancel, TMsgDlgType::mtWarning) != mrOk)
        Cancel = true;
}

void TDataFrame::Open(SqliteDataSet* Dataset, qint64 Offset) {
    // The earlier content goes first, so a grid never holds two results at once. The rows are copied aside
    // and shown whole once the copy is done; the question in between runs an event loop, in which the grid
    // may be closed.
    FModel->Reset(nullptr, Offset);
    // Goes null if the frame is destroyed while the question's event loop runs; the callback then
    // cancels the copy, and the return below touches nothing of the frame.
    const QPointer<TDataFrame> alive(this);
    auto data = std::make_unique<MemTable>();
    CopyDataSet(*data, Dataset, [&alive](MemTable&, SqliteDataSet&, qsizetype recNo, bool& cancel) {
        LoadProgress(recNo, cancel);
        if (!alive) cancel = true;
    });
    if (!alive) return;
    // Read before the move, after which data no longer holds the table.
    const bool active = data->Active();
    FModel->Reset(std::move(data), Offset);
    // A copy that did not open shows only "NN"; there are no field columns to fit and no rows to
    // focus.
    if (!active) return;
    AutoFitColumns(View);
    // The first row's number cell becomes current, so the copy command has a cell at once.
    if (FModel->rowCount() > 0) View->setCurrentIndex(FModel->index(0, 0));
}

void TDataFrame::miCopyFieldClick() {
    AppErrors::Guard([this] {
        const QModelIndex current = View->currentIndex();
        const MemTable* data = FModel->Data();
        // With no current cell or no copy, nothing reaches the clipboard.
        if (!current.isValid() || !data) return;
        const int row = current.row();
        QString text;
        if (current.column() == 0) {
            text = FModel->RowNumberText(row);
        } else {
            const int field = current.column() - 1;
            // Null is checked first, so a NULL in a blob field still copies as "null".
            const StorageClass storage = data->Storage(row, field);
            if (storage == StorageClass::Null) {
                text = QStringLiteral("null");
            } else if (data->Fields(field).IsBlob() || storage == StorageClass::Blob) {
                ShowMsg(QString::fromLatin1(BlobToClipboard), QString(), TMsgDlgType::mtError);
                return;
            } else {
                // The full display text, not cut to the grid's 255 characters.
                text = data->DisplayText(row, field);
            }
        }
        QGuiApplication::clipboard()->setText(text);
    });
}
