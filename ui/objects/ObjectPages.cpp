/*
 * Puts the object page and each sub-page class into the class manager, so the object page can make
 * a tab's sub-page from the name in a "page" element.
 */
#include "ui/objects/ObjectPages.h"

#include "ui/objects/frAction.h"
#include "ui/objects/frTableColumns.h"
#include "ui/objects/frTableDDL.h"
#include "ui/objects/frTableData.h"
#include "ui/objects/frTableForeignKeys.h"
#include "ui/objects/frTableIndexes.h"
#include "ui/objects/frTableTriggers.h"
#include "ui/objects/frViewColumns.h"
#include "ui/objects/frViewDDL.h"

void RegisterObjectPages() {
    // "ObjectAction" goes into the general frame family, not the sub-page family; the object page
    // accepts only sub-page classes on its tabs, so this name cannot serve as a page element.
    RegisterClass<TFrameClasses, TActionFrame>(QStringLiteral("ObjectAction"));
    RegisterClass<TTableFrameClasses, TTableDataFrame>(QStringLiteral("TableData"));
    RegisterClass<TTableFrameClasses, TTableIndexesFrame>(QStringLiteral("TableIndexes"));
    RegisterClass<TTableFrameClasses, TTableTriggersFrame>(QStringLiteral("TableTriggers"));
    RegisterClass<TTableFrameClasses, TTableForeignKeysFrame>(QStringLiteral("TableForeignKeys"));
    RegisterClass<TTableFrameClasses, TTableDDLFrame>(QStringLiteral("TableDDL"));
    RegisterClass<TTableFrameClasses, TViewDDLFrame>(QStringLiteral("ViewDDL"));
    RegisterClass<TTableFrameClasses, TTableColumnsFrame>(QStringLiteral("TableColumns"));
    RegisterClass<TTableFrameClasses, TViewColumnsFrame>(QStringLiteral("ViewColumns"));
}
