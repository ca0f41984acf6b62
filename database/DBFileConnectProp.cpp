#include "database/DBFileConnectProp.h"

TDBFileConnectProperties::TDBFileConnectProperties() = default;
TDBFileConnectProperties::~TDBFileConnectProperties() = default;

void TDBFileConnectProperties::SetDatabase(const QString& Value) {
    FServer = Value;
}
QString TDBFileConnectProperties::GetDatabase() const {
    return FServer;
}

QString TDBFileConnectProperties::FileMask() const {
    throw EAbstractError();
}
bool TDBFileConnectProperties::EditAfterIns() const {
    throw EAbstractError();
}
