#pragma once

// The pieces of the incremental lookup that need no window: the search
// text an edit's key forms, and the test whether a directory field begins
// with it. Everything works on 8-bit text and compares exact byte codes.

#include <string>
#include <string_view>

// Returns true when `field` is at least as long as `searchText` and its
// first bytes equal it exactly: case and blanks count, nothing is trimmed.
// An empty search text is a prefix of every field.
inline bool beginsWith(std::string_view field, std::string_view searchText) {
  return field.size() >= searchText.size() &&
         std::string_view::traits_type::compare(field.data(), searchText.data(),
                                                searchText.size()) == 0;
}

// Returns the search text of the postal-number edit: `value` in decimal
// without sign, blanks or leading zeros (0 gives "0"), followed by the
// character whose code is `key`. The case of the key is kept.
std::string postalSearchText(int value, unsigned char key);

// Returns the search text of the place and municipality edits: `text`
// followed by the character whose code is `key`, with the small letters a
// to z of the whole upper-cased; every other byte is kept as it is.
std::string nameSearchText(std::string_view text, unsigned char key);
