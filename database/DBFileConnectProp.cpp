/*
 * Base for connection kinds whose database is one file: Database reads and writes the Server
 * field, so setting either changes both. FileMask and EditAfterIns only throw.
 */
#include "database/DBFileConnectProp.h"

TDBFileConnectProperties::TDBFileConnectProperties() = default;
TDBFileConnectProperties::~TDBFileConnectProperties() = default;

std::unique_ptr<TDBConnectProperties> TDBFileConnectProperties::newInstance() const {
    return std::make_unique<TDBFileConnectProperties>();
}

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
