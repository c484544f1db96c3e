// Console driver for the file wipe: puts the given files (or every plain file of a folder, the
// way "Add Folder" does) on the program's file list, runs the real job on them with a JobUi
// that prints every text it shows and answers every box with OK, and prints the list after.
// The shred checks and the shred benchmark run it and read its output.
//
//   forensic_shred.exe [--patterns L] [--type N] [--rename] [--overwrite-only] [--halt]
//                      [--quiet] [--add-only] [--list FILE] PATH...
//
// A PATH ending in a backslash is a folder whose files are added; any other is one file.
// --list FILE adds the paths of a UTF-8 text file, one a line (names the command line of a
// console under Wine cannot carry).
// --add-only fills the list and times that alone, without running the job.
//
// Exit code: 0 when the job returned without a stop box, 3 when it showed a stop box,
// 2 on bad arguments, 4 when the job threw.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_ui.h"
#include "jobs/run_values.h"
#include "shredder/file_list.h"
#include "shredder/file_list_model.h"
#include "shredder/file_shred.h"
#include "win/wide_text_win.h"

namespace {

using zz::forensic::ConsoleUi;
using zz::forensic::OneLine;

long long NowMs() {
  static LARGE_INTEGER f{};
  if (f.QuadPart == 0) QueryPerformanceFrequency(&f);
  LARGE_INTEGER t{};
  QueryPerformanceCounter(&t);
  return t.QuadPart * 1000 / f.QuadPart;
}

int Usage() {
  std::fprintf(stderr,
               "usage: forensic_shred [--patterns L] [--type N] [--rename] [--overwrite-only] "
               "[--halt] [--quiet] [--add-only] [--list FILE] PATH...\n");
  return 2;
}

// The arguments as UTF-8, from the wide command line.
std::vector<std::string> Arguments() {
  std::vector<std::string> out;
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return out;
  for (int i = 0; i < count; ++i) out.push_back(zz::Narrow(args[i]));
  LocalFree(args);
  return out;
}

// The lines of a UTF-8 text file, without their line ends; false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  HANDLE h = CreateFileW(zz::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(h);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return true;
}

int Run() {
  const std::vector<std::string> argv = Arguments();
  const int argc = static_cast<int>(argv.size());
  zz::FileJobOptions options;
  options.patternList = "3";
  bool quiet = false, addOnly = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--patterns" && i + 1 < argc) {
      options.patternList = argv[++i];
    } else if (a == "--type" && i + 1 < argc) {
      options.wipeType = std::atoi(argv[++i].c_str());
    } else if (a == "--rename") {
      options.rename = true;
    } else if (a == "--overwrite-only") {
      options.overwriteOnly = true;
    } else if (a == "--halt") {
      options.haltOnError = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--add-only") {
      addOnly = true;
    } else if (a == "--list" && i + 1 < argc) {
      if (!ReadLines(argv[++i], paths)) return Usage();
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      paths.push_back(a);
    }
  }
  if (paths.empty()) return Usage();

  long long t0 = NowMs();
  for (const std::string& path : paths) {
    if (path.back() == '\\') {
      zz::AddFolderFiles(path);
      continue;
    }
    std::size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos) return Usage();
    zz::FileList.Add(path.substr(cut + 1), path.substr(0, cut + 1));
  }
  long long t1 = NowMs();
  std::printf("listed: %zu\n", zz::FileList.Count());
  std::printf("add_ms: %lld\n", t1 - t0);
  if (addOnly) return 0;

  ConsoleUi ui(quiet);
  long long t2 = NowMs();
  zz::FileShred(ui, options);
  long long t3 = NowMs();

  std::size_t rows = zz::FileList.Count();
  for (std::size_t r = 0; r < rows && (!quiet || r < 20); ++r)
    std::printf("row: %s\n", OneLine(zz::FileList.Entry(r).Text()).c_str());
  std::printf("rows_after: %zu\n", rows);
  std::printf("elapsed_ms: %lld\n", t3 - t2);
  return ui.stopBoxes() > 0 ? 3 : 0;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  try {
    return Run();
  } catch (...) {
    std::fprintf(stderr, "forensic_shred: the job threw\n");
    return 4;
  }
}
