/*
 * Saves a widget's grabbed picture as a PNG in a pictures folder beside the test executable,
 * making the folder if needed. Either step failing ends the program through qFatal.
 */
#include "WidgetPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <QtGlobal>

QString SaveWidgetPicture(QWidget* widget, const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    if (!QDir().mkpath(folder)) qFatal("Cannot make the folder %s", qPrintable(folder));
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    if (!widget->grab().save(path)) qFatal("Cannot write %s", qPrintable(path));
    return path;
}
