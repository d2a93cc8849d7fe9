#include "procedure_names.h"

bool isOwnSourceFile(std::string_view sourceFile) {
  // The debug information names a file by whatever path the build gave it,
  // and a distribution's build remaps the top of the tree (-ffile-prefix-map):
  // a file is the program's own when its path ends in one of the tree's own.
  for (std::string_view own : ownSourceFiles()) {
    if (!sourceFile.ends_with(own)) continue;
    const std::size_t before = sourceFile.size() - own.size();
    if (before == 0 || sourceFile[before - 1] == '/') return true;
  }
  return false;
}

std::string procedureName(std::string_view demangled) {
  std::string_view name = demangled;
  // Copies the compiler made of a function ("f(int) [clone .constprop.0]").
  for (std::size_t clone;
       (clone = name.rfind(" [clone ")) != std::string_view::npos && name.ends_with(']');)
    name = name.substr(0, clone);
  // Trailing qualifiers of member functions.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view suffix : {" const", " volatile", " &&", " &", " noexcept"}) {
      if (name.ends_with(suffix)) {
        name.remove_suffix(suffix.size());
        trimmed = true;
      }
    }
  }
  if (!name.ends_with(')')) return std::string(name);
  // Cut at the parenthesis that opens the outermost parameter list.
  int depth = 0;
  for (std::size_t i = name.size(); i-- > 0;) {
    if (name[i] == ')') ++depth;
    if (name[i] == '(' && --depth == 0) return std::string(name.substr(0, i));
  }
  return std::string(demangled);
}
