/*
 * Joins an edit's content and a key code into a search text, then scans for the first row starting
 * with it, so re-sorting the directory can change the answer.
 */
#include "lookup.h"

#include "ascan.h"
#include "key_codes.h"
#include "prefix_search.h"

namespace {

int firstRowStartingWith(const Directory& directory, int position, std::string_view searchText) {
  return ASCAN(directory, [&](const DirectoryRow& row) {
    return beginsWith(row.field(position), searchText);
  });
}

}  // namespace

int findPostalNumber(const Directory& directory, int value, int key) {
  // The cast keeps the low byte of the code: 0x131 becomes 0x31, the character '1'.
  const std::string searchText = postalSearchText(value, static_cast<unsigned char>(key));
  return firstRowStartingWith(directory, 1, searchText);
}

int findName(const Directory& directory, int position, const QString& text, int key) {
  const std::string searchText = nameSearchText(toEightBit(text), static_cast<unsigned char>(key));
  return firstRowStartingWith(directory, position, searchText);
}
