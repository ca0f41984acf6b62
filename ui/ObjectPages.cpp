/*
 * Pairs each page name with its frame class: the action page goes into TFrameClasses, and all
 * table and view pages go into TTableFrameClasses.
 */
#include "ui/ObjectPages.h"

#include "ui/frAction.h"
#include "ui/frTableColumns.h"
#include "ui/frTableDDL.h"
#include "ui/frTableData.h"
#include "ui/frTableForeignKeys.h"
#include "ui/frTableIndexes.h"
#include "ui/frTableTriggers.h"
#include "ui/frViewColumns.h"
#include "ui/frViewDDL.h"

void RegisterObjectPages() {
    RegisterClass<TFrameClasses, TActionFrame>(QStringLiteral("ObjectAction"));
    RegisterClass<TTableFrameClasses, TTableDataFrame>(QStringLiteral("TableData"));
    RegisterClass<TTableFrameClasses, TTableIndexesFrame>(QStringLiteral("TableIndexes"));
    RegisterClass<TTableFrameClasses, TTableTriggersFrame>(QStringLiteral("TableTriggers"));
    RegisterClass<TTableFrameClasses, TTableForeignKeysFrame>(QStringLiteral("TableForeignKeys"));
    RegisterClass<TTableFrameClasses, TTableDDLFrame>(QStringLiteral("TableDDL"));
    // View pages are registered in the same table-frame registry as the table pages.
    RegisterClass<TTableFrameClasses, TViewDDLFrame>(QStringLiteral("ViewDDL"));
    RegisterClass<TTableFrameClasses, TTableColumnsFrame>(QStringLiteral("TableColumns"));
    RegisterClass<TTableFrameClasses, TViewColumnsFrame>(QStringLiteral("ViewColumns"));
}
