#pragma once

#include <QString>

// The program-wide product name ("Tamberlouvian"): set by main() before any module is created; it names
// the per-user data folder, the help file and the product in links and questions.
extern QString ProductName;
