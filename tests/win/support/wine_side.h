// What a Win32 test needs from outside its own process: files with any name through exact wide
// paths, Unix commands of the machine under Wine (symbolic links, the prefix's device links),
// and a second process that holds a file open.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace zz::test {

// Exact (\\?\) wide-path versions of the file helpers, for names the ANSI calls cannot reach.
bool MakeFileExact(const std::string& path, const std::string& content);
std::string ReadExact(const std::string& path);  // "" for a missing file
bool ExistsExact(const std::string& path);
bool MakeFolderExact(const std::string& path);
void RemoveTreeExact(const std::string& folder);  // never follows a link into another folder

// The Unix path of a Windows path under Wine, "" elsewhere.
std::string UnixPath(const std::string& path);
// Runs a /bin/sh command line (ASCII) and waits up to 20 s for it to finish; Wine gives no
// handle to wait on for a Unix process, so the command's end is seen through a marker file.
bool RunUnix(const std::string& command);
// Single-quoted for the shell.
std::string ShellQuoted(const std::string& text);

// A file held open by another process (this test program started again) with the given
// sharing, until Release or the end of the object. Start waits until the file is open.
class HeldFile {
 public:
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { Release(); }
  bool Start(const std::string& path, DWORD share);
  void Release();

 private:
  HANDLE process_ = nullptr;
  HANDLE release_ = nullptr;
};

// The holder's side: when this process was started as a holder, holds the file and ends the
// process; otherwise returns at once. Call from a static initializer of the test program.
bool ServeAsHolderIfAsked();

}  // namespace zz::test
