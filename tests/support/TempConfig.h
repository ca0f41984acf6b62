#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME at a fresh temporary folder for the lifetime of the object, so tests never
// read or write the user's real settings.
class TempConfig {
public:
    TempConfig();
    ~TempConfig();
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    QString path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOldValue;
    bool FHadValue;
};
