// A bystander process for the shutdown check: says "ready" and then sleeps for the given
// number of seconds (at most 600), so the check can see whether a shutdown ended it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  if (seconds < 1 || seconds > 600) seconds = 120;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("ready\n");
  Sleep(static_cast<DWORD>(seconds) * 1000);
  std::printf("slept\n");
  return 0;
}
