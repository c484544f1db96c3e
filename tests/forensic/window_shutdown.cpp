// Console driver for the shutdown check through the real window: starts the program in the
// prefix it runs in, wipes drive S: with "Shutdown PC on Completion" changed during the job,
// and says what it saw. A shutdown ends this driver with every other process of the prefix.
//
//   forensic_window_shutdown.exe untick   ticked at the start, unticked during the job
//   forensic_window_shutdown.exe tick     unticked at the start, ticked during the job
//
// Exit code: 0 when the job ended normally and the driver is still alive 5 seconds later
// (the program then closed cleanly), 1 when something else happened, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/control_ids.h"
#include "driver/app_driver.h"
#include "settings/ini_rules.h"

namespace {

using zz::e2e::App;
using zz::e2e::WaitUntil;

constexpr const char* kLog = "S:\\Veru Ziva Diridede Log.txt";

int Fail(const char* what) {
  std::printf("fail: %s\n", what);
  return 1;
}

int Run(bool tickDuringJob) {
  zz::SettingsValues v;
  v.diskDrive = "S:\\";
  v.wipeType = 1;
  v.writeToLog = 1;
  App app(zz::ComposeSettingsFile(v));
  const ULONGLONG asked = GetTickCount64();
  if (!app.Start()) {
    DWORD code = 0;
    app.WaitExit(0, &code);
    std::printf("start: error %lu, exit code %lu, after %llu ms\n", GetLastError(), code, GetTickCount64() - asked);
    return Fail("the program did not start");
  }
  if (!WaitUntil([&] { return app.Enabled(zz::ID_DRIVE_BUTTON); })) return Fail("the drive button stayed disabled");
  // Only the check's own small drive may be wiped.
  const int selected = app.ListSelection(app.DriveList());
  const auto drives = app.ListItems(app.DriveList());
  if (selected < 0 || static_cast<size_t>(selected) >= drives.size() || drives[selected].rfind("S:", 0) != 0)
    return Fail("drive S: is not the selected drive");

  if (!tickDuringJob) app.Click(zz::ID_SHUTDOWN);
  std::printf("ticked at start: %d\n", app.Checked(zz::ID_SHUTDOWN) ? 1 : 0);
  app.Click(zz::ID_DRIVE_BUTTON);
  if (!WaitUntil([&] { return app.Text(zz::ID_DRIVE_BUTTON) == "Stop Morvo"; })) return Fail("the job did not start");
  app.Click(zz::ID_SHUTDOWN);
  std::printf("ticked during the job: %d\n", app.Checked(zz::ID_SHUTDOWN) ? 1 : 0);
  if (app.Checked(zz::ID_SHUTDOWN) != tickDuringJob) return Fail("the box did not change");

  const bool ended = WaitUntil(
      [&] { return app.Text(zz::ID_DRIVE_BUTTON) == "Morvo Drive" && app.Enabled(zz::ID_FILES_BUTTON); }, 90000);
  if (!ended) return Fail("the job did not end");
  const std::string log = zz::e2e::ReadFileBytes(kLog);
  if (log.find("Process Ended Normally at ") == std::string::npos) return Fail("the job did not end normally");
  std::printf("job: ended normally\n");
  Sleep(5000);  // a shutdown asked for at the end would have ended this driver by now
  std::printf("still running\n");
  DWORD code = 1;
  if (!app.Close(&code)) return Fail("the program did not close");
  std::printf("program exit: %lu\n", code);
  return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every line out at once: a shutdown ends us hard
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "tick" && mode != "untick") {
    std::fprintf(stderr, "usage: forensic_window_shutdown tick|untick\n");
    return 2;
  }
  try {
    return Run(mode == "tick");
  } catch (...) {
    return Fail("the driver threw");
  }
}
