// The report file on Windows. Paths are wide-character strings inside and
// UTF-8 at the interface; the file is never reached through a reparse point
// (a symbolic link, a junction) nor through a second hard link to a file
// elsewhere, and nothing but a plain file under that name is written to.

#include <windows.h>

#include <atomic>
#include <cstring>
#include <cwchar>

#include "report_file.h"
#include "wide_path.h"

namespace {

// Long enough for any path Windows accepts.
constexpr std::size_t PathCapacity = 32768;
wchar_t g_widePath[PathCapacity] = {};
char g_path[PathCapacity * 3] = {};
std::atomic<bool> g_written{false};

// The report file opened for appending, or INVALID_HANDLE_VALUE. Opening
// the name itself rather than what it points to lets a reparse point be
// seen and refused.
HANDLE openReportFile(const wchar_t* path) noexcept {
  if (path[0] == L'\0') return INVALID_HANDLE_VALUE;
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes &
       (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) ||
      information.nNumberOfLinks != 1 || GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool appendTo(HANDLE file, std::string_view text) noexcept {
  LARGE_INTEGER end{};
  if (!SetFilePointerEx(file, end, nullptr, FILE_END)) return false;
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    DWORD done = 0;
    const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    if (!WriteFile(file, data, chunk, &done, nullptr) || done == 0) return false;
    data += done;
    left -= done;
  }
  return true;
}

bool appendToWide(const wchar_t* path, std::string_view text) noexcept {
  const HANDLE file = openReportFile(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = appendTo(file, text);
  CloseHandle(file);
  return ok;
}

}  // namespace

std::string executableDirectory() {
  const std::wstring path = ownModulePath();
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return utf8FromWide(path.substr(0, slash));
}

void setReportDirectory(const std::string& directory) {
  std::wstring path = wideFromUtf8(directory);
  if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
  path += wideFromUtf8(std::string(ReportFileName));
  const std::string narrow = utf8FromWide(path);
  if (path.size() >= PathCapacity || narrow.size() >= sizeof g_path) return;
  std::wmemcpy(g_widePath, path.c_str(), path.size() + 1);
  std::memcpy(g_path, narrow.c_str(), narrow.size() + 1);
}

const char* reportFilePath() noexcept { return g_path; }

bool writeReport(std::string_view text) noexcept {
  const HANDLE file = openReportFile(g_widePath);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The first report of a run replaces what an earlier run left.
  bool ok = true;
  if (!g_written.exchange(true)) {
    LARGE_INTEGER start{};
    ok = SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  }
  ok = ok && appendTo(file, text);
  CloseHandle(file);
  return ok;
}

bool reportWritten() noexcept { return g_written.load(); }

bool appendToReportFile(const char* path, std::string_view text) noexcept {
  wchar_t wide[PathCapacity];
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide,
                                         static_cast<int>(PathCapacity));
  if (length <= 0) return false;
  return appendToWide(wide, text);
}
