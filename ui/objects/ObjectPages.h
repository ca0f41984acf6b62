#pragma once

// Registers the object page as "ObjectAction" and its sub-pages by the names the scheme's "page" elements
// use: "TableData", "TableIndexes", "TableTriggers", "TableForeignKeys", "TableDDL", "ViewDDL",
// "TableColumns", "ViewColumns".
void RegisterObjectPages();
