#include "postal_directory.h"

#include "asort.h"
#include "post_office_table.h"
#include "sort_keys.h"

std::shared_ptr<Directory> APTTBROJ;

namespace {

// Turns into a directory row whose strings are built straight from the
// table's texts: emplace_back constructs the row in place from it, so no
// string is default-constructed, reassigned or moved on the way.
struct RowFromTable {
  const PostOffice& office;
  operator DirectoryRow() const {
    return DirectoryRow(DirectoryRow::Texts{std::string(office.number), std::string(office.place),
                                            std::string(office.municipality)});
  }
};

}  // namespace

void DEFQEL() {
  // A new array, never the old one emptied: whoever still holds the
  // previous directory keeps its rows.
  APTTBROJ = std::make_shared<Directory>();
  const std::span<const PostOffice> table = postOfficeTable();
  Directory& directory = *APTTBROJ;
  directory.reserve(table.size());
  for (const PostOffice& office : table) directory.emplace_back(RowFromTable{office});
}

void sortByPostalNumber(Directory& directory) {
  ASORT(directory, [](const DirectoryRow& a, const DirectoryRow& b) {
    return postalNumberValue(a) < postalNumberValue(b);
  });
}
