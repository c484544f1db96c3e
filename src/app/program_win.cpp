// The program's order from start-up to its end, apart from the process entry so that tests can
// run it whole.
#include <windows.h>

#include "app/main_window.h"
#include "jobs/job_control.h"
#include "settings/morvo_ini.h"

namespace zz {
namespace {

// A worker past its job state only writes its last log lines and the idle display; the wait
// is bounded all the same, since a thread stuck on a dead drive must not keep the program.
constexpr DWORD kThreadsEndMs = 15000;

}  // namespace

bool RunProgram(const std::string& iniPath) {
  CreateSettings(iniPath);
  RunMainWindow();
  if (!EndJobThreads(kThreadsEndMs)) return false;
  ReleaseSettings();
  return true;
}

}  // namespace zz
