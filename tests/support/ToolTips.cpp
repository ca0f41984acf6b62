/*
 * Shows a tool tip by sending the widget the help event that hovering sends, then polls the
 * top-level windows until a visible tool tip label shows or qWaitFor times out.
 */
#include "support/ToolTips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QWidget>

namespace {

QWidget* ShownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    return nullptr;
}

} // namespace

QWidget* ShowToolTip(QWidget* Widget, QPoint Pos) {
    QHelpEvent help(QEvent::ToolTip, Pos, Widget->mapToGlobal(Pos));
    QCoreApplication::sendEvent(Widget, &help);
    QWidget* tip = nullptr;
    return QTest::qWaitFor([&] { return (tip = ShownToolTip()) != nullptr; }) ? tip : nullptr;
}
