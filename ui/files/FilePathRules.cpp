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
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1))
        steps << path.left(slash);
    if (path != QLatin1String("/")) steps << path;
    return steps;
}
