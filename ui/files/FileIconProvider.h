#pragma once

#include "foundation/xHash.h"

#include <QAbstractFileIconProvider>
#include <QIcon>

// The pictures of the file browser's items: folders, the project's database files and other files. The
// file system model asks for them from its listing thread, so they are made beforehand and the filter is
// only read; it must outlive the provider.
class FileIconProvider : public QAbstractFileIconProvider {
public:
    explicit FileIconProvider(const TWideStringHash& filter);

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;

private:
    const TWideStringHash& FFilter;
    const QIcon FFolder;
    const QIcon FDatabase;
    const QIcon FFile;
};
