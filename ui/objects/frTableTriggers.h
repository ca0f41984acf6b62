#pragma once

#include "ui/objects/cmTableGrid.h"

class QSplitter;
class TSQLEditorFrame;

// The triggers of a table ("TableTriggers"): Name, Event, Type, For each row; below the grid, behind a
// splitter, the SQL text of the focused trigger in an editable editor (what is typed there is kept only
// until another trigger is focused).
class TTableTriggersFrame final : public SchemaGridFrame<TDBTriggerList> {
    Q_OBJECT
public:
    explicit TTableTriggersFrame(QWidget* AOwner);
    ~TTableTriggersFrame() override;

    // Gives the editor the connection.
    void Init() override;
    void DoRefresh() override;

    QSplitter* sp1;
    TSQLEditorFrame* Editor;

private:
    void ViewFocusChanged(const QModelIndex& Current);

    // The row whose trigger the editor shows; -1 for none.
    int FLastNode = -1;
};

// The texts of the trigger enumerations: empty for the unknown values.
QString TriggerEventText(TDBTriggerEvent Event);
QString TriggerTypeText(TDBTriggerType Type);
