#include "foundation/xForm.h"

#include <QGuiApplication>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// The rectangle LoadFormPlacement read and the bounds it gave the window for it, kept on the window as a
// property. While the window has those bounds it has not been moved or sized, and SaveFormPlacement writes
// the rectangle back as it was read: a window fitted onto a smaller screen comes back where it was once the
// larger screen is there again.
struct ReadPlacement {
    TRect Stored;
    QRect Placed;
};
constexpr char readPlacementProperty[] = "readPlacement";

// The rectangle to save for the window's normal bounds.
TRect savedRect(const QWidget* form) {
    const QRect bounds = form->geometry();
    const QVariant property = form->property(readPlacementProperty);
    if (property.canConvert<ReadPlacement>()) {
        const auto read = property.value<ReadPlacement>();
        if (read.Placed == bounds) return read.Stored;
    }
    return TRect{bounds.left(), bounds.top(), bounds.width(), bounds.height()};
}

// Key paths keep "\" as their separator: they name elements, not files.
QString placementKey(const QWidget* form, const QString& section) {
    if (form->objectName().isEmpty())
        throw Exception(QStringLiteral("The window has no name to keep its placement under"));
    QString key = section;
    if (!key.isEmpty() && !key.endsWith(QLatin1Char('\\'))) key += QLatin1Char('\\');
    return key + form->objectName();
}

// The frame the window system draws around the window. It is known once the window exists, so the window
// is made here: a window whose placement is loaded is about to be shown.
QMargins frameMargins(QWidget* form) {
    if (!form->isWindow()) return QMargins();
    form->winId();
    const QWindow* window = form->windowHandle();
    return window ? window->frameMargins() : QMargins();
}

// Stored numbers may be anything: they are brought into the range a window can have before any
// arithmetic, so that no sum of them overflows. The window is kept on the screen with its frame, which the
// window system would otherwise move onto the screen and so push the far edges off it.
void setBounds(QWidget* form, int left, int top, int width, int height) {
    const auto position = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    const auto size = [](int v) { return std::clamp(v, 1, QWIDGETSIZE_MAX); };
    const QMargins frame = frameMargins(form);
    const QRect bounds(position(left), position(top), size(width), size(height));
    form->setGeometry(KeepOnScreen(bounds.marginsAdded(frame)).marginsRemoved(frame));
}

void maximize(QWidget* form) {
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

QRect KeepOnScreen(const QRect& bounds) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return bounds;

    QRegion free;
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : screens) {
        const QRect available = screen->availableGeometry();
        free += available;
        const qint64 shown = area(available.intersected(bounds));
        if (shown > bestArea) {
            best = screen;
            bestArea = shown;
        }
    }
    // Whole on the screens, across two of them or on one.
    if (QRegion(bounds).subtracted(free).isEmpty()) return bounds;
    if (!best) best = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen() : screens.first();

    const QRect available = best->availableGeometry();
    QRect result(bounds.topLeft(), bounds.size().boundedTo(available.size()));
    result.moveLeft(std::clamp(result.left(), available.left(), available.right() - result.width() + 1));
    result.moveTop(std::clamp(result.top(), available.top(), available.bottom() - result.height() + 1));
    return result;
}

void LoadFormPlacement(QWidget* Form, const TRect& Default, IXMLIni& Ini, const QString& Section,
                       bool DefaultMaximized) {
    const QString key = placementKey(Form, Section);
    Form->setProperty(readPlacementProperty, QVariant());
    if (!Ini.FindKey(key)) {
        setBounds(Form, Default.Left, Default.Top, Default.Right, Default.Bottom);
        if (DefaultMaximized) maximize(Form);
        return;
    }
    Ini.OpenKey(key, false, -1);
    const TRect stored = Ini.ReadRect(QStringLiteral("Rect"), Default);
    // Too small a size is taken for a broken value: the window keeps the bounds it has.
    if (stored.Right > 100 && stored.Bottom > 100) {
        setBounds(Form, stored.Left, stored.Top, stored.Right, stored.Bottom);
        Form->setProperty(readPlacementProperty,
                          QVariant::fromValue(ReadPlacement{stored, Form->geometry()}));
    }
    if (Ini.ReadBool(QStringLiteral("Maximize"), DefaultMaximized)) maximize(Form);
}

void SaveFormPlacement(QWidget* Form, IXMLIni& Ini, const QString& Section) {
    Ini.OpenKey(placementKey(Form, Section), true, -1);
    Ini.WriteBool(QStringLiteral("Maximize"), false);
    const Qt::WindowStates state = Form->windowState();
    if (state & Qt::WindowMinimized) return;
    if (state & Qt::WindowMaximized) {
        Ini.WriteBool(QStringLiteral("Maximize"), true);
        return;
    }
    Ini.WriteRect(QStringLiteral("Rect"), savedRect(Form));
}
