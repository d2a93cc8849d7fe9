#pragma once

// The postal directory: the one program-wide array of post offices that the
// list shows, the lookups search and the column sorts reorder in place.

#include <memory>

#include "directory_row.h"

// The directory of the running program; null until DEFQEL has built it.
extern std::shared_ptr<Directory> APTTBROJ;

// Builds the directory anew: APTTBROJ gets a new array (an array taken from
// it before keeps its own rows) holding the 1516 built-in post offices in
// the order in which the table lists them.
void DEFQEL();

// Sorts `directory` in place with ASORT, ascending by the numeric value of
// the postal numbers: the order the directory has after start-up. The
// numbers are unique, so the result does not depend on the order before.
void sortByPostalNumber(Directory& directory);
