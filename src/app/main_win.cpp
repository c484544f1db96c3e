// Program entry: the start-up order of the application.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  return 0;
}
