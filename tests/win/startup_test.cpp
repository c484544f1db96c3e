// The program starts and ends with exit code 0 under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ProgramPath() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self);
  // Drops the test program's own file name, keeping its folder.
  dir.resize(dir.find_last_of('\\'));  // build\win32
  return dir + "\\..\\..\\dist\\ZevoZiririro.exe";
}

TEST(Startup, ProgramEndsWithCodeZero) {
  std::string exe = ProgramPath();
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Quoting keeps a path with blanks as one argument; CreateProcessA needs a writable command
  // line, hence data().
  std::string cmd = "\"" + exe + "\"";
  ASSERT_TRUE(CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      << exe;
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  // A failed exit-code query leaves 99, so the check fails.
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u);
}

}  // namespace
