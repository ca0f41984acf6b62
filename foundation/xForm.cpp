#include "foundation/xForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// The rectangle LoadFormPlacement read, the bounds it asked for (the rectangle brought into range) and the
// bounds it gave the window for them with the frame it counted, kept on the window as a property. While the
// window has those bounds it has not been moved or sized: SaveFormPlacement writes the rectangle back as it
// was read, so a window fitted onto a smaller screen comes back where it was once the larger screen is there
// again; and a frame the window manager tells only once it shows the window fits the window again.
struct ReadPlacement {
    TRect Stored;
    QRect Asked;
    QRect Placed;
    QMargins Frame;
};
constexpr char readPlacementProperty[] = "readPlacement";

std::optional<ReadPlacement> readPlacementOf(const QWidget* form) {
    const QVariant property = form->property(readPlacementProperty);
    if (!property.canConvert<ReadPlacement>()) return std::nullopt;
    return property.value<ReadPlacement>();
}

// The rectangle to save for the window's normal bounds.
TRect savedRect(const QWidget* form) {
    const QRect bounds = form->geometry();
    const auto read = readPlacementOf(form);
    if (read && read->Placed == bounds) return read->Stored;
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

WindowFrame::Source frameSource;

// The frame the window system draws around the window, as far as it knows it once the window exists, so the
// window is made here: a window whose placement is loaded is about to be shown.
QMargins frameMargins(QWidget* form) {
    if (form->isWindow()) form->winId();
    return WindowFrame::Of(form);
}

// Stored numbers may be anything: they are brought into the range a window can have before any
// arithmetic, so that no sum of them overflows.
QRect boundsOf(const TRect& r) {
    const auto position = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    const auto size = [](int v) { return std::clamp(v, 1, QWIDGETSIZE_MAX); };
    return QRect(position(r.Left), position(r.Top), size(r.Right), size(r.Bottom));
}

// The window is kept on the screen with its frame, which the window system would otherwise move onto the
// screen and so push the far edges off it.
void setFittedBounds(QWidget* form, const QRect& bounds, const QMargins& frame) {
    form->setGeometry(KeepOnScreen(bounds.marginsAdded(frame)).marginsRemoved(frame));
}

// Gives the window the bounds read, fitted with the frame counted, and keeps what it was given.
void placeAsRead(QWidget* form, ReadPlacement read) {
    setFittedBounds(form, read.Asked, read.Frame);
    read.Placed = form->geometry();
    form->setProperty(readPlacementProperty, QVariant::fromValue(read));
}

// Fits the window again when the window system now draws another frame around it than the one counted, while
// the window has not been moved or sized since; a maximized window is fitted once it is restored.
void fitToFrame(QWidget* form) {
    const auto read = readPlacementOf(form);
    if (!read || form->geometry() != read->Placed) return;
    if (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins frame = WindowFrame::Of(form);
    if (frame == read->Frame) return;
    ReadPlacement framed = *read;
    framed.Frame = frame;
    placeAsRead(form, framed);
}

const QString frameWatchName = QStringLiteral("placementFrameWatch");

// A window manager frames a window only when it shows it, and frames it anew when it is restored from
// maximized. This watches the window's showing, moves, resizes and state changes, and fits the window to its
// frame once the window has handled them (its bounds are up to date only then).
class FrameWatch : public QObject {
public:
    // Watches the window of Form, once.
    static void start(QWidget* form) {
        QWindow* window = form->windowHandle();
        if (window && !window->findChild<QObject*>(frameWatchName, Qt::FindDirectChildrenOnly))
            new FrameWatch(form, window);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (!FPending) {
                FPending = true;
                QMetaObject::invokeMethod(
                    this, [this] { check(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    FrameWatch(QWidget* form, QWindow* window) : QObject(window), FForm(form) {
        setObjectName(frameWatchName);
        window->installEventFilter(this);
    }

    void check() {
        FPending = false;
        if (FForm) fitToFrame(FForm);
    }

    QPointer<QWidget> FForm;
    bool FPending = false;
};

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

namespace WindowFrame {

QMargins Of(const QWidget* Window) {
    if (frameSource) return frameSource(Window);
    const QWindow* handle = Window->isWindow() ? Window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

Replace::Replace(Source source) : ScopedReplacement(frameSource, std::move(source)) {}

} // namespace WindowFrame

void LoadFormPlacement(QWidget* Form, const TRect& Default, IXMLIni& Ini, const QString& Section,
                       bool DefaultMaximized) {
    const QString key = placementKey(Form, Section);
    Form->setProperty(readPlacementProperty, QVariant());
    if (!Ini.FindKey(key)) {
        setFittedBounds(Form, boundsOf(Default), frameMargins(Form));
        if (DefaultMaximized) maximize(Form);
        return;
    }
    Ini.OpenKey(key, false, -1);
    const TRect stored = Ini.ReadRect(QStringLiteral("Rect"), Default);
    // Too small a size is taken for a broken value: the window keeps the bounds it has.
    if (stored.Right > 100 && stored.Bottom > 100) {
        placeAsRead(Form, ReadPlacement{stored, boundsOf(stored), QRect(), frameMargins(Form)});
        FrameWatch::start(Form);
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
