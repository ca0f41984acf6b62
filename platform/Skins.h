#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class QPainter;
class QRect;
class QStyle;

// The program's looks. A skin is a widget style with a palette, and the colours of the parts that are
// painted in the skin: push buttons (and the column headers of skinned trees), the selected item, tabs.
// One skin is current for the whole program; choosing another repaints every window with it.
//
// Every text stands out from what it is drawn on: a label on a part painted in a look takes that look's
// text colour; toolbars, status bars and the captions of dock panels show the skin's own palette wherever
// they stand, white page or dark sheet; the expand marks of trees and the marks of menus (the dot of a
// checked item, a submenu's arrow) take the view's text colour.
namespace Skins {

// One state of a part painted in the skin: a body that runs from a top to a bottom colour, a border of two
// lines (outer and inner, each lit at the top-left and shaded at the bottom-right), and the text on it.
// An invalid colour paints nothing: no BodyTop means no body, no BodyBottom a solid body.
struct SkinLook {
    QColor BodyTop, BodyBottom;
    QColor BorderOuterTopLeft, BorderInnerTopLeft, BorderInnerBottomRight, BorderOuterBottomRight;
    QColor Text;
};

enum class SkinPart { ButtonNormal, ButtonHot, ButtonPressed, ItemSelected, TabNormal, TabHot, TabChecked };
constexpr std::size_t SkinPartCount = 7;

struct Skin {
    QString Name;
    QString StyleName; // a key of QStyleFactory
    QPalette Palette;
    std::array<SkinLook, SkinPartCount> Looks;

    const SkinLook& Look(SkinPart part) const { return Looks[static_cast<std::size_t>(part)]; }
};

// The skins in the order the "View" menu lists them.
QStringList Names();
// "Office 2007 Blue", the skin every start applies.
QString DefaultName();
// The skin of that exact name; nullptr when there is none.
const Skin* Find(const QString& name);

// The current skin: the default until another is chosen.
const Skin& Current();
QString CurrentName();
// Makes the named skin current, gives the application its style and palette (when a QApplication exists)
// and tells every subscriber. An unknown name changes nothing and gives false.
bool SetCurrent(const QString& name);

// Replaces one look of a skin; the current skin's windows show it when they next paint.
void SetLook(const QString& skinName, SkinPart part, const SkinLook& look);

// A new instance of the current skin's style (with the skinned painting of buttons and tabs), for widgets
// that keep a style of their own on top of it. The caller owns it.
QStyle* CreateStyle();

// Paints the look into the rectangle: body, then the border lines.
void PaintLook(QPainter& painter, const QRect& rect, const SkinLook& look);

// Keeps a change callback registered while alive.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<std::function<void()>> callback);
    ~Subscription();
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    void Release();
    std::shared_ptr<std::function<void()>> FCallback;
};

// Calls the callback after every SetCurrent, in the order of subscription, until the result is destroyed.
// A callback that throws is reported through AppErrors; the others still run.
[[nodiscard]] Subscription OnChange(std::function<void()> callback);

} // namespace Skins
