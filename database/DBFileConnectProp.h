#pragma once

#include "database/DBConnectProp.h"

// A connection kind where a database is one file: Database and Server are the same value, the path.
class TDBFileConnectProperties : public TDBConnectProperties {
    Q_OBJECT

public:
    TDBFileConnectProperties();
    ~TDBFileConnectProperties() override;

    std::unique_ptr<TDBConnectProperties> newInstance() const override;

    void SetDatabase(const QString& Value) override;
    QString GetDatabase() const override;

    virtual QString FileMask() const;
    virtual bool EditAfterIns() const;
};
