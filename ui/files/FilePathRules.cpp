/*
 * Answers the file browser's questions about paths without widgets: whether an entry is listed,
 * whether a path is a root, hidden or a folder, whether a folder holds a database file, and which
 * folders lead down to a path.
 */
#include "ui/files/FilePathRules.h"

#include "foundation/xFileUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

bool IsListed(const QString& fileName, bool isFolder, bool showAll, const TWideStringHash& filter,
              const QString& goLocation) {
    if (isFolder) return true;
    return fileName == goLocation || showAll || filter.MatchesFile(fileName);
}

bool IsRootPath(const QString& path) {
    return path.size() < 2 || path.endsWith(QLatin1Char('/'));
}

bool IsHiddenPath(const QString& path) {
    if (!PathExists(path)) return true;
    if (QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) return true;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return false; // a name in the current folder: its parent is no path of its own
    // Example: for "/home/.cache/x" the parent is "/home/.cache", whose dot name makes the answer
    // true; for "/a" the parent is "/", a root, so the walk stops with false.
    const QString parent = slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (IsRootPath(parent)) return false;
    return IsHiddenPath(parent);
}

bool IsFolderPath(const QString& path) {
    return !PathExists(path) || QFileInfo(path).isDir();
}

bool FolderHoldsDatabase(const QString& folder, const TWideStringHash& filter) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        files.next();
        if (filter.MatchesFile(files.fileName())) return true;
    }
    return false;
}

QStringList PathSteps(const QString& path) {
    QStringList steps{QStringLiteral("/")};
    // Each "/" after the first character cuts a prefix: "/a/b/c" gives "/a" and "/a/b" here, after
    // the leading "/".
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1))
        steps << path.left(slash);
    // For "/" itself the loop adds nothing and this step is skipped, so the root is not listed
    // twice; any other path comes last, as "/a/b/c" does.
    if (path != QLatin1String("/")) steps << path;
    return steps;
}
