/*
 * Defines the program-wide product name; it stays empty until main() assigns it.
 */
#include "foundation/ProductName.h"

QString ProductName;
