#pragma once

#include "foundation/ScopedReplacement.h"
#include "foundation/XMLIniIntf.h"

#include <QMargins>
#include <QString>
#include <functional>

class QWidget;

// A window's size, position and maximized state, kept in a settings store under the key
// Section\<the window's object name>. Rectangles here hold left, top, width and height (in the
// Left, Top, Right and Bottom fields), not two corners. Neither routine writes the store to disk.

// Restores Form from the store, or from Default and DefaultMaximized when the store has no key for it.
// The window is fitted onto the screen with its frame (KeepOnScreen), its normal bounds too when it is
// maximized; to learn the frame's size, the window is made (not shown). A window manager tells the whole
// frame, title bar and all, only once it has shown the window: a stored placement is then fitted again with
// it, when the window is shown or restored from maximized, as long as the user has not moved or sized it.
void LoadFormPlacement(QWidget* Form, const TRect& Default, IXMLIni& Ini, const QString& Section,
                       bool DefaultMaximized);

// Writes the placement of Form; a maximized window keeps the rectangle of its last normal save. A window
// that still has the bounds LoadFormPlacement gave it keeps the rectangle read, though it had to be fitted
// onto a smaller screen: only moving or sizing the window changes what is saved.
void SaveFormPlacement(QWidget* Form, IXMLIni& Ini, const QString& Section);

// Bounds as they are where the free areas of the screens (without task bars and docks) hold them whole;
// otherwise moved onto the free area of the screen that shows most of them, the primary screen when none
// shows any, and shrunk where they are larger than it.
QRect KeepOnScreen(const QRect& bounds);

// The frame the window system draws around a window, as far as it knows it yet. A window manager frames a
// window only when it shows it, so before that a window has no frame or a smaller one.
namespace WindowFrame {

using Source = std::function<QMargins(const QWidget*)>;

// The window system's frame around Window (none around a widget that is not a window), or what the source
// put in place by a Replace gives.
QMargins Of(const QWidget* Window);

// While alive, Of() calls the given source instead of the window system; a test stands in for a window
// manager with it.
class Replace : public ScopedReplacement<Source> {
public:
    explicit Replace(Source source);
};

} // namespace WindowFrame
