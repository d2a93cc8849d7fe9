/*
 * The figures come from the kernel and the C allocator; settle puts the window in a fixed state
 * before sampling.
 */
#include "memory_sample.h"

#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <fstream>

#include "tfqel.h"
#include "tstringgrid.h"

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // The file counts pages: 2500 pages of 4096 bytes give 10000 KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

void settle(TFQEL* window) {
  window->showNormal();
  window->resize(544, 276);
  window->sgSpisak->SetBounds(8, 56, 537, 193);
  QCoreApplication::processEvents();
  malloc_trim(0);
}
