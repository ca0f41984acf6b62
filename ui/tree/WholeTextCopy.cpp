/*
 * Puts the current item's WholeTextRole text on the clipboard when the key is copy, and consumes
 * the key.
 */
#include "ui/tree/WholeTextCopy.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

bool CopyWholeText(QAbstractItemView& View, QKeyEvent* Event) {
    if (!Event->matches(QKeySequence::Copy)) return false;
    const QModelIndex current = View.currentIndex();
    if (current.isValid()) QGuiApplication::clipboard()->setText(current.data(WholeTextRole).toString());
    // Accepted even with no current item, so the key stops here.
    Event->accept();
    return true;
}
