/*
 * Makes a tooltip text show as written.
 */
#include "ui/dialogs/PlainToolTip.h"

#include <QTextDocument>

QString PlainToolTip(const QString& Text) {
    // Qt shows a tooltip as rich text when mightBeRichText says so; other texts already show as
    // written and are returned unchanged.
    if (!Qt::mightBeRichText(Text)) return Text;
    // Escaping shows the characters literally, and white-space:pre keeps their spaces and line
    // breaks.
    return QStringLiteral("<p style=\"white-space:pre\">") + Text.toHtmlEscaped() + QStringLiteral("</p>");
}
