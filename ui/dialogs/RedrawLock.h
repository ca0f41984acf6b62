#pragma once

#include <QPointer>
#include <QWidget>

// Keeps a widget from repainting while alive, also when the work in between fails. What comes back at the
// end is the widget's own setting, not the state it inherited: a widget locked while its parent was
// locked too repaints again with its parent. A widget freed meanwhile is left alone.
class RedrawLock {
public:
    explicit RedrawLock(QWidget* Widget)
        : FWidget(Widget), FWasLocked(Widget->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        FWidget->setUpdatesEnabled(false);
    }
    ~RedrawLock() {
        if (FWidget) FWidget->setUpdatesEnabled(!FWasLocked);
    }
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    QPointer<QWidget> FWidget;
    bool FWasLocked;
};
