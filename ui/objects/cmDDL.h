#pragma once

#include "database/DBConnectProp.h"
#include "ui/objects/cmTableFrame.h"

class TSQLEditorFrame;

// A sub-page that shows the SQL text that created its object, read-only, in the SQL text editor; the
// editor marks the connection's table names in it.
class TCommonDDLFrame : public TCommonTableFrame {
    Q_OBJECT
public:
    explicit TCommonDDLFrame(QWidget* AOwner);
    ~TCommonDDLFrame() override;

    // Gives the editor the connection and makes it read-only.
    void Init() override;
    // Shows the object's SQL text; empty when the database holds no object of that kind and name.
    void DoRefresh() override;
    // The kind of object whose text the page shows.
    virtual TDBMetadata MetadataKind() const = 0;

    TSQLEditorFrame* Editor;
};
