#pragma once

// The address at which a Windows executable asks to be loaded (its optional
// header's ImageBase). Its debug information gives addresses relative to
// that base, while the loader may place the image elsewhere; an address of
// the running image is looked up at ImageBase plus its offset from the
// actual load address. Windows only.

#include <cstdint>
#include <string>

// ImageBase of the 64-bit executable at `path`, 0 if it is none.
std::uint64_t preferredImageBase(const std::wstring& path);
