#pragma once

// The column sort behind a click on a header of the directory list: the
// predicate that the column and the direction select, given to ASORT. It
// needs no window; the header-click handler calls it on APTTBROJ.

#include "directory_row.h"

// Sorts `directory` in place with ASORT by the 1-based `column` (1 postal
// number, numeric; 2 place and 3 municipality, text keys), descending when
// `descending`. Rows with equal keys end up in the order ASORT's procedure
// gives from the order before the call. A column other than 1, 2 or 3 has
// no key and leaves the order unchanged.
void sortByColumn(Directory& directory, int column, bool descending);
