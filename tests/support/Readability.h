#pragma once

#include "support/TextRecorder.h"

#include <QStringList>
#include <functional>

class QWidget;

// The contrast below which a text counts as unreadable (0: the text is not checked).
using NeededContrastOf = std::function<double(const RecordedText& Text, const QWidget* Widget)>;

// The widget's place under Top, for messages: class or object names from Top down.
QString PathOf(const QWidget* Widget, const QWidget* Top);

// Every text that a visible, enabled widget of Top (Top included) draws where it can be seen, whose contrast
// against what it stands on in Top's picture (the median over a ring of pixels around the text) is below
// what it needs: TextContrast unless Needed says otherwise. Disabled controls show their texts faint on
// purpose and are left out. Each fault names the text, the widget, the colours and the contrast.
QStringList UnreadableTexts(QWidget* Top, const NeededContrastOf& Needed = {});
