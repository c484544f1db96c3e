// Program entry: the start-up order of the application.
#include <windows.h>

#include "app/main_window.h"
#include "settings/morvo_ini.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  try {
    zz::CreateSettings();
    zz::RunMainWindow();
    zz::ReleaseSettings();
  } catch (...) {
    // Nothing escapes the entry point; the process still ends normally.
  }
  return 0;
}
