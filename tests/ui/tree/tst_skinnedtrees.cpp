/*
 * Tests the skin hooks that make Qt item views draw with the current skin. SkinVirtualTrees walks
 * a widget tree and hooks the views inside it, SkinVirtualTree hooks one view, and the helper's
 * header style draws header sections in the skin's button looks. Each test starts from the default
 * skin, shows a view over a small GridModel or a standard item model, grabs its pixels and
 * compares them with colours from the skin's looks, with tolerances because gradients and
 * antialiasing blend colours. Where text is placed is compared through TextRecorder boxes rather
 * than pixels, and the fit tests check column widths against caption widths.
 */
#include "platform/Skins.h"
#include "support/TextPixels.h"
#include "support/TextRecorder.h"
#include "support/WidgetPicture.h"
#include "ui/tree/vtSpTBX.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

// Lets SkinPart be a column type in QTest's data tables.
Q_DECLARE_METATYPE(Skins::SkinPart)

namespace {

// A grid of texts: an empty cell is a null value that the model shows grey, numbers stand right.
class GridModel : public QAbstractTableModel {
public:
    GridModel(QStringList captions, QList<QStringList> rows)
        : FCaptions(std::move(captions)), FRows(std::move(rows)) {}

    // A flat table: only the invalid root index has rows or columns, so no cell has children.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(FRows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(FCaptions.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // An empty cell shows "{null}" in grey; e.g. the second row of NewGrid has an empty
        // comment.
        const QString& text = FRows[index.row()][index.column()];
        switch (role) {
        case Qt::DisplayRole:
            return text.isEmpty() ? QStringLiteral("{null}") : text;
        case Qt::ForegroundRole:
            return text.isEmpty() ? QVariant(QColor(Qt::gray)) : QVariant();
        case Qt::TextAlignmentRole:
            // Only texts that parse as an int stand right: "1" does, "alpha" and "" don't.
            return IsNumber(text) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Horizontal display captions come from the list; every other request falls back to the
        // base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return FCaptions[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Parses with toInt and keeps only the success flag: "12" gives true, "" and "first row" give
    // false.
    static bool IsNumber(const QString& text) {
        bool ok = false;
        text.toInt(&ok);
        return ok;
    }

    QStringList FCaptions;
    QList<QStringList> FRows;
};

// The model is parented to the given object, so it goes with the view. Row 1 ("beta") has the null
// comment the tests look for.
GridModel* NewGrid(QObject* parent) {
    auto* model = new GridModel({"Id", "Name", "Comment"}, {{"1", "alpha", "first row"},
                                                            {"2", "beta", ""},
                                                            {"3", "gamma", "third row"},
                                                            {"4", "delta", "fourth row"}});
    model->setParent(parent);
    return model;
}

// Compares red, green and blue separately, each within the tolerance (8 by default); alpha is
// ignored.
bool Near(const QColor& a, const QColor& b, int tolerance = 8) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// The middle of the look's body gradient, channel by channel: a top red of 200 and a bottom red of
// 100 give 150.
QColor Middle(const Skins::SkinLook& look) {
    return QColor((look.BodyTop.red() + look.BodyBottom.red()) / 2,
                  (look.BodyTop.green() + look.BodyBottom.green()) / 2,
                  (look.BodyTop.blue() + look.BodyBottom.blue()) / 2);
}

// The darkest pixel of the rectangle: the colour the text was drawn in.
QColor Darkest(const QImage& image, const QRect& rect) {
    // Starting at white, a rectangle with nothing darker returns white; on equal lightness the
    // first pixel found stays.
    QColor darkest(Qt::white);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < darkest.lightness()) darkest = c;
        }
    return darkest;
}

// The view's pixels, as offsets within its viewport.
QImage ViewportImage(QAbstractItemView* view) {
    // visualRect gives viewport coordinates, so grabbing the viewport lets cell rectangles index
    // this image directly.
    return view->viewport()->grab().toImage();
}

// A point near the cell's top-left corner, inside its border and above its text.
QPoint Inside(QAbstractItemView* view, const QModelIndex& index) {
    // 3 pixels in from each edge: past the outer border, which the focused cell draws in its own
    // colour.
    return view->visualRect(index).topLeft() + QPoint(3, 3);
}

const Skins::SkinLook& Look(Skins::SkinPart part) {
    return Skins::Current().Look(part);
}

} // namespace

class TestSkinnedTrees : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void hooksEveryViewInside();
    void gridFocusedRow();
    void focusMoveRepaintsWholeRows();
    void treeFocusedNode();
    void headerLooks_data();
    void headerLooks();
    void pressedHeaderSection();
    void headerFollowsTheSkin();
    void columnFit_data();
    void columnFit();
    void fitKeepsWiderColumns();
    void fittedColumnShowsTheFocusedText();
    void focusedTextStandsWhereTheOthersDo_data();
    void focusedTextStandsWhereTheOthersDo();

private:
    void ShowGrid(QTableView& view, QAbstractItemModel* model);
};

void TestSkinnedTrees::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
}

void TestSkinnedTrees::init() {
    // Each test starts from the default skin, since headerFollowsTheSkin switches skins.
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
}

void TestSkinnedTrees::ShowGrid(QTableView& view, QAbstractItemModel* model) {
    view.setModel(model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.verticalHeader()->hide();
    view.resize(360, 160);
    // Hooked after the model is set and before AutoFitColumns, so the fit works on the hooked
    // header.
    SkinVirtualTree(&view);
    AutoFitColumns(&view);
    // Away from the corner where the mouse rests, so no header section shows hot.
    view.move(200, 200);
    view.show();
    // The grabs that follow need the window painted on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

void TestSkinnedTrees::hooksEveryViewInside() {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* splitter = new QSplitter(&page);
    layout->addWidget(splitter);
    auto* tree = new QTreeView(splitter);
    auto* frame = new QFrame(splitter);
    auto* grid = new QTableView(frame);
    auto* list = new QListView(splitter);
    // A tree with its own delegate class, which the hook is expected to leave in place.
    auto* drawTree = new QTreeView(splitter);
    // A delegate of its own class: the view draws its items itself.
    struct HistoryDelegate : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
    };
    auto* historyDelegate = new HistoryDelegate(drawTree);
    drawTree->setItemDelegate(historyDelegate);
    QAbstractItemDelegate* treeDelegate = tree->itemDelegate();
    QAbstractItemDelegate* listDelegate = list->itemDelegate();
    QStyle* listStyle = list->style();

    // Hooks the whole page, reaching views inside the splitter and inside the frame nested in it.
    SkinVirtualTrees(&page);

    QStyle* headerStyle = TVTHelper::Instance().HeaderStyle();
    QCOMPARE(tree->header()->style(), headerStyle);
    QCOMPARE(grid->horizontalHeader()->style(), headerStyle);
    QCOMPARE(drawTree->header()->style(), headerStyle);
    // The plain tree's delegate is replaced, the grid gains one, the tree with its own delegate
    // keeps it, and the list view keeps both its delegate and its style.
    QVERIFY(tree->itemDelegate() != treeDelegate);
    QVERIFY(grid->itemDelegate() != nullptr);
    QCOMPARE(drawTree->itemDelegate(), historyDelegate);
    QCOMPARE(list->itemDelegate(), listDelegate);
    QCOMPARE(list->style(), listStyle);

    // Hooking again changes nothing.
    QAbstractItemDelegate* hooked = tree->itemDelegate();
    // A second pass must not wrap the hooked delegate again.
    SkinVirtualTrees(&page);
    QCOMPARE(tree->itemDelegate(), hooked);
}

void TestSkinnedTrees::gridFocusedRow() {
    QTableView view;
    ShowGrid(view, NewGrid(&view));
    QAbstractItemModel* model = view.model();
    // Row 1 is selected whole and its middle cell is current, so one cell is focused and two are
    // only selected.
    view.selectRow(1);
    view.setCurrentIndex(model->index(1, 1));
    SaveWidgetPicture(&view, "skinned_grid");
    const QImage image = ViewportImage(&view);

    // The focused cell in the selected look, the rest of the row in the focused-row colour.
    const Skins::SkinLook& selected = Look(Skins::SkinPart::ItemSelected);
    QVERIFY(Near(image.pixelColor(Inside(&view, model->index(1, 1))), selected.BodyTop, 24));
    // The cell's very corner pixel is the look's outer border colour, exactly.
    QCOMPARE(image.pixelColor(view.visualRect(model->index(1, 1)).topLeft()), selected.BorderOuterTopLeft);
    // The rest of the focused row is flat, so these compare exactly with no tolerance.
    QCOMPARE(image.pixelColor(Inside(&view, model->index(1, 0))), QColor(FocusedRowColour));
    QCOMPARE(image.pixelColor(Inside(&view, model->index(1, 2))), QColor(FocusedRowColour));
    // Other rows keep the view's own painting.
    QCOMPARE(image.pixelColor(Inside(&view, model->index(0, 1))), view.palette().color(QPalette::Base));
    QCOMPARE(image.pixelColor(Inside(&view, model->index(2, 2))), view.palette().color(QPalette::Base));

    // Texts in black, a null value in the model's grey.
    const QRect name = view.visualRect(model->index(1, 1));
    QVERIFY(Darkest(image, name).lightness() < 40);
    const QColor nullText = Darkest(image, view.visualRect(model->index(1, 2)));
    // Antialiasing on the focused-row colour may shift the grey, so a light enough colour is
    // accepted too.
    QVERIFY2(Near(nullText, QColor(Qt::gray), 40) || nullText.lightness() > 90, qPrintable(nullText.name()));
    QVERIFY(nullText.lightness() > 60);
    // The number stands at the right, clear of the edge.
    const QRect id = view.visualRect(model->index(1, 0));
    const QRect number = CellTextBox(image, id);
    QVERIFY(!number.isEmpty());
    // The gap to the cell's right edge is smaller than the gap to its left, so the number stands
    // right.
    QVERIFY2(id.right() - number.right() < number.left() - id.left(),
             qPrintable(QString("text from %1 to %2").arg(number.left()).arg(number.right())));
    // Two pixels in from the right edge the row colour still shows: the text stops short of the
    // edge.
    QCOMPARE(image.pixelColor(id.right() - 2, id.center().y()), QColor(FocusedRowColour));
}

// Records the regions the viewport repaints.
class PaintSpy : public QObject {
public:
    // The filter is installed on construction and never consumes the event, so painting goes on as
    // usual.
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void TestSkinnedTrees::focusMoveRepaintsWholeRows() {
    QTableView view;
    ShowGrid(view, NewGrid(&view));
    QAbstractItemModel* model = view.model();
    view.setCurrentIndex(model->index(1, 1));
    // Lets the paints from moving the focus finish before the spy starts recording.
    QTest::qWait(20);
    PaintSpy spy(view.viewport());
    // The focus moves to another row without a change of selection, as Ctrl+Down does.
    view.selectionModel()->setCurrentIndex(model->index(3, 1), QItemSelectionModel::NoUpdate);
    for (const QModelIndex& cell :
         {model->index(1, 0), model->index(1, 2), model->index(3, 0), model->index(3, 2)})
        QTRY_VERIFY(spy.Painted.contains(view.visualRect(cell)));
}

void TestSkinnedTrees::treeFocusedNode() {
    QStandardItemModel model;
    QPixmap icon(16, 16);
    // A colour that occurs nowhere else, so the icon can be found among the pixels.
    icon.fill(QColor(0x2266BB));
    auto* root = new QStandardItem(QIcon(icon), "inventory.db3");
    auto* tables = new QStandardItem(QIcon(icon), "Tables (2)");
    root->appendRow(tables);
    tables->appendRow(new QStandardItem(QIcon(icon), "customers"));
    tables->appendRow(new QStandardItem(QIcon(icon), "orders"));
    auto* connected = new QStandardItem(QIcon(icon), "sales.db3");
    // A foreground colour from the model, checked later on the focused root.
    connected->setForeground(QColor(0x800000));
    model.appendRow(root);
    model.appendRow(connected);

    QTreeView view;
    view.setModel(&model);
    view.setHeaderHidden(true);
    // Cells, not rows, so the selected look covers only the focused item.
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
    view.resize(240, 160);
    SkinVirtualTree(&view);
    view.expandAll();
    // "customers" is the first child of "Tables (2)", which is the first child of the first root.
    const QModelIndex customers = model.index(0, 0, model.index(0, 0, model.index(0, 0)));
    view.setCurrentIndex(customers);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SaveWidgetPicture(&view, "skinned_tree");
    QImage image = ViewportImage(&view);

    // The selected look stands behind the text; past the text the row keeps the tree's background.
    const QRect cell = view.visualRect(customers);
    const QColor selectedMiddle = Middle(Look(Skins::SkinPart::ItemSelected));
    int selectedFrom = -1, selectedTo = -1;
    // Scans the cell's middle line for pixels near the middle of the selected look, keeping the
    // first and last x found.
    for (int x = cell.left(); x <= cell.right(); ++x)
        if (Near(image.pixelColor(x, cell.center().y()), selectedMiddle, 30)) {
            if (selectedFrom < 0) selectedFrom = x;
            selectedTo = x;
        }
    const int textWidth = view.fontMetrics().horizontalAdvance("customers");
    // The highlight begins past the 16-pixel icon, not at the cell's left edge.
    QVERIFY(selectedFrom > cell.left() + 16);
    // The highlight spans at least the text and at most 12 pixels more, so it doesn't fill the
    // rest of the row.
    QVERIFY(selectedTo - selectedFrom >= textWidth);
    QVERIFY(selectedTo - selectedFrom <= textWidth + 12);
    QCOMPARE(image.pixelColor(selectedTo + 10, cell.center().y()), view.palette().color(QPalette::Base));
    // Left of the item the branch lines keep the tree's background too.
    QCOMPARE(image.pixelColor(2, cell.center().y()), view.palette().color(QPalette::Base));
    QVERIFY(Darkest(image, cell).lightness() < 40);
    // The icon is still there.
    bool iconSeen = false;
    // The icon is looked for in the first 24 pixels of the cell.
    for (int x = cell.left(); x < cell.left() + 24; ++x)
        if (image.pixelColor(x, cell.center().y()) == QColor(0x2266BB)) iconSeen = true;
    QVERIFY(iconSeen);

    // A colour the model gives is kept on the focused node.
    view.setCurrentIndex(model.index(1, 0));
    image = ViewportImage(&view);
    // Skipping the first 20 pixels keeps the blue icon out of the darkest-pixel search.
    const QColor maroon = Darkest(image, view.visualRect(model.index(1, 0)).adjusted(20, 0, 0, 0));
    // Red well above green shows the model's maroon survived focusing.
    QVERIFY2(maroon.red() > maroon.green() + 40, qPrintable(maroon.name()));
    SaveWidgetPicture(&view, "skinned_tree_connected_root");
}

void TestSkinnedTrees::headerLooks_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<Skins::SkinPart>("part");
    QTest::newRow("normal") << int(QStyle::State_Enabled) << Skins::SkinPart::ButtonNormal;
    QTest::newRow("hot") << int(QStyle::State_Enabled | QStyle::State_MouseOver)
                         << Skins::SkinPart::ButtonHot;
    QTest::newRow("pressed") << int(QStyle::State_Enabled | QStyle::State_Sunken)
                             << Skins::SkinPart::ButtonPressed;
    // Pressed wins over hover: both flags give the pressed look.
    QTest::newRow("pressed under the mouse")
        << int(QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_MouseOver)
        << Skins::SkinPart::ButtonPressed;
}

void TestSkinnedTrees::headerLooks() {
    QFETCH(int, state);
    QFETCH(Skins::SkinPart, part);
    QHeaderView header(Qt::Horizontal);
    QStyleOptionHeader option;
    // Takes the header's palette, font and direction into the option.
    option.initFrom(&header);
    option.rect = QRect(0, 0, 120, 24);
    option.state = QStyle::State(state);
    option.text = "Name";
    // Transparent first, so every checked pixel is one the style drew.
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The painter ends with its scope, before the image is read.
        TVTHelper::Instance().HeaderStyle()->drawControl(QStyle::CE_Header, &option, &painter, &header);
    }
    const Skins::SkinLook& look = Look(part);
    // The top-left corner is the outer border colour of the look, exactly.
    QCOMPARE(image.pixelColor(0, 0), look.BorderOuterTopLeft);
    // (100, 12) lies right of the caption, mid-height: plain body.
    QVERIFY(Near(image.pixelColor(100, 12), Middle(look)));
    // The caption stands at the left, in the look's text colour.
    const QColor text = Darkest(image, QRect(2, 1, 40, 22));
    QVERIFY2(Near(text, look.Text, 60), qPrintable(text.name()));
}

void TestSkinnedTrees::pressedHeaderSection() {
    QTableView view;
    ShowGrid(view, NewGrid(&view));
    QHeaderView* header = view.horizontalHeader();
    // Clickable sections show a pressed state while the mouse is down.
    header->setSectionsClickable(true);
    // Right of the caption, where the section shows its body.
    const QPoint onName(header->sectionViewportPosition(1) + header->sectionSize(1) - 4,
                        header->height() / 2);
    QImage image = header->grab().toImage();
    QVERIFY(Near(image.pixelColor(onName), Middle(Look(Skins::SkinPart::ButtonNormal))));
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, onName);
    image = header->grab().toImage();
    SaveWidgetPicture(header, "skinned_header_pressed");
    QVERIFY(Near(image.pixelColor(onName), Middle(Look(Skins::SkinPart::ButtonPressed))));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, onName);
}

void TestSkinnedTrees::headerFollowsTheSkin() {
    QTableView view;
    ShowGrid(view, NewGrid(&view));
    QHeaderView* header = view.horizontalHeader();
    const QPoint onId(header->sectionViewportPosition(0) + header->sectionSize(0) - 4, header->height() / 2);
    // The header follows each skin change without being hooked again.
    QVERIFY(Skins::SetCurrent("Human"));
    QVERIFY(Near(header->grab().toImage().pixelColor(onId), Middle(Look(Skins::SkinPart::ButtonNormal))));
    SaveWidgetPicture(&view, "skinned_grid_human");
    QVERIFY(Skins::SetCurrent("Office 2007 Black"));
    QVERIFY(Near(header->grab().toImage().pixelColor(onId), Middle(Look(Skins::SkinPart::ButtonNormal))));
    view.setCurrentIndex(view.model()->index(2, 1));
    SaveWidgetPicture(&view, "skinned_grid_black");
}

void TestSkinnedTrees::columnFit_data() {
    QTest::addColumn<QString>("fit");
    QTest::newRow("AutoFitColumns") << "helper";
    QTest::newRow("the view's own fit") << "view";
    QTest::newRow("fit by the header") << "header";
}

void TestSkinnedTrees::columnFit() {
    QFETCH(QString, fit);
    // Column 0 holds only "x" and "{null}", narrower than its caption; column 1 holds a long text.
    GridModel model({"Comment", "Id"}, {{"x", "a rather long value in this column"}, {"", "y"}});
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    SkinVirtualTree(&view);
    // Both columns start at 30 pixels so each fit has to widen them.
    view.header()->resizeSection(0, 30);
    view.header()->resizeSection(1, 30);
    // Each row fits in its own way and expects the same widths.
    if (fit == "helper") AutoFitColumns(&view);
    if (fit == "view") {
        view.resizeColumnToContents(0);
        view.resizeColumnToContents(1);
    }
    if (fit == "header") view.header()->resizeSections(QHeaderView::ResizeToContents);
    const QFontMetrics metrics = view.header()->fontMetrics();
    // Narrow contents: the caption's width and 20 pixels.
    QCOMPARE(view.columnWidth(0), metrics.horizontalAdvance("Comment") + 20);
    QCOMPARE(MinimumColumnWidth(view.header(), 0), metrics.horizontalAdvance("Comment") + 20);
    // Wide contents keep their width.
    QVERIFY(view.columnWidth(1) > metrics.horizontalAdvance("a rather long value in this column"));
}

void TestSkinnedTrees::fitKeepsWiderColumns() {
    GridModel model({"Comment", "Id"}, {{"x", "y"}});
    QTableView view;
    view.setModel(&model);
    SkinVirtualTree(&view);
    view.setColumnWidth(0, 300);
    view.setColumnWidth(1, 5);
    // Called directly on the header: column 0, wider than its minimum, must keep 300, and column 1
    // must grow from 5 to its minimum.
    TVTHelper::Instance().TreeAfterAutoFitColumns(view.horizontalHeader());
    QCOMPARE(view.columnWidth(0), 300);
    QCOMPARE(view.columnWidth(1), MinimumColumnWidth(view.horizontalHeader(), 1));
    // The call must not leave the header's updates turned off.
    QVERIFY(view.horizontalHeader()->updatesEnabled());
}

// In a column fitted to its contents the focused row of a full-row grid draws its text whole, not cut with
// an ellipsis, as the other rows draw theirs.
void TestSkinnedTrees::fittedColumnShowsTheFocusedText() {
    // Texts whose widths fall on and between whole pixels.
    const QStringList values = {"(BLOB)", "London", "Grüße", "a value that decides the column's width"};
    // Each value sits twice in a one-column grid fitted to its contents, with the first row
    // focused.
    for (const QString& value : values) {
        GridModel model({"Id"}, {{value}, {value}});
        QTableView view;
        ShowGrid(view, &model);
        view.setCurrentIndex(model.index(0, 0));
        TextRecorder recorder(view.viewport()->size());
        // Rendering into the recorder captures every drawn text; seeing the value twice means
        // neither row was elided.
        view.viewport()->render(&recorder);
        QStringList texts;
        for (const RecordedText& text : recorder.Texts())
            texts << text.Text;
        QCOMPARE(texts, QStringList({value, value}));
    }
}

void TestSkinnedTrees::focusedTextStandsWhereTheOthersDo_data() {
    QTest::addColumn<bool>("tree");
    QTest::newRow("grid of full rows") << false;
    QTest::newRow("tree that selects cells") << true;
}

// The focused row's texts stand where the row's texts stand when it is not focused, left- and right-aligned
// alike, so a column fitted to its contents shows them as whole. Where the view draws them is compared, not
// their pixels: the edge of a letter shows darker on the look behind the focused text than on white.
void TestSkinnedTrees::focusedTextStandsWhereTheOthersDo() {
    QFETCH(bool, tree);
    // "12" and "3" stand right in Id, the other texts stand left, so both alignments are covered.
    GridModel model({"Id", "Name", "Comment"}, {{"12", "val_with_under", "x"}, {"3", "y", "z"}});
    std::unique_ptr<QAbstractItemView> view;
    if (tree) {
        auto* treeView = new QTreeView;
        treeView->setRootIsDecorated(false);
        treeView->setSelectionBehavior(QAbstractItemView::SelectItems);
        view.reset(treeView);
    } else {
        view.reset(new QTableView);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    view->setModel(&model);
    view->resize(360, 160);
    SkinVirtualTree(view.get());
    AutoFitColumns(view.get());
    // Focuses "val_with_under" in row 0.
    view->setCurrentIndex(model.index(0, 1));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Renders the viewport into a recorder and returns each text's box in drawing order.
    const auto boxes = [&view] {
        TextRecorder recorder(view->viewport()->size());
        view->viewport()->render(&recorder);
        QList<QRectF> found;
        for (const RecordedText& text : recorder.Texts())
            found << text.Box;
        return found;
    };
    const QList<QRectF> focused = boxes();
    // Two rows of three columns give six texts.
    QCOMPARE(focused.size(), 6);
    // Clearing the selection model also drops the current index, so the second render shows row 0
    // unfocused; its text boxes must match exactly.
    view->selectionModel()->clear();
    QCOMPARE(focused, boxes());
}

QTEST_MAIN(TestSkinnedTrees)
#include "tst_skinnedtrees.moc"
