#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

// A list of small square pictures, each with a name, kept in the order they were added: the image lists
// that trees, tabs and toolbars draw from. Pictures are rendered once, at the list's size and at twice
// that size for high-density screens. A file is read once for each size while the program runs: every list
// that adds it shares that rendering and its icon, so a page made anew shows the same pixmaps, and the
// greyed and scaled copies that Qt keeps of them are found again instead of made anew.
class IconList {
public:
    explicit IconList(int Size = 16);

    // Appends the picture read from an SVG or PNG file (":/images/..." for the program's own) under Name.
    // A picture that cannot be read raises Exception and adds nothing.
    void Add(const QString& Name, const QString& FileName);

    int Count() const { return static_cast<int>(FItems.size()); }
    int Size() const { return FSize; }
    // The name of the picture at Index; Index must lie in 0 .. Count() - 1.
    const QString& Name(int Index) const;
    // The picture at the list's size.
    const QImage& Image(int Index) const;
    // The picture at both sizes, made on first use; needs the GUI application.
    QIcon Icon(int Index) const;
    // The picture of the first entry named exactly Name; a null icon when there is none.
    QIcon IconOf(const QString& Name) const;
    // The position of the first picture whose name equals Name exactly (every character and its case
    // counts); -1 when there is none.
    int IndexOf(const QString& Name) const;

private:
    struct Rendering;
    struct Item {
        QString Name;
        Rendering* Picture;
    };

    const Item& At(int Index) const;
    static Rendering& Rendered(const QString& FileName, int Size);
    static QImage Render(const QString& FileName, int Pixels);

    int FSize;
    std::vector<Item> FItems;
};
