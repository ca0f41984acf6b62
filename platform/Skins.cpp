#include "platform/Skins.h"

#include "foundation/AppErrors.h"

#include <QApplication>
#include <QDockWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <vector>

namespace Skins {
namespace {

// The colours of one skin's palette; the shades between (light, mid, dark) follow from the button colour.
struct PaletteColours {
    QRgb Window, WindowText, Base, AlternateBase, Text, Button, ButtonText, Highlight, HighlightedText;
};

QPalette MakePalette(const PaletteColours& c) {
    QPalette palette{QColor(c.Button), QColor(c.Window)};
    palette.setColor(QPalette::WindowText, QColor(c.WindowText));
    palette.setColor(QPalette::Base, QColor(c.Base));
    palette.setColor(QPalette::AlternateBase, QColor(c.AlternateBase));
    palette.setColor(QPalette::Text, QColor(c.Text));
    palette.setColor(QPalette::ButtonText, QColor(c.ButtonText));
    palette.setColor(QPalette::Highlight, QColor(c.Highlight));
    palette.setColor(QPalette::HighlightedText, QColor(c.HighlightedText));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFFFFE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, QColor(0x0000FF));
    const QColor disabled = palette.color(QPalette::Dark);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

SkinLook Look(QRgb top, QRgb bottom, QRgb outer, QRgb innerLight, QRgb innerShade, QRgb text) {
    return SkinLook{QColor(top),        QColor(bottom), QColor(outer), QColor(innerLight),
                    QColor(innerShade), QColor(outer),  QColor(text)};
}

// The amber of hot, pressed and selected parts that the three Office 2007 skins share.
const SkinLook OfficeHot = Look(0xFFFCE6, 0xFFD976, 0xDBCE99, 0xFFFFF7, 0xFFE8A6, 0x000000);
const SkinLook OfficePressed = Look(0xF7B973, 0xFDDC92, 0x8E8165, 0xE9A65F, 0xFFE7AE, 0x000000);
const SkinLook OfficeSelected = Look(0xFFF2C8, 0xFFD56F, 0xC2A35B, 0xFFFAE6, 0xFFE29A, 0x000000);

std::vector<Skin> MakeSkins() {
    std::vector<Skin> skins;
    // Looks in the order of SkinPart: ButtonNormal, ButtonHot, ButtonPressed, ItemSelected, TabNormal,
    // TabHot, TabChecked.
    // clang-format off
    skins.push_back({"Office 2007 Blue", "Fusion",
        MakePalette({0xD6E4F5, 0x000000, 0xFFFFFF, 0xF3F7FC, 0x000000, 0xE3EDFA, 0x15428B, 0xC3DCF9, 0x000000}),
        {Look(0xF8FBFF, 0xD9E7F8, 0x8DB2E3, 0xFFFFFF, 0xE7F0FB, 0x15428B), OfficeHot, OfficePressed, OfficeSelected,
         Look(0xEAF2FC, 0xCBDDF5, 0x8BA0BC, 0xF8FBFF, 0xDCE8F8, 0x15428B),
         Look(0xFFFBEA, 0xFFE6A0, 0x8BA0BC, 0xFFFFFF, 0xFFF0C4, 0x000000),
         Look(0xFFFFFF, 0xE8F1FC, 0x8BA0BC, 0xFFFFFF, 0xF1F6FD, 0x000000)}});
    skins.push_back({"Office 2007 Silver", "Fusion",
        MakePalette({0xE5E9EE, 0x000000, 0xFFFFFF, 0xF4F5F7, 0x000000, 0xEEF1F4, 0x2E2E2E, 0xC8D6E5, 0x000000}),
        {Look(0xFBFBFC, 0xDCE0E6, 0xA4ABB5, 0xFFFFFF, 0xEBEDF0, 0x3B3B3B), OfficeHot, OfficePressed, OfficeSelected,
         Look(0xF2F3F5, 0xD9DDE3, 0xA0A7B1, 0xFFFFFF, 0xE6E8EC, 0x3B3B3B),
         Look(0xFFFBEA, 0xFFE6A0, 0xA0A7B1, 0xFFFFFF, 0xFFF0C4, 0x000000),
         Look(0xFFFFFF, 0xEDEFF2, 0xA0A7B1, 0xFFFFFF, 0xF5F6F8, 0x000000)}});
    skins.push_back({"Office 2007 Black", "Fusion",
        MakePalette({0x3C3F44, 0xF0F0F0, 0xFFFFFF, 0xF1F2F4, 0x000000, 0x5A5F66, 0xFFFFFF, 0x4A6F9E, 0xFFFFFF}),
        {Look(0x6E737A, 0x4D5157, 0x2B2D31, 0x8E939A, 0x575B61, 0xFFFFFF), OfficeHot, OfficePressed, OfficeSelected,
         Look(0x6B7078, 0x4A4E54, 0x2D2F33, 0x80858C, 0x52565C, 0xFFFFFF),
         Look(0xFFFBEA, 0xFFE6A0, 0x2D2F33, 0xFFFFFF, 0xFFF0C4, 0x000000),
         Look(0xFFFFFF, 0xE2E4E8, 0x2D2F33, 0xFFFFFF, 0xEEEFF1, 0x000000)}});
    skins.push_back({"Aluminum", "Fusion",
        MakePalette({0xDDDDDD, 0x000000, 0xFFFFFF, 0xF3F3F3, 0x000000, 0xE6E6E6, 0x000000, 0xB5D5FF, 0x000000}),
        {Look(0xFDFDFD, 0xCFCFCF, 0x8C8C8C, 0xFFFFFF, 0xE2E2E2, 0x000000),
         Look(0xFFFFFF, 0xDCE9F8, 0x6F8EB7, 0xFFFFFF, 0xE9F1FB, 0x000000),
         Look(0xB9D3F3, 0x7FAEE8, 0x4F71A0, 0x9FBFE8, 0xC9DDF6, 0x000000),
         Look(0xC7DDF8, 0x9EC2F0, 0x6F95C7, 0xDDEAFB, 0xB5D0F3, 0x000000),
         Look(0xF0F0F0, 0xD2D2D2, 0x8C8C8C, 0xFFFFFF, 0xE0E0E0, 0x000000),
         Look(0xFFFFFF, 0xE4EDF8, 0x8C8C8C, 0xFFFFFF, 0xF0F5FB, 0x000000),
         Look(0xFFFFFF, 0xF4F4F4, 0x8C8C8C, 0xFFFFFF, 0xFAFAFA, 0x000000)}});
    skins.push_back({"Human", "Fusion",
        MakePalette({0xEFEBE7, 0x3C3B37, 0xFFFFFF, 0xF7F4F1, 0x000000, 0xE6DED5, 0x3C3B37, 0xF07746, 0x000000}),
        {Look(0xF8F5F2, 0xDDD2C6, 0xA38F7A, 0xFFFFFF, 0xEAE2D9, 0x3C3B37),
         Look(0xFFF9F3, 0xF3D7BC, 0xD18E56, 0xFFFFFF, 0xF8E6D4, 0x000000),
         Look(0xE8B88A, 0xF6D5B4, 0x9C5F2F, 0xD9A475, 0xFAE3CC, 0x000000),
         Look(0xFCC9A0, 0xF39A62, 0xC8642A, 0xFEDDC3, 0xF5AE80, 0x000000),
         Look(0xF1ECE6, 0xDCD0C3, 0xA38F7A, 0xFFFFFF, 0xE6DDD3, 0x3C3B37),
         Look(0xFFF8F0, 0xF5DFC8, 0xA38F7A, 0xFFFFFF, 0xF9EADB, 0x000000),
         Look(0xFFFFFF, 0xF6F1EC, 0xA38F7A, 0xFFFFFF, 0xFAF7F4, 0x000000)}});
    // clang-format on
    return skins;
}

struct Registry {
    std::vector<Skin> Skins = MakeSkins();
    std::size_t CurrentIndex = 0; // the default skin stands first
    std::vector<std::weak_ptr<std::function<void()>>> Subscribers;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

Skin* FindMutable(const QString& name) {
    for (Skin& skin : TheRegistry().Skins)
        if (skin.Name == name) return &skin;
    return nullptr;
}

void Notify() {
    auto& subscribers = TheRegistry().Subscribers;
    std::erase_if(subscribers, [](const auto& entry) { return entry.expired(); });
    // A callback may subscribe or unsubscribe: run over a copy of the live ones.
    std::vector<std::shared_ptr<std::function<void()>>> callbacks;
    for (const auto& entry : subscribers)
        if (auto callback = entry.lock()) callbacks.push_back(std::move(callback));
    for (const auto& callback : callbacks)
        AppErrors::Guard(*callback);
}

SkinPart ButtonPart(const QStyle::State state) {
    if (state & (QStyle::State_Sunken | QStyle::State_On)) return SkinPart::ButtonPressed;
    if ((state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled)) return SkinPart::ButtonHot;
    return SkinPart::ButtonNormal;
}

SkinPart TabPart(const QStyle::State state) {
    if (state & QStyle::State_Selected) return SkinPart::TabChecked;
    if (state & QStyle::State_MouseOver) return SkinPart::TabHot;
    return SkinPart::TabNormal;
}

// The palette of a skin's own chrome: every role is the skin's, none is taken from the area the chrome
// stands on.
QPalette ChromePalette() {
    QPalette palette = Current().Palette;
    palette.setResolveMask(~QPalette::ResolveMask(0));
    return palette;
}

// Toolbars, status bars and the caption bars of dock panels are painted in the skin's colours wherever they
// stand (on a white page or on a dark tab sheet), so the skin's window and button texts on them stand out.
bool IsChrome(const QWidget* widget) {
    if (qobject_cast<const QToolBar*>(widget) || qobject_cast<const QStatusBar*>(widget)) return true;
    const auto* dock = qobject_cast<const QDockWidget*>(widget->parentWidget());
    return dock && dock->titleBarWidget() == widget;
}

// The look of the body under an enabled button's label; none where no body is painted (a flat push button
// or an auto-raised tool button at rest) or the label keeps its disabled colour.
const SkinLook* ButtonBody(const QStyleOption& option, bool bodyShown) {
    if (!bodyShown || !(option.state & QStyle::State_Enabled)) return nullptr;
    return &Current().Look(ButtonPart(option.state));
}

// A tab in its look. The checked tab opens into its page: its lines on the page's side fall outside the
// tab. A tab along the bottom is the mirror image of one along the top.
void PaintTabShape(QPainter& painter, const QStyleOptionTab& tab) {
    const SkinLook& look = Current().Look(TabPart(tab.state));
    painter.save();
    if (tab.shape == QTabBar::RoundedSouth) {
        painter.translate(0, tab.rect.top() + tab.rect.bottom() + 1);
        painter.scale(1, -1);
    }
    painter.setClipRect(tab.rect);
    PaintLook(painter,
              tab.state & QStyle::State_Selected ? tab.rect.adjusted(0, 0, 0, 2)
                                                 : tab.rect.adjusted(0, 2, 0, 0),
              look);
    painter.restore();
}

// The palettes that the base style paints arrows and expand marks with. It keeps those pictures in
// QPixmapCache under the palette's cache key, and that key is new for every palette changed or resolved
// anew: for a palette recoloured for one paint, and for the palette of each widget below one that sets its
// own (a toolbar, a dock caption) on every page opened. Pictures kept under such keys are never found
// again, and they fill the cache and the memory all day long. So the base style gets its palettes from
// here: one for each set of colours, made once and handed out again; the ones used last are kept.
class SharedPalettes {
public:
    // A palette of the source's colours and colour group; its window and button texts in Text when that
    // is valid.
    QPalette Get(const QPalette& source, const QColor& text = QColor()) {
        auto found = std::find_if(FEntries.begin(), FEntries.end(), [&](const Entry& entry) {
            return entry.Text == text && entry.Source == source;
        });
        if (found == FEntries.end()) {
            QPalette palette = source;
            if (text.isValid()) {
                palette.setColor(QPalette::WindowText, text);
                palette.setColor(QPalette::ButtonText, text);
            }
            if (FEntries.size() == Capacity) FEntries.pop_back();
            found = FEntries.insert(FEntries.begin(), Entry{source, text, palette});
        }
        std::rotate(FEntries.begin(), found, found + 1);
        QPalette palette = FEntries.front().Palette;
        palette.setCurrentColorGroup(source.currentColorGroup());
        return palette;
    }

private:
    struct Entry {
        QPalette Source;
        QColor Text;
        QPalette Palette;
    };
    static constexpr std::size_t Capacity = 32;
    std::vector<Entry> FEntries; // the one used last first
};

bool IsArrow(QStyle::PrimitiveElement element) {
    return element == QStyle::PE_IndicatorArrowUp || element == QStyle::PE_IndicatorArrowDown ||
           element == QStyle::PE_IndicatorArrowLeft || element == QStyle::PE_IndicatorArrowRight;
}

// The application style of a skin: its base style, with push buttons and the tabs of tab bars along the
// top or the bottom painted in the skin's looks, and selections of item views that cover the items alone.
// Whatever paints a body in a look also writes the text on it in that look's colour.
class SkinStyle : public QProxyStyle {
public:
    explicit SkinStyle(QStyle* base) : QProxyStyle(base) {}

    QPalette standardPalette() const override { return Current().Palette; }

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (!IsChrome(widget)) return;
        widget->setPalette(ChromePalette());
        widget->setAutoFillBackground(true);
    }
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // A selection covers the item alone, not the tree's branch lines beside it.
        if (hint == SH_ItemView_ShowDecorationSelected) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand) {
            SkinLook look = Current().Look(ButtonPart(option->state));
            // A button that Enter or the keyboard would press shows the hot look's frame.
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
            if ((option->state & State_HasFocus) || isDefault) {
                const SkinLook& hot = Current().Look(SkinPart::ButtonHot);
                look.BorderOuterTopLeft = hot.BorderOuterTopLeft;
                look.BorderOuterBottomRight = hot.BorderOuterBottomRight;
            }
            PaintLook(*painter, option->rect, look);
            return;
        }
        if (element == PE_IndicatorBranch || IsArrow(element)) {
            // Expand marks stand in a view, on its base colour: they are drawn in the view's text colour.
            // Other arrows keep their colours.
            const QColor text =
                element == PE_IndicatorBranch ? option->palette.color(QPalette::Text) : QColor();
            QStyleOption mark(*option);
            mark.palette = FPalettes.Get(option->palette, text);
            QProxyStyle::drawPrimitive(element, &mark, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const State pushed = State_Sunken | State_On;
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && element == CE_PushButtonLabel) {
            const bool flat = (button->features & QStyleOptionButton::Flat) && !(button->state & pushed);
            if (const SkinLook* body = ButtonBody(*button, !flat)) {
                DrawInColour(element, *button, body->Text, painter, widget);
                return;
            }
        }
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            button && element == CE_ToolButtonLabel) {
            if (const SkinLook* body = ButtonBody(*button, button->state & (pushed | State_Raised))) {
                DrawInColour(element, *button, body->Text, painter, widget);
                return;
            }
        }
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && element == CE_MenuItem) {
            // A menu is painted in the view colours, not a button's: its marks (the dot of a checked item, a
            // submenu's arrow) are drawn in the menu's text colour.
            QStyleOptionMenuItem marked(*item);
            marked.palette.setBrush(QPalette::ButtonText, item->palette.text());
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (tab && (tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedSouth)) {
            if (element == CE_TabBarTabShape) {
                PaintTabShape(*painter, *tab);
                return;
            }
            // A tab bar that paints its own tabs draws their labels alone and colours them itself.
            if (element == CE_TabBarTab) {
                proxy()->drawControl(CE_TabBarTabShape, tab, painter, widget);
                DrawInColour(CE_TabBarTabLabel, *tab, Current().Look(TabPart(tab->state)).Text, painter,
                             widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Draws a label element with its text in the colour given.
    template <class Option>
    void DrawInColour(ControlElement element, const Option& option, const QColor& colour, QPainter* painter,
                      const QWidget* widget) const {
        Option coloured(option);
        coloured.palette = FPalettes.Get(option.palette, colour);
        QProxyStyle::drawControl(element, &coloured, painter, widget);
    }

    mutable SharedPalettes FPalettes;
};

void FillLine(QPainter& painter, const QRect& line, const QColor& colour) {
    if (colour.isValid()) painter.fillRect(line, colour);
}

// The four sides of a rectangle as one-pixel lines: lit top and left, shaded bottom and right.
void PaintFrame(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0) return;
    FillLine(painter, QRect(r.left(), r.top(), r.width(), 1), topLeft);
    FillLine(painter, QRect(r.left(), r.top(), 1, r.height()), topLeft);
    FillLine(painter, QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    FillLine(painter, QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

} // namespace

QStringList Names() {
    QStringList names;
    for (const Skin& skin : TheRegistry().Skins)
        names << skin.Name;
    return names;
}

QString DefaultName() {
    return QStringLiteral("Office 2007 Blue");
}

const Skin* Find(const QString& name) {
    return FindMutable(name);
}

const Skin& Current() {
    Registry& registry = TheRegistry();
    return registry.Skins[registry.CurrentIndex];
}

QString CurrentName() {
    return Current().Name;
}

bool SetCurrent(const QString& name) {
    Registry& registry = TheRegistry();
    const Skin* skin = Find(name);
    if (!skin) return false;
    registry.CurrentIndex = static_cast<std::size_t>(skin - registry.Skins.data());
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setStyle(CreateStyle());
        QApplication::setPalette(skin->Palette);
    }
    Notify();
    return true;
}

void SetLook(const QString& skinName, SkinPart part, const SkinLook& look) {
    if (Skin* skin = FindMutable(skinName)) skin->Looks[static_cast<std::size_t>(part)] = look;
}

QStyle* CreateStyle() {
    QStyle* base = QStyleFactory::create(Current().StyleName);
    if (!base) base = QStyleFactory::create(QStringLiteral("Fusion"));
    return new SkinStyle(base);
}

void PaintLook(QPainter& painter, const QRect& rect, const SkinLook& look) {
    if (look.BodyTop.isValid()) {
        if (look.BodyBottom.isValid()) {
            QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
            gradient.setColorAt(0, look.BodyTop);
            gradient.setColorAt(1, look.BodyBottom);
            painter.fillRect(rect, gradient);
        } else {
            painter.fillRect(rect, look.BodyTop);
        }
    }
    PaintFrame(painter, rect, look.BorderOuterTopLeft, look.BorderOuterBottomRight);
    PaintFrame(painter, rect.adjusted(1, 1, -1, -1), look.BorderInnerTopLeft, look.BorderInnerBottomRight);
}

Subscription::Subscription(std::shared_ptr<std::function<void()>> callback)
    : FCallback(std::move(callback)) {}

Subscription::~Subscription() {
    Release();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Release();
        FCallback = std::move(other.FCallback);
    }
    return *this;
}

void Subscription::Release() {
    // The registry keeps only a weak reference: dropping ours ends the subscription.
    FCallback.reset();
}

Subscription OnChange(std::function<void()> callback) {
    auto shared = std::make_shared<std::function<void()>>(std::move(callback));
    TheRegistry().Subscribers.push_back(shared);
    return Subscription(std::move(shared));
}

} // namespace Skins
