#pragma once

#include "foundation/xHash.h"

#include <QString>
#include <QStringList>

// What the file browser makes of names and paths, free of widgets so it can be checked alone. Paths use "/".

// Whether the browser lists an entry: every folder; a file when its name is goLocation (case counts), when
// showAll is on, or when its extension (from its last "." on, dot included) is in filter.
bool IsListed(const QString& fileName, bool isFolder, bool showAll, const TWideStringHash& filter,
              const QString& goLocation);
// True for a path of fewer than 2 characters or one that ends with "/".
bool IsRootPath(const QString& path);
// True when the path's last element is hidden (a dot name) or the path cannot be found; otherwise the
// answer for its parent folder, and false once the parent is a root.
bool IsHiddenPath(const QString& path);
// True unless the path can be found and is not a folder: a path that cannot be found counts as a folder.
bool IsFolderPath(const QString& path);
// True when the folder directly holds a file (hidden ones included, folders not) whose extension is in
// filter. Stops at the first one.
bool FolderHoldsDatabase(const QString& folder, const TWideStringHash& filter);
// The folders from "/" down to path, path last. The path is absolute and clean.
QStringList PathSteps(const QString& path);
