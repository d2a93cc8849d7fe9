#pragma once

// Checks on the order of the whole list as the user reads it: whether it is
// sorted by a column, and whether given texts stand on adjacent rows. Each
// returns an empty text when the check holds and otherwise a message that
// names the rows it found.

#include <QString>
#include <QStringList>

class TStringGrid;

// `order` is "ascending k" (k 1, 2 or 3) or "descending 1". Column 1
// compares the numbers, columns 2 and 3 the character codes, a text before
// every longer text that begins with it. Empty when no adjacent pair is out
// of that order; otherwise the first such pair.
QString orderBroken(const TStringGrid* grid, const QString& order);

// `run` is "k: first / second / ...": the first row whose column k reads
// `first` is followed directly by rows reading `second` and so on. Empty
// when it is; otherwise what stands there, or that `first` is missing.
QString runFound(const TStringGrid* grid, const QString& run);

// `list` in ascending order, to compare two lists as multisets.
QStringList sortedCopy(QStringList list);
