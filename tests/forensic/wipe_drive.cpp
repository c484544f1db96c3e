// Console driver for the free-space wipe: runs the real job on one drive with a JobUi that
// prints every text the job shows and answers every box with OK. The forensic, shutdown and
// endless-pass checks and the benchmark run it and read its output.
//
//   forensic_wipe.exe DRIVE PATTERNS [--type N] [--log] [--shutdown] [--stop-at-write]
//                     [--quiet] [--cache-wait-ms N] [--workfile-wait-ms N]
//
// The two waits shorten the fixed pauses after each pass and each work file, so the
// benchmark can time the writing apart from them; filled_ms is the time up to the last
// pass's cache wait (without the deletion of the work files), full_ms up to its last
// "100% Complete" (the work files' writing; what lies between is the pass's file-table step),
// and work_files the files in the work folder at that cache wait.
//
// Exit code: 0 when the job returned without a stop box, 3 when it showed a stop box
// ("Cannot Continue!" and the like), 2 on bad arguments, 4 when the job threw.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "console_ui.h"
#include "engine/free_space_wipe.h"
#include "jobs/job_control.h"
#include "jobs/job_ui.h"
#include "jobs/run_values.h"

namespace {

using zz::forensic::ConsoleUi;
using zz::forensic::OneLine;

// Stands in for the main thread's stop button: once the first writing status has been shown,
// another thread sets the stop request, and the job waits for it so the stop lands mid-pass.
class StopAtWrite {
 public:
  void Start() {
    thread_ = std::thread([this] {
      try {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(60), [this] { return seen_ || ended_; });
        if (!seen_) return;
        zz::StopRequested = 1;
        std::printf("stop: requested\n");
        stopped_ = true;
        changed_.notify_all();
      } catch (...) {
      }
    });
  }
  void OnWritingStatus() {
    std::unique_lock<std::mutex> hold(lock_);
    if (seen_) return;
    seen_ = true;
    changed_.notify_all();
    changed_.wait_for(hold, std::chrono::seconds(10), [this] { return stopped_; });
  }
  void Join() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ended_ = true;  // lets the thread end when the job never wrote
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool seen_ = false;
  bool stopped_ = false;
  bool ended_ = false;
  std::thread thread_;
};

// Counts the bytes the job's writes really put on the drive (the job's own count adds whole
// blocks, failed ones too, and is cleared at its end).
std::atomic<unsigned long long> BytesOnDrive{0};
BOOL (*RealWriteBlock)(HANDLE, const void*, DWORD, DWORD*) = nullptr;

BOOL CountingWriteBlock(HANDLE file, const void* data, DWORD size, DWORD* written) {
  BOOL ok = RealWriteBlock(file, data, size, written);
  DWORD error = GetLastError();
  if (written) BytesOnDrive += *written;
  SetLastError(error);
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: forensic_wipe DRIVE PATTERNS [--type N] [--log] [--shutdown] "
               "[--stop-at-write] [--quiet] [--cache-wait-ms N] [--workfile-wait-ms N]\n");
  return 2;
}

int Run(int argc, char** argv) {
  if (argc < 3) return Usage();
  zz::DriveJobOptions options;
  options.drive = argv[1];
  options.patternList = argv[2];
  bool quiet = false, stopAtWrite = false, shutdown = false;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--type" && i + 1 < argc) {
      options.wipeType = std::atoi(argv[++i]);
    } else if (a == "--log") {
      options.writeLog = true;
    } else if (a == "--shutdown") {
      shutdown = true;
    } else if (a == "--stop-at-write") {
      stopAtWrite = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--cache-wait-ms" && i + 1 < argc) {
      zz::CacheWaitMs = std::atoi(argv[++i]);
    } else if (a == "--workfile-wait-ms" && i + 1 < argc) {
      zz::WorkFileWaitMs = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (options.drive.size() != 2 || options.drive[1] != ':') return Usage();

  StopAtWrite stopper;
  ConsoleUi ui(quiet);
  ui.shutdownTicked = shutdown;
  if (stopAtWrite) {
    ui.onStatus = [&stopper](const std::string& text) {
      if (text.find(" written), ") != std::string::npos) stopper.OnWritingStatus();
    };
    stopper.Start();
  }

  RealWriteBlock = zz::WriteBlock;
  zz::WriteBlock = CountingWriteBlock;
  unsigned long long freeBefore = zz::FreeBytes(options.drive);
  LARGE_INTEGER f{}, t0{}, t1{}, filled{}, full{};
  QueryPerformanceFrequency(&f);
  int workFiles = 0;
  const std::string wildcard = zz::WorkFileWildcard(zz::WorkFolderOf(options.drive));
  ui.onCacheWait = [&filled, &workFiles, &wildcard] {
    QueryPerformanceCounter(&filled);
    workFiles = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(wildcard.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do ++workFiles; while (FindNextFileA(find, &found));
    FindClose(find);
  };
  auto previousOnStatus = ui.onStatus;
  ui.onStatus = [&full, previousOnStatus](const std::string& text) {
    if (text == "100% Complete") QueryPerformanceCounter(&full);
    if (previousOnStatus) previousOnStatus(text);
  };
  QueryPerformanceCounter(&t0);
  zz::RunFreeSpaceWipe(ui, options);
  QueryPerformanceCounter(&t1);
  stopper.Join();

  unsigned long long ms =
      static_cast<unsigned long long>((t1.QuadPart - t0.QuadPart) * 1000 / f.QuadPart);
  std::printf("free_before: %llu\n", freeBefore);
  std::printf("free_after: %llu\n",
              static_cast<unsigned long long>(zz::FreeBytes(options.drive)));
  std::printf("bytes_written: %llu\n", BytesOnDrive.load());
  std::printf("cache_wait_ms: %d\n", zz::CacheWaitMs.load());
  std::printf("workfile_wait_ms: %d\n", zz::WorkFileWaitMs.load());
  std::printf("elapsed_ms: %llu\n", ms);
  // Up to the last pass's cache wait: writing and flushing, without deleting the work files.
  if (filled.QuadPart != 0)
    std::printf("filled_ms: %llu\n",
                static_cast<unsigned long long>((filled.QuadPart - t0.QuadPart) * 1000 / f.QuadPart));
  if (full.QuadPart != 0)
    std::printf("full_ms: %llu\n",
                static_cast<unsigned long long>((full.QuadPart - t0.QuadPart) * 1000 / f.QuadPart));
  std::printf("work_files: %d\n", workFiles);
  std::printf("last_status: %s\n", OneLine(ui.lastStatus()).c_str());
  return ui.stopBoxes() > 0 ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every line out at once: a shutdown ends us hard
  try {
    return Run(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "forensic_wipe: the job threw\n");
    return 4;
  }
}
