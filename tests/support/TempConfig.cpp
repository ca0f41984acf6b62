/*
 * Points XDG_CONFIG_HOME at the temporary folder while the object lives, then restores the old
 * value or unsets it.
 */
#include "support/TempConfig.h"

TempConfig::TempConfig()
    : FOldValue(qgetenv("XDG_CONFIG_HOME")), FHadValue(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
}

TempConfig::~TempConfig() {
    if (FHadValue)
        qputenv("XDG_CONFIG_HOME", FOldValue);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
