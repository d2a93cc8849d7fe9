/*
 * Recomputes lookups, search texts and sort orders by plain linear code and reports disagreement
 * as a sentence, an empty string meaning agreement. The constructor keys each row's second and
 * third fields by its first, and checkPermutation holds a directory against that map. The static
 * functions use nothing but their arguments. checkOrder puts each neighbouring pair to
 * mustPrecede, which picks a numeric or a text comparison by column.
 */
#include "soak_reference.h"

#include <unordered_set>

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads digits up to the first other byte, so "21a7" gives 21, and an empty text or one starting
// with a letter gives 0. The digits must form a value that fits an int.
int numberOf(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// True when the two keys differ within their common length and, at the
// first differing byte, `smaller` has the smaller unsigned code.
bool firstDifferenceSmallerIn(const std::string& smaller, const std::string& other) {
  const std::size_t common = std::min(smaller.size(), other.size());
  for (std::size_t n = 0; n < common; ++n) {
    // Plain char may be signed, which would put bytes from 0x80 up before the ASCII letters
    // instead of after them.
    const auto a = static_cast<unsigned char>(smaller[n]);
    const auto b = static_cast<unsigned char>(other[n]);
    if (a != b) return a < b;
  }
  return false;
}

// Ascending text order: l before r when they differ first at a smaller code
// in l, or when l is a proper prefix of r.
bool lessText(const std::string& l, const std::string& r) {
  if (firstDifferenceSmallerIn(l, r)) return true;
  if (firstDifferenceSmallerIn(r, l)) return false;
  // Reached only when the common part is equal, so length decides: "NOVI" goes before "NOVI SAD",
  // and equal texts give false.
  return l.size() < r.size();
}

// Descending text predicate: l before r only when they differ first at a
// smaller code in r; a key and a longer one beginning with it are equal.
bool greaterText(const std::string& l, const std::string& r) {
  // Not the mirror of lessText: for "NOVI" and "NOVI SAD" this is false both ways, so a descending
  // sort may leave that pair in either order.
  return firstDifferenceSmallerIn(r, l);
}

QString rowText(const DirectoryRow& row) {
  return QString::fromLatin1("%1 %2 (%3)")
      .arg(QString::fromLatin1(row.field(1)), QString::fromLatin1(row.field(2)),
           QString::fromLatin1(row.field(3)));
}

}  // namespace

SoakReference::SoakReference(const Directory& directory) {
  // A repeated first field overwrites the earlier entry, so rowCount counts distinct first fields
  // and the size test in checkPermutation relies on their being unique.
  for (const DirectoryRow& row : directory) m_rows[row.field(1)] = {row.field(2), row.field(3)};
}

QString SoakReference::checkPermutation(const Directory& directory) const {
  // Once the sizes agree, finding each row in the map and none twice proves that no remembered row
  // is absent, so no second pass over m_rows is needed.
  if (directory.size() != m_rows.size())
    return QString::fromLatin1("the directory has %1 rows instead of %2")
        .arg(directory.size())
        .arg(m_rows.size());
  std::unordered_set<std::string> seen;
  for (std::size_t n = 0; n < directory.size(); ++n) {
    const DirectoryRow& row = directory[n];
    const auto found = m_rows.find(row.field(1));
    if (found == m_rows.end() || found->second.first != row.field(2) ||
        found->second.second != row.field(3))
      return QString::fromLatin1("row %1 (%2) is not a row of the built directory")
          .arg(n + 1)
          .arg(rowText(row));
    if (!seen.insert(row.field(1)).second)
      return QString::fromLatin1("row %1 (%2) stands twice").arg(n + 1).arg(rowText(row));
  }
  return {};
}

std::string SoakReference::nameSearchText(const QString& text, int code) {
  std::string result;
  for (const QChar c : text)
    result += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\xBF';
  result += static_cast<char>(code);
  // Runs after the key's character is appended so that it is upper-cased too: "nov" with the code
  // of 'i' gives "NOVI".
  for (char& c : result) c = upperAscii(c);
  return result;
}

std::string SoakReference::postalSearchText(const QString& text, int code) {
  long value = 0;
  // Other characters are skipped and leading zeros vanish in the number: "01 1" with the code of
  // '2' gives "112", while "0" with '1' gives "01".
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) value = value * 10 + (c.unicode() - '0');
  return std::to_string(value) + static_cast<char>(code);
}

int SoakReference::firstMatch(const Directory& directory, int field,
                              const std::string& searchText) {
  for (std::size_t n = 0; n < directory.size(); ++n) {
    const std::string& text = directory[n].field(field);
    if (text.size() >= searchText.size() && text.compare(0, searchText.size(), searchText) == 0)
      return static_cast<int>(n) + 1;
  }
  return 0;
}

bool SoakReference::mustPrecede(const DirectoryRow& a, const DirectoryRow& b, int column,
                                bool descending) {
  if (column == 1) {
    // As numbers 9000 goes before 11000; compared as text the two would stand the other way round.
    const int l = numberOf(a.field(1));
    const int r = numberOf(b.field(1));
    return descending ? l > r : l < r;
  }
  const std::string& l = a.field(column);
  const std::string& r = b.field(column);
  return descending ? greaterText(l, r) : lessText(l, r);
}

QString SoakReference::checkOrder(const Directory& directory, int column, bool descending) {
  for (std::size_t n = 1; n < directory.size(); ++n) {
    // Asks whether the later row had to come first. Ties answer false and pass in either order, so
    // stability is not checked, and a directory of fewer than two rows passes at once.
    if (mustPrecede(directory[n], directory[n - 1], column, descending))
      return QString::fromLatin1(
                 "after the %1 sort by column %2, row %3 (%4) must come before "
                 "row %5 (%6)")
          .arg(descending ? "descending" : "ascending")
          .arg(column)
          .arg(n + 1)
          .arg(rowText(directory[n]))
          .arg(n)
          .arg(rowText(directory[n - 1]));
  }
  return {};
}
