#include "postal_directory.h"

#include "asort.h"
#include "post_office_table.h"
#include "sort_keys.h"

std::shared_ptr<Directory> APTTBROJ;

void DEFQEL() {
  // A new array, never the old one emptied: whoever still holds the
  // previous directory keeps its rows.
  APTTBROJ = std::make_shared<Directory>();
  const std::span<const PostOffice> table = postOfficeTable();
  Directory& directory = *APTTBROJ;
  directory.reserve(table.size());
  for (const PostOffice& office : table) {
    DirectoryRow& row = directory.emplace_back();
    row.texts[0].assign(office.number);
    row.texts[1].assign(office.place);
    row.texts[2].assign(office.municipality);
  }
}

void sortByPostalNumber(Directory& directory) {
  ASORT(directory, [](const DirectoryRow& a, const DirectoryRow& b) {
    return postalNumberValue(a) < postalNumberValue(b);
  });
}
