#pragma once

// The directory as the grid sees it: the grid reads its cells straight from
// the program's one directory array, so a sort in place shows at the next
// repaint and no row is ever copied.

#include <memory>

#include "directory_row.h"
#include "grid_items.h"

class DirectoryItems : public GridItems {
 public:
  explicit DirectoryItems(std::shared_ptr<const Directory> directory)
      : m_directory(std::move(directory)) {}

  int count() const override { return static_cast<int>(m_directory->size()); }

  // Field `column` (1 postal number, 2 place, 3 municipality) of `row`;
  // empty for any other column.
  std::string_view cell(int row, int column) const override;

 private:
  std::shared_ptr<const Directory> m_directory;
};
