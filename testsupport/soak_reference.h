#pragma once

// Plain versions of what the program computes, written as directly as
// possible and sharing no code with it, so that the soak and load runs can
// hold the program to them: the directory's content as built, the search
// texts of the edits, the first-match scan and the orders of the column
// sorts.

#include <QString>
#include <string>
#include <unordered_map>

#include "directory_row.h"

class SoakReference {
 public:
  // Remembers the content of `directory` (the built directory): every
  // later order must hold these rows, each once, with the same texts.
  explicit SoakReference(const Directory& directory);

  // Empty when `directory` holds exactly the remembered rows, each once and
  // with every text unchanged; otherwise a sentence naming the first fault.
  QString checkPermutation(const Directory& directory) const;

  int rowCount() const { return static_cast<int>(m_rows.size()); }

  // The search text of the place and municipality edits: each character of
  // `text` as its Latin-1 code (a higher character as 0xBF), then the
  // character of `code`, with a to z upper-cased.
  static std::string nameSearchText(const QString& text, int code);

  // The search text of the postal-number edit: the value of the digits in
  // `text` in decimal ("0" when there are none), then the character of
  // `code`.
  static std::string postalSearchText(const QString& text, int code);

  // The position (from 1) of the first row whose field `field` (1 to 3) is
  // at least as long as `searchText` and starts with exactly its bytes; 0
  // when there is none.
  static int firstMatch(const Directory& directory, int field, const std::string& searchText);

  // Empty when every row of `directory` may stand after the row before it
  // under the sort by `column` (1 numeric, 2 and 3 by text), that is when
  // the sort's predicate does not ask for the later row to come first;
  // otherwise a sentence naming the first pair out of order.
  static QString checkOrder(const Directory& directory, int column, bool descending);

  // The predicate of the sort by `column`: true when row a must come before
  // row b.
  static bool mustPrecede(const DirectoryRow& a, const DirectoryRow& b, int column,
                          bool descending);

 private:
  // Place and municipality of every postal number.
  std::unordered_map<std::string, std::pair<std::string, std::string>> m_rows;
};
