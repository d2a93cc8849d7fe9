#pragma once

// The built-in table of post offices, compiled in from post_offices.tsv by
// the build. It promises the rows exactly as the data file lists them, in
// the file's order, and never changes at run time.

#include <span>
#include <string_view>

// One entry of the table: three texts that live as long as the program.
struct PostOffice {
  std::string_view number;        // five decimal digits
  std::string_view place;         // upper-case ASCII, 2 to 26 characters
  std::string_view municipality;  // upper-case ASCII, 2 to 23 characters
};

// Returns every entry of the table in stored order (1516 of them); the
// span refers to constant data and stays valid for the whole run.
std::span<const PostOffice> postOfficeTable();
