/*
 * Picks each browser item's picture and type name from its file name alone: folders get the folder
 * icon, files the filter matches the database icon, and every other file the plain file icon.
 */
#include "ui/files/FileIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

FileIconProvider::FileIconProvider(const TWideStringHash& filter)
    : FFilter(filter), FFolder(QStringLiteral(":/images/folder.svg")),
      FDatabase(QStringLiteral(":/images/database.svg")), FFile(QStringLiteral(":/images/shell_file.svg")) {}

// With only the icon type known, every kind but File gets the folder picture.
QIcon FileIconProvider::icon(IconType type) const {
    return type == File ? FFile : FFolder;
}

QIcon FileIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir()) return FFolder;
    return FFilter.MatchesFile(info.fileName()) ? FDatabase : FFile;
}

QString FileIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) return QAbstractFileIconProvider::type(info);
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
}
