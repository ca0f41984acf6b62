#pragma once

#include "platform/Skins.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;
class QRect;

// Paints the current skin's panel look (background and border, normal state) into the rectangle: the
// background the wizard's pages and the page list's current row share.
void PaintPanelLook(QPainter& Painter, const QRect& Rect);

// The entries of a page list: each a text and an object that the owner attaches (none for a group row).
// The list does not own the objects.
class TWizardPages {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    void Clear() { FEntries.clear(); }
    void Add(const QString& Text, void* Object = nullptr) { FEntries.push_back({Text, Object}); }
    void Insert(int Index, const QString& Text, void* Object = nullptr);
    const QString& Strings(int Index) const { return FEntries.at(Index).Text; }
    void* Objects(int Index) const { return FEntries.at(Index).Object; }
    // The position of the first entry carrying Object; -1 when none does.
    int IndexOfObject(const void* Object) const;
    // The position of the first entry whose text equals Text without regard to case; -1 when none does.
    int IndexOf(const QString& Text) const;

private:
    struct TEntry {
        QString Text;
        void* Object;
    };
    std::vector<TEntry> FEntries;
};

// The list of a wizard's pages on the left of the dialog: it marks the current page and lets the user jump
// to a page with a click. An entry whose text is a group name, "\" and a page name belongs to that group;
// only the pages of the current page's group are listed, below their group's row. The control inserts the
// group rows into Pages itself (entries without object) when it draws. An entry of the owner's whose
// text is the group's name, before the group's pages, is the group's row instead; when it carries an
// object it is a page as well, marked and clicked as itself, else it stands for the group's first page.
//
// Rows are 32 pixels high below a 16-pixel margin. The whole control is drawn into a cached picture when
// PageIndex is set and when it is resized, never while painting.
class TxWizardBox : public QWidget {
    Q_OBJECT
public:
    // Asked before a click changes PageIndex; setting bAllow to false refuses the change.
    using TOnChangingEvent =
        std::function<void(TxWizardBox* Sender, int CurrentPage, int NewPage, bool& bAllow)>;
    using TNotifyEvent = std::function<void(TxWizardBox* Sender)>;

    explicit TxWizardBox(QWidget* Owner = nullptr);
    ~TxWizardBox() override;

    TWizardPages& Pages() { return FPages; }
    const TWizardPages& Pages() const { return FPages; }
    int PageIndex() const { return FPageIndex; }
    // Makes the entry current (no range check, no events) and redraws the picture. The owner sets it after
    // changing Pages; until it is 0 or more the control shows a blank picture.
    void SetPageIndex(int Value);
    QColor ActiveFontColor() const { return FActiveFontColor; }
    void SetActiveFontColor(const QColor& Value) { FActiveFontColor = Value; }
    QColor InactiveFontColor() const { return FInactiveFontColor; }
    void SetInactiveFontColor(const QColor& Value) { FInactiveFontColor = Value; }

    // For each row drawn, from the top, the index of its entry in Pages.
    const QList<int>& Indexes() const { return FIndexes; }
    // True when the entry was a group row at the last redraw.
    bool IsGroupRow(int Index) const;
    // The picture the control shows.
    const QPixmap& Picture() const { return FBitmap; }

    TNotifyEvent OnChange;
    TOnChangingEvent OnChanging;

    // Row geometry: rows start below the top margin, each RowHeight high; texts start at TextLeft, the
    // pages of a group GroupIndent further right.
    static constexpr int TopMargin = 16;
    static constexpr int RowHeight = 32;
    static constexpr int TextLeft = 24;
    static constexpr int GroupIndent = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // True for a group row that is no page itself: it stands for the first page after it.
    bool StandsForNextPage(int Index) const;
    void GroupPages();
    void DrawPages();
    void DrawRow(QPainter& Canvas, int Index, int Row, const QString& ActiveGroup);
    void Click(int Y);

    int FPageIndex = -1;
    TWizardPages FPages;
    QPixmap FBitmap;
    QPixmap FBackground;
    QColor FInactiveFontColor = Qt::black;
    QColor FActiveFontColor = QColor(0, 0, 128);
    QList<int> FIndexes;
    std::vector<bool> FPageProp;
    Skins::Subscription FSkinChange;
};
