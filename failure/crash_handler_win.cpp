// Crashes on Windows: an access violation, an illegal or privileged
// instruction, an integer division by zero and the other processor
// exceptions that nothing handles reach the unhandled-exception filter; a
// stack overflow is taken by a vectored handler as it happens, since the
// search for a handler would itself overflow the few bytes left. Either only
// copies the faulting context and wakes the crash watcher, a thread made at
// start-up with a stack of its own, which at once writes "General Protection
// Fault." and a line break to the report file, walks the faulting thread's
// stack, hands the places in the executable to the crash-report tool beside
// it in a process of its own, waits for it, and ends the process with the
// exception's code as its exit code.

#include <windows.h>

#include <cstring>
#include <string>

#include "crash_handler.h"
#include "crash_record.h"
#include "crash_report_tool.h"
#include "report_file.h"
#include "report_text.h"
#include "wide_path.h"

namespace {

constexpr std::size_t MaxFrames = 256;
// Stack kept free for the filter when the thread's stack overflows.
constexpr ULONG StackGuarantee = 64 * 1024;

// Everything the filter needs is prepared here before any crash.
std::wstring g_toolCommandLine;  // the crash-report tool beside the executable
std::wstring g_ownCommandLine;   // the executable itself as the tool
std::wstring g_firstLineWide;    // for Windows' own box when no tool runs
std::wstring g_boxTitle;
DWORD64 g_imageStart = 0;
DWORD64 g_imageEnd = 0;
volatile LONG g_crashing = 0;
HANDLE g_crashed = nullptr;  // event: the context is in g_context
HANDLE g_watcher = nullptr;
DWORD g_code = 0;
CONTEXT g_context;
CrashFrame g_frames[MaxFrames];
char g_record[MaxFrames * 24 + 32];

bool isCrash(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      return true;
    default:
      return false;
  }
}

// The places of the executable on the faulting thread's stack, innermost
// first, from the table-driven unwind information every x64 function has.
std::size_t collectFrames() {
  CONTEXT context = g_context;
  std::size_t count = 0;
  for (std::size_t step = 0; step < 4 * MaxFrames && count < MaxFrames; ++step) {
    const DWORD64 address = context.Rip;
    const DWORD64 stackPointer = context.Rsp;
    if (address == 0) break;
    if (address >= g_imageStart && address < g_imageEnd)
      g_frames[count++] = {address - g_imageStart, step == 0};
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(address, &imageBase, nullptr);
    if (function) {
      void* handlerData = nullptr;
      DWORD64 establisher = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, address, function, &context, &handlerData,
                       &establisher, nullptr);
    } else {
      // A leaf, or a jump to nowhere: the return address is on top of the stack.
      MEMORY_BASIC_INFORMATION memory;
      if (VirtualQuery(reinterpret_cast<void*>(context.Rsp), &memory, sizeof memory) == 0 ||
          memory.State != MEM_COMMIT)
        break;
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
    }
    // Each frame lies further out on the stack; a walk that stands still is lost.
    if (context.Rsp <= stackPointer) break;
  }
  return count;
}

enum class ToolRun { NotStarted, Failed, Done };

// Runs `commandLine` (a crash-report tool) with `record` on its standard
// input and waits for it, as long as its boxes are up for the user.
ToolRun runCrashReportTool(std::wstring& commandLine, const char* record, std::size_t length) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return ToolRun::NotStarted;
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(readEnd);
  DWORD written = 0;
  const bool sent = started &&
                    WriteFile(writeEnd, record, static_cast<DWORD>(length), &written, nullptr) &&
                    written == length;
  CloseHandle(writeEnd);
  if (!started) return ToolRun::NotStarted;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return sent && exitCode == 0 ? ToolRun::Done : ToolRun::Failed;
}

void reportCrash() {
  writeReport(GeneralProtectionFault);
  writeReport(LineBreak);
  const std::size_t count = collectFrames();
  const std::size_t length = formatCrashRecord(g_frames, count, g_record, sizeof g_record);
  // The tool beside the executable; where it cannot be started, the
  // executable itself, started afresh as the tool.
  ToolRun run = ToolRun::NotStarted;
  if (!g_toolCommandLine.empty()) run = runCrashReportTool(g_toolCommandLine, g_record, length);
  if (run == ToolRun::NotStarted && !g_ownCommandLine.empty())
    run = runCrashReportTool(g_ownCommandLine, g_record, length);
  if (run != ToolRun::Done) {
    // No tool could finish: at least the first line, in Windows' own box (a
    // GUI program has no standard error to write it to).
    DWORD written = 0;
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    WriteFile(error, GeneralProtectionFault.data(),
              static_cast<DWORD>(GeneralProtectionFault.size()), &written, nullptr);
    WriteFile(error, "\r\n", 2, &written, nullptr);
    if (run == ToolRun::NotStarted)
      MessageBoxW(nullptr, g_firstLineWide.c_str(), g_boxTitle.c_str(),
                  MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
  }
  TerminateProcess(GetCurrentProcess(), g_code);
}

DWORD WINAPI watchForCrash(void*) {
  WaitForSingleObject(g_crashed, INFINITE);
  reportCrash();
  return 0;
}

// Runs on the faulting thread, perhaps with hardly any stack left.
LONG handOver(EXCEPTION_POINTERS* exception) {
  // A fault while a crash is reported: the watcher ends the process.
  if (InterlockedExchange(&g_crashing, 1) != 0) Sleep(INFINITE);
  g_code = exception->ExceptionRecord->ExceptionCode;
  std::memcpy(&g_context, exception->ContextRecord, sizeof g_context);
  if (!g_watcher || !SetEvent(g_crashed)) reportCrash();
  WaitForSingleObject(g_watcher, INFINITE);
  TerminateProcess(GetCurrentProcess(), g_code);
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  return isCrash(exception->ExceptionRecord->ExceptionCode) ? handOver(exception)
                                                            : EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI onStackOverflow(EXCEPTION_POINTERS* exception) {
  return exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW
             ? handOver(exception)
             : EXCEPTION_CONTINUE_SEARCH;
}

// `path` in a form that starts a process: itself while it is shorter than
// MAX_PATH, which CreateProcess cannot go past, or else its short form
// (8.3 names) where that is; empty when the file is not there.
std::wstring startablePath(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  if (path.size() < MAX_PATH) return path;
  const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return {};
  std::wstring shortPath(length, L'\0');
  const DWORD got = GetShortPathNameW(path.c_str(), shortPath.data(), length);
  if (got == 0 || got >= length || got >= MAX_PATH) return {};
  shortPath.resize(got);
  return shortPath;
}

}  // namespace

void installCrashHandler() {
  const std::wstring executable = ownModulePath();
  const std::size_t slash = executable.find_last_of(L"\\/");
  if (executable.empty() || slash == std::wstring::npos) return;
  const std::wstring image = L" \"" + executable + L"\"";
  const std::wstring tool = startablePath(executable.substr(0, slash + 1) +
                                          wideFromUtf8(std::string(CrashReportToolName)) + L".exe");
  if (!tool.empty()) g_toolCommandLine = L"\"" + tool + L"\"" + image;
  const std::wstring self = startablePath(executable);
  if (!self.empty())
    g_ownCommandLine =
        L"\"" + self + L"\" " + wideFromUtf8(std::string(CrashReportToolArgument)) + image;
  // The report's first line is plain ASCII; its box is titled as the tool's.
  g_firstLineWide.assign(GeneralProtectionFault.begin(), GeneralProtectionFault.end());
  g_boxTitle = L"Error";

  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  g_imageStart = reinterpret_cast<DWORD64>(base);
  g_imageEnd = g_imageStart + nt->OptionalHeader.SizeOfImage;

  g_crashed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_crashed)
    g_watcher = CreateThread(nullptr, 1024 * 1024, &watchForCrash, nullptr, 0, nullptr);
  ULONG guarantee = StackGuarantee;
  SetThreadStackGuarantee(&guarantee);
  AddVectoredExceptionHandler(1, &onStackOverflow);
  SetUnhandledExceptionFilter(&onUnhandledException);
}
