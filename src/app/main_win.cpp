// Program entry: the start-up order of the application.
#include <windows.h>

#include "app/main_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  bool settled = true;
  try {
    settled = zz::RunProgram();
  } catch (...) {
    settled = false;  // nothing escapes the entry point; the process still ends normally
  }
  // A thread that outlived the bounded wait may still use the settings and the shared values:
  // end here, before the run-time library destroys them under it.
  if (!settled) ExitProcess(0);
  return 0;
}
