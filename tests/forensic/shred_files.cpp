// Console driver for the file wipe: puts the given files (or every plain file of a folder, the
// way "Add Folder" does) on the program's file list, runs the real job on them with a JobUi
// that prints every text it shows and answers every box with OK, and prints the list after.
// The shred checks and the shred benchmark run it and read its output.
//
//   forensic_shred.exe [--patterns L] [--type N] [--rename] [--overwrite-only] [--halt]
//                      [--quiet] [--add-only] PATH...
//
// A PATH ending in a backslash is a folder whose files are added; any other is one file.
// --add-only fills the list and times that alone, without running the job.
//
// Exit code: 0 when the job returned without a stop box, 3 when it showed a stop box,
// 2 on bad arguments, 4 when the job threw.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_ui.h"
#include "jobs/run_values.h"
#include "shredder/file_list.h"
#include "shredder/file_list_model.h"
#include "shredder/file_shred.h"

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
               "[--halt] [--quiet] [--add-only] PATH...\n");
  return 2;
}

int Run(int argc, char** argv) {
  zz::FileJobOptions options;
  options.patternList = "3";
  bool quiet = false, addOnly = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--patterns" && i + 1 < argc) {
      options.patternList = argv[++i];
    } else if (a == "--type" && i + 1 < argc) {
      options.wipeType = std::atoi(argv[++i]);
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

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  try {
    return Run(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "forensic_shred: the job threw\n");
    return 4;
  }
}
