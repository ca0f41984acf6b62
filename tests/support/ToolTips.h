#pragma once

#include <QPoint>

class QWidget;

// Asks Widget for its tool tip at Pos, as hovering there does, and returns the tool tip's label once it
// shows; null when none shows. QToolTip::hideText() takes it away again.
QWidget* ShowToolTip(QWidget* Widget, QPoint Pos);
