/*
 * Carries out the test helpers that need more than the ANSI file calls: exact wide paths, the Unix
 * side of a Wine machine, and a second process that keeps a file open. Every file call turns its
 * path into an exact wide path through WideExactPath, so names the ANSI calls cannot reach still
 * work. RunUnix starts /bin/sh and, with no process handle to wait on, learns the exit status from
 * a marker file in the temp folder; RemoveTreeExact hands whole folders to it when the path maps
 * to a Unix path. HeldFile::Start starts this program again with a hold flag, a sharing mode, an
 * event name base and the path, and ServeAsHolderIfAsked in that child opens the file, signals the
 * "-ready" event and waits for "-release" before it exits. Release sets that event and reaps the
 * child.
 */
#include "wine_side.h"

#include <shellapi.h>

#include <cwchar>
#include <vector>

#include "win/wide_text_win.h"

namespace zz::test {

namespace {

// Marks a started copy of this program as a holder; ServeAsHolderIfAsked compares the first
// argument with it.
constexpr const wchar_t* kHoldFlag = L"--zz-hold";

std::wstring ExactWide(const std::string& path) { return WideExactPath(path); }

}  // namespace

bool MakeFileExact(const std::string& path, const std::string& content) {
  // CREATE_ALWAYS replaces any existing file, so the result holds exactly `content`.
  HANDLE h = CreateFileW(ExactWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  // A short write counts as failure even when WriteFile itself succeeds.
  const bool ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &done, nullptr) &&
                  done == content.size();
  CloseHandle(h);
  return ok;
}

std::string ReadExact(const std::string& path) {
  std::string content;
  // Every sharing mode is granted, so the read is not refused while other handles to the file are
  // open for reading, writing or deletion.
  HANDLE h = CreateFileW(ExactWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return content;
  std::vector<char> buffer(65536);
  DWORD got = 0;
  // Reads 64 KiB at a time until ReadFile fails or reports 0 bytes at end of file; a failure
  // partway returns what was read so far.
  while (ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
    content.append(buffer.data(), got);
  CloseHandle(h);
  return content;
}

bool ExistsExact(const std::string& path) {
  return GetFileAttributesW(ExactWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeFolderExact(const std::string& path) {
  // An existing folder counts as success; GetLastError is only looked at when CreateDirectoryW
  // failed.
  return CreateDirectoryW(ExactWide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void RemoveTreeExact(const std::string& folder) {
  if (folder.size() < 4 || folder[1] != ':') return;  // never a root or a relative path
  // Under Wine a Unix link would be deleted through to its target: the machine removes it.
  const std::string unixFolder = UnixPath(folder);
  // Only a non-empty Unix path other than "/" and not ending in a slash goes to rm -rf; outside
  // Wine UnixPath gives "", so the folder is walked with Win32 calls instead.
  if (unixFolder.size() > 1 && unixFolder.back() != '/') {
    RunUnix("rm -rf " + ShellQuoted(unixFolder));
    return;
  }
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(ExactWide(folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = Narrow(found.cFileName);
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      // Attributes are cleared first so that read-only entries can be deleted.
      SetFileAttributesW(ExactWide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      // A reparse point is passed to DeleteFileW instead of being walked, so the walk never
      // descends through a link into another folder.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveTreeExact(path);
      else
        DeleteFileW(ExactWide(path).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // The folder itself goes last and only empties out if every entry inside was removed.
  RemoveDirectoryW(ExactWide(folder).c_str());
}

std::string UnixPath(const std::string& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  // Only Wine's kernel32 exports this name; elsewhere GetProcAddress gives null and "" is
  // returned.
  auto toUnix = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  char* name = toUnix(ExactWide(path).c_str());
  if (!name) return "";
  std::string out = name;
  // The name is copied into `out` before its block is released on the process heap.
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // Inside single quotes only the quote itself is special, so each ' closes the quoting, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

bool RunUnix(const std::string& command) {
  // The counter and the process id together give every call its own marker name.
  static int counter = 0;
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::string marker =
      Narrow(temp) + "zz-unix-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  // An old marker is removed first so a stale status can never be taken for this command's.
  DeleteFileW(ExactWide(marker).c_str());
  const std::string unixMarker = UnixPath(marker);
  // The command sits inside the double quotes of the sh -c argument, so a double quote in it would
  // end that argument early; such commands are refused.
  if (unixMarker.empty() || command.find('"') != std::string::npos) return false;
  // The subshell's exit status goes into the marker with a newline; a command that exits with 1
  // leaves "1\n".
  std::wstring line = Wide("/bin/sh -c \"(" + command + "); echo $? >" + ShellQuoted(unixMarker) + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // The handles are not needed, because the end of the command is seen through the marker.
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  // 2000 polls 10 ms apart give about 20 s; the trailing newline shows the echo has finished, so a
  // half-written marker keeps the loop going.
  for (int waited = 0; waited < 2000; ++waited) {
    const std::string status = ReadExact(marker);
    if (!status.empty() && status.back() == '\n') {
      DeleteFileW(ExactWide(marker).c_str());
      return status == "0\n";
    }
    Sleep(10);
  }
  return false;
}

// Release comes first, so any earlier holder has ended before a new one starts and its handles are
// not leaked.
bool HeldFile::Start(const std::string& path, DWORD share) {
  Release();
  static int counter = 0;
  // Process id and counter keep the event names of separate holders and test processes apart.
  const std::wstring base = L"zz-hold-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
  // Both events are manual-reset and start unsignalled; the child opens them by name.
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (base + L"-ready").c_str());
  release_ = CreateEventW(nullptr, TRUE, FALSE, (base + L"-release").c_str());
  std::vector<wchar_t> exe(32768);
  GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  // Quoted program, flag, sharing mode, name base and quoted path make the five arguments
  // ServeAsHolderIfAsked insists on.
  std::wstring line = L"\"" + std::wstring(exe.data()) + L"\" " + kHoldFlag + L" " + std::to_wstring(share) + L" " +
                      base + L" \"" + Wide(path) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  bool held = false;
  if (ready && release_ &&
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    HANDLE either[] = {ready, process_};
    // The wait also ends when the child exits, for example with code 2 when it cannot open the
    // file; only the ready event (index 0) counts as held, and a 20 s timeout gives false too.
    held = WaitForMultipleObjects(2, either, FALSE, 20000) == WAIT_OBJECT_0;
  }
  // The parent no longer needs its ready handle; the child opened its own.
  if (ready) CloseHandle(ready);
  return held;
}

void HeldFile::Release() {
  // Setting the event lets the holder close the file; the wait of up to 20 s lets the handle go
  // only after the child is gone, and the nulled handles make a second call do nothing.
  if (release_) SetEvent(release_);
  if (process_) {
    WaitForSingleObject(process_, 20000);
    CloseHandle(process_);
    process_ = nullptr;
  }
  if (release_) {
    CloseHandle(release_);
    release_ = nullptr;
  }
}

bool ServeAsHolderIfAsked() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return false;
  // Five arguments with the flag in second place mean a holder; any other command line is an
  // ordinary test run.
  if (count != 5 || std::wcscmp(args[1], kHoldFlag) != 0) {
    LocalFree(args);
    return false;
  }
  // The sharing mode comes back from the decimal text Start wrote with std::to_wstring.
  const DWORD share = static_cast<DWORD>(std::wcstoul(args[2], nullptr, 10));
  const std::wstring base = args[3];
  HANDLE file = CreateFileW(WideExactPath(Narrow(args[4])).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  LocalFree(args);
  // Exit code 2 ends the child without setting the ready event, so Start sees the process end and
  // returns false.
  if (file == INVALID_HANDLE_VALUE) ExitProcess(2);
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (base + L"-ready").c_str());
  // Each event is opened with only the right its use needs; if the release event cannot be opened,
  // the holder closes the file at once.
  HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, (base + L"-release").c_str());
  if (ready) SetEvent(ready);
  if (release) WaitForSingleObject(release, 120000);  // never longer than a test may run
  CloseHandle(file);
  // The holder always leaves here, so the test framework never runs in it.
  ExitProcess(0);
}

}  // namespace zz::test
