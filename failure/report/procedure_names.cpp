#include "procedure_names.h"

#ifndef PBROJ_SOURCE_DIR
#error "PBROJ_SOURCE_DIR must name the program's source tree"
#endif

bool isOwnSourceFile(std::string_view sourceFile) {
  constexpr std::string_view root = PBROJ_SOURCE_DIR "/";
  return sourceFile.starts_with(root);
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
