#pragma once

// The sort keys of the directory's columns and the comparisons of them.
// Every function reads its keys afresh from the row or text it is given,
// stores nothing and allocates nothing, so a sort may call them freely.

#include <array>
#include <string_view>

#include "directory_row.h"

namespace sort_keys_detail {
// Upper-case form of every 8-bit code (defined in sort_keys.cpp).
extern const std::array<unsigned char, 256> UpperCaseTable;

inline bool isDigits5(const char* text) {
  for (int n = 0; n < 5; ++n)
    if (text[n] < '0' || text[n] > '9') return false;
  return true;
}
}  // namespace sort_keys_detail

// Returns the postal number of `row` (field 1) as a decimal integer: the
// value of its leading digits, 0 when it does not begin with a digit. The
// table's numbers have five digits, so the value is 11000 to 38267.
inline int postalNumberValue(const DirectoryRow& row) {
  const std::string& text = row.field(1);
  // Every number of the table has five digits: the common case unrolled.
  if (text.size() == 5 && sort_keys_detail::isDigits5(text.data()))
    return (text[0] - '0') * 10000 + (text[1] - '0') * 1000 + (text[2] - '0') * 100 +
           (text[3] - '0') * 10 + (text[4] - '0');
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the upper-case form of `c` in Latin-1: a to z and the codes 224
// to 254 other than 240 and 247 give the code minus 32; every other code
// comes back unchanged.
inline unsigned char upperCaseLatin1(unsigned char c) {
  return sort_keys_detail::UpperCaseTable[c];
}

// Compares the upper-cased keys `l` and `r` byte by byte as unsigned codes.
// Returns a negative value when l is the smaller (the first differing code
// is smaller, or l is a proper prefix of r), a positive value when r is the
// smaller (the first differing code is smaller in r), and 0 otherwise: for
// equal keys and also when r is a proper prefix of l.
inline int compareTextKeys(std::string_view l, std::string_view r) {
  const std::size_t common = l.size() < r.size() ? l.size() : r.size();
  for (std::size_t n = 0; n < common; ++n) {
    const unsigned char a = upperCaseLatin1(static_cast<unsigned char>(l[n]));
    const unsigned char b = upperCaseLatin1(static_cast<unsigned char>(r[n]));
    if (a != b) return a < b ? -1 : 1;
  }
  return r.size() > l.size() ? -1 : 0;
}

// Returns true when `l` is the smaller key: the ascending text order, in
// which a key comes before every longer key that begins with it.
inline bool textKeyLess(std::string_view l, std::string_view r) {
  return compareTextKeys(l, r) < 0;
}

// Returns true only when `r` is the smaller key. This is not the mirror of
// textKeyLess: a key and a longer key beginning with it are never greater
// than one another, so the descending sort treats them as equal.
inline bool textKeyGreater(std::string_view l, std::string_view r) {
  return compareTextKeys(l, r) > 0;
}
