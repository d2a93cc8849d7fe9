/*
 * Reads the grid through cellText, with rows and columns counted from 1, and reports the first
 * mismatch as text. The order check compares neighbours only, which is enough because the order is
 * transitive.
 */
#include "order_check.h"

#include "tstringgrid.h"

namespace {

// Negative, zero or positive as `a` comes before, with or after `b` when
// the list is ascending by `column`.
int compareKeys(const QString& a, const QString& b, int column) {
  // As text "9" would come after "10"; as numbers 9 - 10 is negative.
  if (column == 1) return a.toInt() - b.toInt();
  // The keys are 7-bit ASCII, so UTF-16 order is the order of the codes.
  return QString::compare(a, b, Qt::CaseSensitive);
}

}  // namespace

QString orderBroken(const TStringGrid* grid, const QString& order) {
  const bool descending = order.startsWith(QLatin1String("descending"));
  const int column = order.section(' ', 1, 1).toInt();
  // A missing or unreadable column number becomes 0 and is refused here.
  if (column < 1 || column > 3 || (descending && column != 1))
    return QStringLiteral("no such order: ") + order;
  for (int row = 1; row < grid->RowCount(); ++row) {
    const int sign =
        compareKeys(grid->cellText(row, column), grid->cellText(row + 1, column), column);
    // Equal keys give 0 and pass in either direction.
    if (descending ? sign < 0 : sign > 0)
      return QStringLiteral("not %1: row %2 \"%3\" before row %4 \"%5\"")
          .arg(order)
          .arg(row)
          .arg(grid->cellText(row, column))
          .arg(row + 1)
          .arg(grid->cellText(row + 1, column));
  }
  return {};
}

QString runFound(const TStringGrid* grid, const QString& run) {
  const int column = run.section(':', 0, 0).toInt();
  // "2: A / B" gives column 2 and the texts A and B. Only the first colon separates, so the texts
  // may hold colons.
  const QStringList texts = run.section(':', 1).trimmed().split(QStringLiteral(" / "));
  int first = 0;
  for (int row = 1; row <= grid->RowCount() && first == 0; ++row)
    if (grid->cellText(row, column) == texts.first()) first = row;
  if (first == 0)
    return QStringLiteral("\"%1\" is not in column %2").arg(texts.first()).arg(column);
  QStringList found;
  for (int i = 0; i < texts.size(); ++i) found.append(grid->cellText(first + i, column));
  if (found == texts) return {};
  return QStringLiteral("rows %1 on read \"%2\", expected \"%3\"")
      .arg(first)
      .arg(found.join(QStringLiteral(" / ")), texts.join(QStringLiteral(" / ")));
}

// The list is taken by value, so the caller's keeps its order; duplicates stay.
QStringList sortedCopy(QStringList list) {
  list.sort();
  return list;
}
