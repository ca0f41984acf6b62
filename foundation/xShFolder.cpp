/*
 * Maps each shell folder identifier to a Qt standard location and answers it with that location's
 * writable path, but only when that path is an existing folder. LocationOf gives no location for
 * any other identifier. SHGetFolderPathStr clears the path before anything else, so each failure
 * leaves it empty, and it drops one trailing slash from any path but the root. GetSpecialFolder
 * only forwards to it.
 */
#include "foundation/xShFolder.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {
std::optional<QStandardPaths::StandardLocation> LocationOf(int folder) {
    switch (folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return QStandardPaths::DesktopLocation;
    case CSIDL_PERSONAL:
        return QStandardPaths::DocumentsLocation;
    case CSIDL_MYMUSIC:
        return QStandardPaths::MusicLocation;
    case CSIDL_MYVIDEO:
        return QStandardPaths::MoviesLocation;
    case CSIDL_MYPICTURES:
        return QStandardPaths::PicturesLocation;
    case CSIDL_FONTS:
        return QStandardPaths::FontsLocation;
    case CSIDL_APPDATA:
        // The generic locations are used, not the application's own, so the answer is the shared
        // settings or data folder rather than one under the program's name.
        return QStandardPaths::GenericConfigLocation;
    case CSIDL_LOCAL_APPDATA:
        return QStandardPaths::GenericDataLocation;
    case CSIDL_INTERNET_CACHE:
        return QStandardPaths::GenericCacheLocation;
    case CSIDL_PROFILE:
        return QStandardPaths::HomeLocation;
    default:
        return std::nullopt;
    }
}
} // namespace

bool SHGetFolderPathStr(int folder, QString& path) {
    path.clear();
    const std::optional<QStandardPaths::StandardLocation> location = LocationOf(folder);
    if (!location) return false;
    const QString found = QStandardPaths::writableLocation(*location);
    if (found.isEmpty() || !QFileInfo(found).isDir()) return false;
    // The root is the one folder whose name ends in a separator; every other answer has none.
    path = found.size() > 1 && found.endsWith(u'/') ? found.chopped(1) : found;
    return true;
}

bool GetSpecialFolder(int folder, QString& path) {
    return SHGetFolderPathStr(folder, path);
}
