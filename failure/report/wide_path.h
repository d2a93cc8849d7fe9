#pragma once

// Windows paths: wide-character strings for the system, UTF-8 for the rest of
// the program. Windows only.

#include <string>

std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

// The full path of the running executable (GetModuleFileNameW, any length).
std::wstring ownModulePath();

// A name for `path` in the ANSI code page, for a library that opens files by
// narrow names: the path itself when every character survives the code page,
// else its short (8.3) form, else empty.
std::string narrowPathFor(const std::wstring& path);
