/*
 * Maps grid rows 1 to count() onto directory entries counted from 0.
 */
#include "directory_items.h"

std::string_view DirectoryItems::cell(int row, int column) const {
  if (column < 1 || column > 3) return {};
  return (*m_directory)[row - 1].field(column);
}
