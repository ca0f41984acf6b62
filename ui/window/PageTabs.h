#pragma once

#include "foundation/ScopedReplacement.h"
#include "foundation/xUtils.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

class TCommonFrame;

// The tab control of the main window's pages and the tabs' own colours and painting.

// A page's caption is a name, not a label with a shortcut key: its tab's text holds it with each "&"
// doubled, so the bar neither underlines the character after an "&" nor makes that key switch tabs.
QString TabTextOf(const QString& Caption);
// The caption a tab's text holds.
QString CaptionOf(const QString& TabText);
// The most characters of a caption a tab holds whole: more than a database's path gives, with its page's
// prefix ("SQL Editor: ") and a few bytes shown as "\xE9" (PATH_MAX is 4096 bytes), and cheap to measure.
inline constexpr int MaxWholeCaptionChars = 8192;
// What a tab holds of a caption, which the bar measures, shows and gives as the tool tip: the caption,
// unless it is longer than MaxWholeCaptionChars, so no path but a name of a database object, which may be
// megabytes long: then what a name shows (MaxDisplayChars characters and CutMark), its line breaks and
// tabs kept for the tool tip.
QString TabCaptionOf(const QString& Caption);

// Where the hues of new tabs come from: whole numbers from 0 to 359, random unless a test scripts them.
namespace TabHues {

using Source = std::function<int()>;

int Next();

// While alive, Next() calls the given source.
class Replace : public ScopedReplacement<Source> {
public:
    explicit Replace(Source source);
};

} // namespace TabHues

// The colour of a hue, saturation and lightness as the tabs use it (all three fractions; the hue is
// brought once into 0..1, saturation and lightness are clamped into 0..1).
TColor TabHSLToColor(double Hue, double Saturation, double Lightness);

// The sheet of one page tab: it holds the page, filling it, and the tab's two gradient colours.
class TPageItem : public QWidget {
    Q_OBJECT
public:
    // Picks the colours against the last tab of AOwner; the sheet is not yet one of its tabs.
    explicit TPageItem(QTabWidget* AOwner);
    ~TPageItem() override;

    TColor FColorTop = 0;
    TColor FColorBottom = 0;
    // The page on the sheet; set once, when the page is placed.
    QPointer<TCommonFrame> Frame;

    // Places the page on the sheet, filling it.
    void SetFrame(TCommonFrame* AFrame);

private:
    void PickTabColors(QTabWidget* AOwner);
};

// The bar of the page tabs, painting each tab in its own colours: a vertical gradient from its top to its
// bottom colour, both darkened on the active and on the hovered tab, a light blue outline open at the
// bottom, and a gold line along the top of the active tab. The active caption is bold and black, the others
// normal and dark grey. Tabs have close buttons and are reordered by dragging.
//
// A caption shows on one line, line breaks marked; one wider than MaxCaptionChars average characters is
// shown cut in its middle, so its start and its end (a file's or a table's name) stay in sight. The tab's
// text (the whole caption, or of a name of megabytes what a name shows: TabCaptionOf) is then the tab's
// tool tip, in lines short enough for the screen.
class TPageTabBar : public QTabBar {
    Q_OBJECT
public:
    // Most captions show whole ("SQL Editor: " and a short path, a table's name), and the tabs of two cut
    // ones still fit side by side in the page area of the window's default size.
    static constexpr int MaxCaptionChars = 40;

    explicit TPageTabBar(QWidget* parent = nullptr);

    // The caption the tab shows: its caption on one line, cut in the middle where it is too wide.
    QString ShownCaption(int Index) const;

    // The tab under the mouse, -1 for none.
    int HotIndex() const { return FHotIndex; }

protected:
    bool event(QEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void TabDrawItem(QPainter& Canvas, int Index);
    // The active caption's font, in which a tab is measured whether active or not.
    QFont CaptionFont() const;
    void SetHotIndex(int Index);

    int FHotIndex = -1;
    int FPressedIndex = -1;
    QPoint FPressPos;
    bool FDragging = false;
};

// The tab control of the pages: sheets are TPageItems, the bar a TPageTabBar.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    TPageTabBar* PageTabBar() const { return static_cast<TPageTabBar*>(tabBar()); }
    // The sheet of a tab; null for an index outside the tabs.
    TPageItem* Item(int Index) const;
};
