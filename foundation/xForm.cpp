#include "foundation/xForm.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Smallest part of a window's top edge, in pixels, that must lie on a screen for the user to grab it.
constexpr int minimumGrip = 100;

// Key paths keep "\" as their separator: they name elements, not files.
QString placementKey(const QWidget* form, const QString& section) {
    if (form->objectName().isEmpty())
        throw Exception(QStringLiteral("The window has no name to keep its placement under"));
    QString key = section;
    if (!key.isEmpty() && !key.endsWith(QLatin1Char('\\'))) key += QLatin1Char('\\');
    return key + form->objectName();
}

// Stored numbers may be anything: they are brought into the range a window can have before any
// arithmetic, so that no sum of them overflows.
void setBounds(QWidget* form, int left, int top, int width, int height) {
    const auto position = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    const auto size = [](int v) { return std::clamp(v, 1, QWIDGETSIZE_MAX); };
    form->setGeometry(KeepOnScreen(QRect(position(left), position(top), size(width), size(height))));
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

    const QRect topEdge(bounds.left(), bounds.top(), bounds.width(), 1);
    const int grip = std::min(minimumGrip, bounds.width());
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : screens) {
        const QRect available = screen->availableGeometry();
        if (available.intersected(topEdge).width() >= grip) return bounds;
        const qint64 shown = area(available.intersected(bounds));
        if (shown > bestArea) {
            best = screen;
            bestArea = shown;
        }
    }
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
    if (!Ini.FindKey(key)) {
        setBounds(Form, Default.Left, Default.Top, Default.Right, Default.Bottom);
        if (DefaultMaximized) maximize(Form);
        return;
    }
    Ini.OpenKey(key, false, -1);
    const TRect stored = Ini.ReadRect(QStringLiteral("Rect"), Default);
    // Too small a size is taken for a broken value: the window keeps the bounds it has.
    if (stored.Right > 100 && stored.Bottom > 100)
        setBounds(Form, stored.Left, stored.Top, stored.Right, stored.Bottom);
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
    const QRect bounds = Form->geometry();
    Ini.WriteRect(QStringLiteral("Rect"),
                  TRect{bounds.left(), bounds.top(), bounds.width(), bounds.height()});
}
