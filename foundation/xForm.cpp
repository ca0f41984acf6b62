#include "foundation/xForm.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Smallest part of a window's top edge, in pixels, that must lie on a screen for the user to grab it.
constexpr int MinimumGrip = 100;

// Key paths keep "\" as their separator: they name elements, not files.
QString PlacementKey(const QWidget* Form, const QString& Section) {
    if (Form->objectName().isEmpty())
        throw Exception(QStringLiteral("The window has no name to keep its placement under"));
    QString Key = Section;
    if (!Key.isEmpty() && !Key.endsWith(QLatin1Char('\\'))) Key += QLatin1Char('\\');
    return Key + Form->objectName();
}

// Stored numbers may be anything: they are brought into the range a window can have before any
// arithmetic, so that no sum of them overflows.
void SetBounds(QWidget* Form, int Left, int Top, int Width, int Height) {
    const auto Position = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    const auto Size = [](int v) { return std::clamp(v, 1, QWIDGETSIZE_MAX); };
    Form->setGeometry(KeepOnScreen(QRect(Position(Left), Position(Top), Size(Width), Size(Height))));
}

void Maximize(QWidget* Form) {
    Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
}

qint64 Area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

QRect KeepOnScreen(const QRect& Bounds) {
    const QList<QScreen*> Screens = QGuiApplication::screens();
    if (Screens.isEmpty()) return Bounds;

    const QRect TopEdge(Bounds.left(), Bounds.top(), Bounds.width(), 1);
    const int Grip = std::min(MinimumGrip, Bounds.width());
    QScreen* Best = nullptr;
    qint64 BestArea = 0;
    for (QScreen* Screen : Screens) {
        const QRect Available = Screen->availableGeometry();
        if (Available.intersected(TopEdge).width() >= Grip) return Bounds;
        const qint64 Shown = Area(Available.intersected(Bounds));
        if (Shown > BestArea) {
            Best = Screen;
            BestArea = Shown;
        }
    }
    if (!Best) Best = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen() : Screens.first();

    const QRect Available = Best->availableGeometry();
    QRect Result(Bounds.topLeft(), Bounds.size().boundedTo(Available.size()));
    Result.moveLeft(std::clamp(Result.left(), Available.left(), Available.right() - Result.width() + 1));
    Result.moveTop(std::clamp(Result.top(), Available.top(), Available.bottom() - Result.height() + 1));
    return Result;
}

void LoadFormPlacement(QWidget* Form, const TRect& Default, IXMLIni& Ini, const QString& Section,
                       bool DefaultMaximized) {
    const QString Key = PlacementKey(Form, Section);
    if (!Ini.FindKey(Key)) {
        SetBounds(Form, Default.Left, Default.Top, Default.Right, Default.Bottom);
        if (DefaultMaximized) Maximize(Form);
        return;
    }
    Ini.OpenKey(Key, false, -1);
    const TRect Stored = Ini.ReadRect(QStringLiteral("Rect"), Default);
    // Too small a size is taken for a broken value: the window keeps the bounds it has.
    if (Stored.Right > 100 && Stored.Bottom > 100)
        SetBounds(Form, Stored.Left, Stored.Top, Stored.Right, Stored.Bottom);
    if (Ini.ReadBool(QStringLiteral("Maximize"), DefaultMaximized)) Maximize(Form);
}

void SaveFormPlacement(QWidget* Form, IXMLIni& Ini, const QString& Section) {
    Ini.OpenKey(PlacementKey(Form, Section), true, -1);
    Ini.WriteBool(QStringLiteral("Maximize"), false);
    const Qt::WindowStates State = Form->windowState();
    if (State & Qt::WindowMinimized) return;
    if (State & Qt::WindowMaximized) {
        Ini.WriteBool(QStringLiteral("Maximize"), true);
        return;
    }
    const QRect Bounds = Form->geometry();
    Ini.WriteRect(QStringLiteral("Rect"),
                  TRect{Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height()});
}
