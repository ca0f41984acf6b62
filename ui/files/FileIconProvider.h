#pragma once

#include "foundation/xHash.h"

#include <QAbstractFileIconProvider>
#include <QIcon>

// The pictures and type names of the file browser's items: folders, the project's database files and
// other files. The file system model asks for them from its listing thread, so they are made beforehand and
// the filter is only read; it must outlive the provider.
//
// Both are told by the name alone: the provider never opens a file. Closing any descriptor of a database
// file drops every SQLite lock this process holds on it, so a look at a file's content while its folder is
// listed would let other programs write into a transaction the user holds open.
class FileIconProvider : public QAbstractFileIconProvider {
public:
    explicit FileIconProvider(const TWideStringHash& filter);

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    // The type by the file name's extension; the default looks at the file's content.
    QString type(const QFileInfo& info) const override;

private:
    const TWideStringHash& FFilter;
    const QIcon FFolder;
    const QIcon FDatabase;
    const QIcon FFile;
};
