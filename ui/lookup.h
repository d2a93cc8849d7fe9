#pragma once

// The incremental lookup behind the three edits: the first directory row,
// in the directory's current order, whose field begins with the search text
// that an edit's text and one key code make.

#include <QString>

#include "directory_row.h"

// Position (from 1) of the first row whose postal number begins with the
// decimal digits of `value` followed by the character of `key`; 0 if none.
int findPostalNumber(const Directory& directory, int value, int key);

// Position (from 1) of the first row whose field `position` (2 place, 3
// municipality) begins with `text` followed by the character of `key`, the
// letters a to z upper-cased; 0 if none. Characters outside 7-bit ASCII
// never match.
int findName(const Directory& directory, int position, const QString& text, int key);
