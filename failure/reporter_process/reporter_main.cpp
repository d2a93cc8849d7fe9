// pbroj-reporter: started by pbroj first thing, before anything can fail;
// makes the reports that the failing process cannot make safely itself
// (reporter.h has the map). Arguments and descriptors: reporter_channel.h.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "reporter_channel.h"
#include "request_loop.h"

int main(int argc, char** argv) {
  // The program starts this process with every signal blocked.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (argc != 5) return 2;
  // Neither descriptor goes on to the tools this process runs: the
  // program must see the socket's end when this process ends.
  fcntl(ReporterSocket, F_SETFD, FD_CLOEXEC);
  void* page =
      mmap(nullptr, sizeof(SharedPage), PROT_READ | PROT_WRITE, MAP_SHARED, ReporterPage, 0);
  close(ReporterPage);
  if (page == MAP_FAILED) return 1;
  // A tool that ends before it has read its record must not end the
  // reporter; the tool itself gets the default action back.
  signal(SIGPIPE, SIG_IGN);
  const ProgramWatch program = watchProgram(std::atoi(argv[1]));
  serveRequests(ReporterSetup{ReporterSocket, static_cast<SharedPage*>(page),
                              ToolTarget{argv[3], argv[1], argv[2]}, argv[4], program});
  return 0;
}
