#pragma once

#include "foundation/XMLIniIntf.h"

#include <QString>

class QWidget;

// A window's size, position and maximized state, kept in a settings store under the key
// Section\<the window's object name>. Rectangles here hold left, top, width and height (in the
// Left, Top, Right and Bottom fields), not two corners. Neither routine writes the store to disk.

// Restores Form from the store, or from Default and DefaultMaximized when the store has no key for it.
// The window is kept on a visible screen.
void LoadFormPlacement(QWidget* Form, const TRect& Default, IXMLIni& Ini, const QString& Section,
                       bool DefaultMaximized);

// Writes the placement of Form; a maximized window keeps the rectangle of its last normal save.
void SaveFormPlacement(QWidget* Form, IXMLIni& Ini, const QString& Section);

// Bounds moved (and shrunk when they must) onto the screen that shows most of them, unless their top
// edge is already reachable on some screen. With no screen showing any of them, the primary screen is used.
QRect KeepOnScreen(const QRect& bounds);
