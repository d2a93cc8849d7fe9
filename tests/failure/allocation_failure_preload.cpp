// Test builds only: an LD_PRELOAD library that makes allocations fail.
// Every malloc(), calloc() and realloc() of the process that the test
// started (the executable PBROJ_TEST_ALLOCATION_PROGRAM names, not a process
// such as its reporter or the crash-report tool) is counted, and from the
// PBROJ_TEST_ALLOCATION_FAILS_FROM-th on each fails with ENOMEM; operator new
// allocates through malloc() and so fails as well, with std::bad_alloc.
// Unset or 0, nothing fails. From the first failure on, the process's own
// anonymous mappings are refused with ENOMEM too, as where the system has no
// memory left to give (the C library's malloc maps through its own internal
// call, which is not interposed). PBROJ_TEST_ALLOCATION_COUNT names a file
// that gets the number of calls made when the process ends through exit().
//
// One failed allocation at a point found at run time, the same with every
// build of the program, since only Qt allocates there:
// - PBROJ_TEST_ALLOCATION_FAILS_IN_ICON=N: the N-th allocation of the
//   window icon's making (from the program's first QPixmap::fromImage(),
//   which takes the icon's pixels, to the end of the QWidget::setWindowIcon()
//   after it), counted on the making's thread from its start.
//   PBROJ_TEST_ALLOCATION_ICON_COUNT names a file that gets, once the making
//   is over, the number of the call that began it, the number of its own
//   calls, and a mask of those made by operator new (bit N-1 for the N-th).
// - PBROJ_TEST_ALLOCATION_FAILS_IN_CONNECT=K: the first operator new within
//   the K-th QObject::connect() that the program's own code makes (through
//   QObject::connectImpl(), where every connect() of a signal to a function
//   goes). PBROJ_TEST_ALLOCATION_CONNECT_COUNT names a file that gets the
//   number of the program's connects when the process ends through exit().
// The functions interposed here (Qt's fromImage, setWindowIcon and
// connectImpl, and operator new) are passed on to the libraries' own.

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QObject>
#include <QPixmap>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {

std::atomic<unsigned long> g_calls{0};
unsigned long g_failsFrom = 0;
pid_t g_process = 0;  // the process that counts; 0: none
const char* g_countFile = nullptr;
// Set once allocations fail from PBROJ_TEST_ALLOCATION_FAILS_FROM on.
std::atomic<bool> g_exhausted{false};

// The icon's making: its thread, its start and its own calls.
std::atomic<bool> g_inIcon{false};
pthread_t g_iconThread{};
unsigned long g_iconStart = 0;
unsigned long g_iconCalls = 0;
unsigned long g_iconNewCalls = 0;  // mask of the calls made by operator new
unsigned long g_failsInIcon = 0;
bool g_iconRead = false;
const char* g_iconCountFile = nullptr;
// Depth of operator new on the thread that makes the icon.
int g_newDepth = 0;

// The program's own connects, and the one whose first operator new fails.
std::atomic<unsigned long> g_connects{0};
unsigned long g_failsInConnect = 0;
const char* g_connectCountFile = nullptr;
std::atomic<bool> g_failNextNew{false};
pthread_t g_connectThread{};
std::atomic<bool> g_failNextCall{false};

bool failsInIcon() {
  if (!g_inIcon.load(std::memory_order_acquire) || !pthread_equal(pthread_self(), g_iconThread))
    return false;
  const unsigned long call = ++g_iconCalls;
  if (g_newDepth > 0 && call <= 8 * sizeof g_iconNewCalls) g_iconNewCalls |= 1UL << (call - 1);
  return call == g_failsInIcon && getpid() == g_process;
}

bool failsInConnect() {
  return g_failNextCall.load(std::memory_order_acquire) &&
         pthread_equal(pthread_self(), g_connectThread) && getpid() == g_process &&
         g_failNextCall.exchange(false);
}

bool fails() {
  if (g_process == 0) return false;
  const unsigned long call = g_calls.fetch_add(1, std::memory_order_relaxed) + 1;
  const bool exhausted = g_failsFrom != 0 && call >= g_failsFrom && getpid() == g_process;
  if (exhausted) g_exhausted.store(true, std::memory_order_release);
  const bool failing = failsInIcon() || failsInConnect() || exhausted;
  if (failing) errno = ENOMEM;
  return failing;
}

__attribute__((constructor)) void startCounting() {
  const char* program = std::getenv("PBROJ_TEST_ALLOCATION_PROGRAM");
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (!program || length <= 0) return;
  self[length] = '\0';
  if (std::strcmp(self, program) != 0) return;
  const auto number = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::strtoul(value, nullptr, 10) : 0UL;
  };
  g_failsFrom = number("PBROJ_TEST_ALLOCATION_FAILS_FROM");
  g_failsInIcon = number("PBROJ_TEST_ALLOCATION_FAILS_IN_ICON");
  g_failsInConnect = number("PBROJ_TEST_ALLOCATION_FAILS_IN_CONNECT");
  g_countFile = std::getenv("PBROJ_TEST_ALLOCATION_COUNT");
  g_iconCountFile = std::getenv("PBROJ_TEST_ALLOCATION_ICON_COUNT");
  g_connectCountFile = std::getenv("PBROJ_TEST_ALLOCATION_CONNECT_COUNT");
  g_process = getpid();
}

// `number` in decimal at `text`; the number of digits.
int formatDecimal(unsigned long number, char* text) {
  char digits[24];
  int size = 0;
  for (; size == 0 || number > 0; number /= 10)
    digits[size++] = static_cast<char>('0' + number % 10);
  for (int i = 0; i < size; ++i) text[i] = digits[size - 1 - i];
  return size;
}

// The numbers, separated by spaces, as the whole of the file at `path`.
void writeNumbers(const char* path, std::initializer_list<unsigned long> numbers) {
  char text[100];
  int size = 0;
  for (const unsigned long number : numbers) {
    if (size > 0) text[size++] = ' ';
    size += formatDecimal(number, text + size);
  }
  const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return;
  (void)!write(file, text, static_cast<std::size_t>(size));
  close(file);
}

__attribute__((destructor)) void writeCount() {
  if (g_process == 0 || getpid() != g_process) return;
  if (g_countFile) writeNumbers(g_countFile, {g_calls.load()});
  if (g_connectCountFile) writeNumbers(g_connectCountFile, {g_connects.load()});
}

// Whether `address` lies in the program's executable (the first module).
bool inExecutable(const void* address) {
  Dl_info info;
  link_map* module = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || !module)
    return false;
  return module->l_prev == nullptr;
}

// operator new and operator new[], passed on to the C++ library's.
using New = void* (*)(std::size_t);

void* passNew(New real, std::size_t size) {
  const bool onIconThread =
      g_inIcon.load(std::memory_order_acquire) && pthread_equal(pthread_self(), g_iconThread);
  if (g_failNextNew.load(std::memory_order_acquire) &&
      pthread_equal(pthread_self(), g_connectThread) && g_failNextNew.exchange(false))
    g_failNextCall = true;
  if (onIconThread) ++g_newDepth;
  void* block = real(size);
  if (onIconThread) --g_newDepth;
  return block;
}

}  // namespace

void* operator new(std::size_t size) {
  static const auto real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znwm"));
  return passNew(real, size);
}

void* operator new[](std::size_t size) {
  static const auto real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znam"));
  return passNew(real, size);
}

QMetaObject::Connection QObject::connectImpl(const QObject* sender, void** signal,
                                             const QObject* receiver, void** slot,
                                             QtPrivate::QSlotObjectBase* slotObject,
                                             Qt::ConnectionType type, const int* types,
                                             const QMetaObject* senderMetaObject) {
  using Connect = QMetaObject::Connection (*)(const QObject*, void**, const QObject*, void**,
                                              QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
                                              const int*, const QMetaObject*);
  static const auto connect = reinterpret_cast<Connect>(dlsym(
      RTLD_NEXT,
      "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPK"
      "iPK11QMetaObject"));
  if (g_process != 0 && getpid() == g_process && inExecutable(__builtin_return_address(0)) &&
      ++g_connects == g_failsInConnect) {
    g_connectThread = pthread_self();
    g_failNextNew = true;
  }
  QMetaObject::Connection made =
      connect(sender, signal, receiver, slot, slotObject, type, types, senderMetaObject);
  g_failNextNew = false;
  return made;
}

// The icon's making: its start, the program's first pixmap made from an
// image, and its end, the window's icon set.
QPixmap QPixmap::fromImage(const QImage& image, Qt::ImageConversionFlags flags) {
  using FromImage = QPixmap (*)(const QImage&, Qt::ImageConversionFlags);
  static const auto real = reinterpret_cast<FromImage>(
      dlsym(RTLD_NEXT, "_ZN7QPixmap9fromImageERK6QImage6QFlagsIN2Qt19ImageConversionFlagEE"));
  if (g_process != 0 && getpid() == g_process && !g_iconRead &&
      inExecutable(__builtin_return_address(0))) {
    g_iconRead = true;
    g_iconThread = pthread_self();
    g_iconStart = g_calls.load() + 1;
    g_inIcon.store(true, std::memory_order_release);
  }
  return real(image, flags);
}

void QWidget::setWindowIcon(const QIcon& icon) {
  using SetIcon = void (*)(QWidget*, const QIcon&);
  static const auto real =
      reinterpret_cast<SetIcon>(dlsym(RTLD_NEXT, "_ZN7QWidget13setWindowIconERK5QIcon"));
  real(this, icon);
  if (g_inIcon.load(std::memory_order_acquire) && pthread_equal(pthread_self(), g_iconThread)) {
    g_inIcon.store(false, std::memory_order_release);
    if (g_iconCountFile) writeNumbers(g_iconCountFile, {g_iconStart, g_iconCalls, g_iconNewCalls});
  }
}

extern "C" {

void* malloc(std::size_t size) noexcept { return fails() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) noexcept {
  return fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  return fails() ? nullptr : __libc_realloc(block, size);
}

void* mmap(void* address, std::size_t length, int protection, int flags, int file,
           off_t offset) noexcept {
  if ((flags & MAP_ANONYMOUS) && g_exhausted.load(std::memory_order_acquire) &&
      getpid() == g_process) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return reinterpret_cast<void*>(
      syscall(SYS_mmap, address, length, protection, flags, file, offset));
}

void* mmap64(void* address, std::size_t length, int protection, int flags, int file,
             off_t offset) noexcept {
  return mmap(address, length, protection, flags, file, offset);
}

}  // extern "C"
