#pragma once

#include "platform/Skins.h"

#include <QPointer>
#include <QRgb>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;
class QPainter;
class QRect;
class QStyle;
class QStyleOptionHeader;
class QStyleOptionViewItem;
class QWidget;

// Skinned painting of the program's trees and grids (QTreeView, QTableView): column headers drawn as skinned
// buttons, the focused row drawn in the skin's selected look with its text in black, and columns that an
// automatic fit leaves at least as wide as their captions.
//
// A full-row tree (selection behaviour SelectRows) fills its focused row with FocusedRowColour and shows
// its focused column in the selected look; a cell-select tree shows the selected look behind the text of
// its focused row and keeps its own background around it.

// The focused row's colour outside the focused cell.
constexpr QRgb FocusedRowColour = qRgb(251, 255, 223);

// Hooks every tree and grid inside Control, visiting its children in order and their children in turn; the
// children of a hooked view are not visited.
void SkinVirtualTrees(QWidget* Control);
// Hooks one view: its column header gets the skinned look and the caption-wide fit; its items get the
// focused-row painting unless the view has a delegate of its own (it draws its items itself).
void SkinVirtualTree(QAbstractItemView* Tree);
bool IsCellSelect(const QAbstractItemView* Tree);

// The narrowest a column may be after an automatic fit: its caption's width plus 20 pixels.
int MinimumColumnWidth(const QHeaderView* Header, int Column);
// Fits every column to its contents, then widens those narrower than MinimumColumnWidth.
void AutoFitColumns(QAbstractItemView* Tree);

// The handlers that hooked views share; one instance serves the program and keeps no state of a view.
class TVTHelper {
public:
    static TVTHelper& Instance();

    // Widens every column narrower than MinimumColumnWidth; wider ones keep their width.
    void TreeAfterAutoFitColumns(QHeaderView* Sender);
    // Paints one header section as a skinned button (pressed, hot or normal) with its caption.
    void TreeHeaderDraw(QPainter& HeaderCanvas, const QStyleOptionHeader& Column);
    // The focused row of a full-row tree: fills the cell with FocusedRowColour.
    void TreeBeforeItemErase(QAbstractItemView* Sender, QPainter& TargetCanvas, const QModelIndex& Node,
                             const QRect& ItemRect);
    // The focused row: the selected look (behind the text, or the whole focused cell of a full-row tree)
    // and the cell's text in black, or in the colour the model gives, where the other rows show theirs.
    void TreeAfterCellPaint(QAbstractItemView* Sender, QPainter& TargetCanvas, const QModelIndex& Node,
                            const QStyleOptionViewItem& Cell);

    // The style that hooked headers paint with; it follows the current skin.
    QStyle* HeaderStyle();

private:
    TVTHelper() = default;

    QPointer<QStyle> FHeaderStyle;
    Skins::Subscription FSkinChange;
};
