#pragma once

// Which frames of a call stack are the program's own procedures, and the
// names they are reported under. Shared by the in-process reports and the
// crash-report tool, so that both list the same procedures the same way.

#include <span>
#include <string>
#include <string_view>

// The entry procedure: call lines end with it.
inline constexpr std::string_view EntryProcedure = "MAIN";

// The program's own replacement of the C++ library's throw: on the stack of
// every throw, never a procedure of a report.
inline constexpr std::string_view ThrowInterposer = "__cxa_throw";

// Every source file of the program's tree by its path from the top
// ("gui/tform.cpp"); the build lists them (own_source_files.cpp in the build
// tree).
std::span<const std::string_view> ownSourceFiles();

// True when `sourceFile`, as the debug information names it, is one of the
// program's source files, wherever the build placed or remapped the tree
// ("/usr/src/pbroj/gui/tform.cpp", "./gui/tform.cpp", "gui/tform.cpp");
// false for an empty name and for every file of Qt, the C++ library or the
// system.
bool isOwnSourceFile(std::string_view sourceFile);

// The reported name of a demangled function name: the qualified name without
// its parameter list and qualifiers, so "TFQEL::eMestoOnKeyDown(TLabeledEdit*,
// int&)" gives "TFQEL::eMestoOnKeyDown" and "MAIN()" gives "MAIN"; a copy
// the compiler made ("f(int) [clone .isra.0]") is named as "f". A name
// without a parameter list comes back unchanged.
std::string procedureName(std::string_view demangled);
