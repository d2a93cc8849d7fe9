#include "postal_directory.h"

#include "asort.h"
#include "post_office_table.h"
#include "sort_keys.h"

std::shared_ptr<Directory> APTTBROJ;

namespace {

// Turns into a directory row whose three strings are built from the table's
// texts and then moved once into the row's own array; emplace_back makes
// the row in its place in the directory, so no row is moved or copied.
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
