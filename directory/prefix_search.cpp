#include "prefix_search.h"

std::string postalSearchText(int value, unsigned char key) {
  // The edit's value is never negative; should one arrive, only its digits
  // are written, as the search text carries no sign.
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char digits[24];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string searchText;
  searchText.reserve(static_cast<std::size_t>(length) + 1);
  while (length > 0) searchText.push_back(digits[--length]);
  searchText.push_back(static_cast<char>(key));
  return searchText;
}

std::string nameSearchText(std::string_view text, unsigned char key) {
  std::string searchText;
  searchText.reserve(text.size() + 1);
  searchText.append(text);
  searchText.push_back(static_cast<char>(key));
  // Only a to z: the edits' upper-casing leaves every other code alone.
  for (char& c : searchText)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return searchText;
}
