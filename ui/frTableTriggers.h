#pragma once

#include "database/DBConnectProp.h"
#include "ui/cmTableGrid.h"

class QSplitter;
class TSQLEditorFrame;

// The triggers of a table ("TableTriggers"): Name, Event, Type, For each row; below the grid, behind a
// splitter, the SQL text of the focused trigger in an editable editor (what is typed there is kept only
// until another trigger is focused).
class TTableTriggersFrame final : public TCommonTableGridFrame {
    Q_OBJECT
public:
    explicit TTableTriggersFrame(QWidget* AOwner);
    ~TTableTriggersFrame() override;

    // Gives the editor the connection.
    void Init() override;
    void DoRefresh() override;

    QSplitter* sp1;
    TSQLEditorFrame* Editor;

protected:
    void CreateColumns() override;
    QString GetCellText(int Row, int Column) override;

private:
    void ViewFocusChanged(const QModelIndex& Current);

    std::unique_ptr<TDBTriggerList> FTriggers;
    // The row whose trigger the editor shows; -1 for none.
    int FLastNode = -1;
};

// The texts of the trigger enumerations: empty for the unknown values.
QString TriggerEventText(TDBTriggerEvent Event);
QString TriggerTypeText(TDBTriggerType Type);
