#pragma once

#include "foundation/XMLIniIntf.h"

#include <QString>

class QWidget;

// A window's size, position and maximized state, kept in a settings store under the key
// Section\<the window's object name>. Rectangles here hold left, top, width and height (in the
// Left, Top, Right and Bottom fields), not two corners. Neither routine writes the store to disk.

// Restores Form from the store, or from Default and DefaultMaximized when the store has no key for it.
// The window is fitted onto the screen with its frame (KeepOnScreen), its normal bounds too when it is
// maximized; to learn the frame's size, the window is made (not shown).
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
