// The free-space wipe on the harness's small drives, seen through the recording seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "drive_files.h"
#include "engine/free_space_wipe.h"
#include "jobs/run_values.h"
#include "recorder.h"

namespace zz {
namespace {

using test::Event;
using test::FreeOf;

constexpr std::uint64_t B = FillBlockSize;
const std::string kDrive = "U:";
const std::string kFolder = "U:\\ZEZIZODO\\";
const std::string kLog = "U:\\Veru Ziva Diridede Log.txt";
const std::string kEstimate = "Est. Time Remain: 01 Minute";
const std::string kBegin = "---------------------------- [Begin Morvo Drive U:] ----------------------------";
const std::string kEnd = "---------------------------- [Job End Morvo Drive] ----------------------------";

// A recorder that can act when the job shows a text or waits for the cache.
class WipeRecorder : public test::Recorder {
 public:
  std::function<void(const std::string&)> onStatus;
  std::function<void(const std::string&)> onPass;
  std::function<void()> onCacheWait;
  ULONGLONG cacheWaitShown = 0, cacheWaitClosed = 0;

  void SetStatusLine(const std::string& t) override {
    Recorder::SetStatusLine(t);
    if (onStatus) onStatus(t);
  }
  void SetPassLine(const std::string& t) override {
    Recorder::SetPassLine(t);
    if (onPass) onPass(t);
  }
  void ShowCacheWait() override {
    Recorder::ShowCacheWait();
    cacheWaitShown = GetTickCount64();
    if (onCacheWait) onCacheWait();
  }
  void CloseCacheWait() override {
    cacheWaitClosed = GetTickCount64();
    Recorder::CloseCacheWait();
  }

  // "kind text" of every event, in order.
  std::vector<std::string> Flat() const {
    std::vector<std::string> out;
    for (const Event& e : Events()) out.push_back(e.text.empty() ? e.kind : e.kind + " " + e.text);
    return out;
  }
  // The events from the first pass-start status line on (the random build comes before).
  std::vector<std::string> FromPassStart() const {
    std::vector<std::string> all = Flat();
    auto it = std::find_if(all.begin(), all.end(), [](const std::string& s) {
      return s.rfind("status 0% Complete, ", 0) == 0;
    });
    if (it == all.end()) return {};
    if (it != all.begin()) --it;  // the progress 0 before it
    return {it, all.end()};
  }
};

struct JobThreadArgs {
  JobUi* ui;
  DriveJobOptions options;
};

DWORD WINAPI JobThread(LPVOID p) {
  auto* args = static_cast<JobThreadArgs*>(p);
  RunFreeSpaceWipe(*args->ui, args->options);
  return 0;
}

// Runs the job on a thread of its own; a job that does not end in time is stopped and fails.
void RunBounded(JobUi& ui, const DriveJobOptions& options, DWORD timeoutMs = 60000) {
  JobThreadArgs args{&ui, options};
  HANDLE thread = CreateThread(nullptr, 0, JobThread, &args, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  if (WaitForSingleObject(thread, timeoutMs) != WAIT_OBJECT_0) {
    StopRequested = 1;
    ADD_FAILURE() << "the job did not end within " << timeoutMs << " ms";
    WaitForSingleObject(thread, 60000);
  }
  CloseHandle(thread);
}

DriveJobOptions Options(int wipeType, const std::string& list = "", bool log = true) {
  DriveJobOptions o;
  o.drive = kDrive;
  o.wipeType = wipeType;
  o.patternList = list;
  o.customText = wipeType == 5 ? "abc" : "";
  o.writeLog = log;
  return o;
}

// Writes that are refused whole when they do not fit, as on Windows file systems.
BOOL WholeOrNothing(HANDLE file, const void* data, DWORD size, DWORD* written) {
  if (size > FreeOf(kDrive)) {
    *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return WriteFile(file, data, size, written, nullptr);
}

class FreeSpaceWipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunValues();
    SetEstimateText(kEstimate);
    savedFree_ = FreeBytesOf;
    savedWrite_ = WriteBlock;
    CacheWaitMs = 0;
    WorkFileWaitMs = 0;
    WorkFileBlocks = kWorkFileBlocks;
    test::EmptyFolder("U:\\");
    ASSERT_GT(FreeOf(kDrive), 7 * B) << "drive U: is missing or too small";
  }
  void TearDown() override {
    FreeBytesOf = savedFree_;
    WriteBlock = savedWrite_;
    CacheWaitMs = 10000;
    WorkFileWaitMs = 100;
    WorkFileBlocks = kWorkFileBlocks;
    test::EmptyFolder("U:\\");
    ResetRunValues();
  }
  std::vector<std::string> Log() const { return test::LogEntries(test::ReadWhole(kLog)); }

  // Work files and their sizes, as found while the job waits for the cache.
  using Listing = std::vector<std::pair<std::string, std::uint64_t>>;
  static Listing ListWorkFiles() {
    Listing files;
    for (const std::string& name : test::ListNames(kFolder + "*"))
      files.emplace_back(name, test::SizeOf(kFolder + name));
    return files;
  }

  std::uint64_t (*savedFree_)(const std::string&) = nullptr;
  BOOL (*savedWrite_)(HANDLE, const void*, DWORD, DWORD*) = nullptr;
};

TEST_F(FreeSpaceWipe, NormalFillsTheDriveEndingWithATailWrite) {
  // 7 blocks and 100 KiB free; the log takes one 4 KiB page of it before the pass starts.
  ASSERT_TRUE(test::FillTo(kDrive, 7 * B + 100 * 1024));
  WriteBlock = WholeOrNothing;
  WorkFileBlocks = 6;
  CacheWaitMs = 10000;  // the real wait, once in the suite
  WipeRecorder ui;
  Listing atCacheWait;
  std::uint64_t freeAtCacheWait = 1, writtenAtCacheWait = 0, plannedAtCacheWait = 0;
  int percentAtPassStart = 0;
  ui.onStatus = [&](const std::string& t) {
    if (t.rfind("0% Complete, ", 0) == 0) percentAtPassStart = CurrentPercent;
  };
  ui.onCacheWait = [&] {
    atCacheWait = ListWorkFiles();
    freeAtCacheWait = FreeOf(kDrive);
    writtenAtCacheWait = BytesWritten;
    plannedAtCacheWait = BytesPlanned;
  };
  ui.shutdownTicked = true;
  RunBounded(ui, Options(1));

  const std::uint64_t freeAtStart = 7 * B + 96 * 1024;
  // File 1: six blocks. File 2: one block, a refused one, then the 96 KiB tail.
  EXPECT_EQ(atCacheWait, (Listing{{"Morvo_00001.tmp", 6 * B}, {"Morvo_00002.tmp", B + 96 * 1024}}));
  EXPECT_EQ(freeAtCacheWait, 0u);
  EXPECT_EQ(writtenAtCacheWait, 8 * B);  // every block write counts, the refused one too
  EXPECT_EQ(plannedAtCacheWait, freeAtStart);
  EXPECT_EQ(percentAtPassStart, -1);
  EXPECT_GE(ui.cacheWaitClosed - ui.cacheWaitShown, 9900u);

  const int percent = static_cast<int>(5 * B * 100 / freeAtStart);  // 69
  ASSERT_EQ(percent, 69);
  EXPECT_EQ(ui.FromPassStart(), (std::vector<std::string>{
                                    "progress 0",
                                    "status 0% Complete, " + kEstimate,
                                    "pass Pass # 1 of 1  Pattern = Random Pattern",
                                    "progress 69",
                                    "status 69% Complete (2,621,440 Bytes written), " + kEstimate,
                                    "progress 100",
                                    "status 100% Complete",
                                    "cachewait",
                                    "cacheclose",
                                    "done",
                                    "shutdown",
                                    "state 0",
                                }));
  std::vector<std::string> all = ui.Flat();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "state 1");
  EXPECT_NE(std::find(all.begin(), all.end(), "pass Building Random Data Block"), all.end());

  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], kBegin);
  EXPECT_EQ(log[1].substr(0, 24), "Normal morvo started at ");
  EXPECT_TRUE(test::IsTimeOnDate(log[1].substr(24))) << log[1];
  EXPECT_EQ(log[2], "Pass # 1 of 1(Random Pattern) beginning.");
  EXPECT_EQ(log[3], "Pass # 1 of 1(Random Pattern) completed.");
  EXPECT_EQ(log[4].substr(0, 26), "Process Ended Normally at ");
  EXPECT_TRUE(test::IsTimeOnDate(log[4].substr(26, 22))) << log[4];
  EXPECT_EQ(log[4].substr(48), ",  No Verify Errors");
  EXPECT_EQ(log[5], kEnd);
  EXPECT_EQ(log[6], " ");

  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
  EXPECT_EQ(test::ListNames("U:\\*"), (std::vector<std::string>{"filler.bin", "Veru Ziva Diridede Log.txt"}));
  EXPECT_EQ(JobState, 0);
  EXPECT_EQ(CurrentPercent, 0);
  EXPECT_EQ(BytesPlanned, 0u);
  EXPECT_EQ(BytesWritten, 0u);
  EXPECT_EQ(GetLogPath(), "");
}

// The cache-wait window belongs to the job thread. While the job waits for the cache, a
// message sent to that window from another thread (the main window hides and shows its owned
// popups so when it is minimised or activated) must be answered at once, not after the wait.
TEST_F(FreeSpaceWipe, CacheWaitWindowAnswersOtherThreadsDuringTheWait) {
  class RealCacheWait : public WipeRecorder {
   public:
    void ShowCacheWait() override {
      MainWindowUi().ShowCacheWait();
      WipeRecorder::ShowCacheWait();
    }
    void CloseCacheWait() override {
      WipeRecorder::CloseCacheWait();
      MainWindowUi().CloseCacheWait();
    }
  } ui;
  CacheWaitMs = 3000;
  HWND busy = nullptr;
  BOOL answered = FALSE;
  DWORD error = 0;
  std::thread sender;
  ui.onCacheWait = [&] {
    busy = FindWindowA("#32770", "System Busy");
    if (!busy) return;
    sender = std::thread([&, window = busy] {
      DWORD_PTR result = 0;
      answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK, 1000, &result) != 0;
      if (!answered) error = GetLastError();
    });
  };
  RunBounded(ui, Options(1));
  if (sender.joinable()) sender.join();

  ASSERT_NE(busy, nullptr);
  EXPECT_TRUE(answered) << "the window did not answer within 1 s, error " << error;
  EXPECT_FALSE(IsWindow(busy));
  EXPECT_GE(ui.cacheWaitClosed - ui.cacheWaitShown, 2900u);  // the wait itself is not cut short
  EXPECT_EQ(ui.Count("cachewait"), 1);
  EXPECT_EQ(ui.Count("cacheclose"), 1);
}

TEST_F(FreeSpaceWipe, HeavyWritesThreePassesEachFromTheFirstWorkFile) {
  WorkFileBlocks = 6;
  WipeRecorder ui;
  std::vector<Listing> listings;
  std::vector<std::string> firstBytes;
  std::vector<std::uint64_t> freeAtCacheWait;
  ui.onCacheWait = [&] {
    listings.push_back(ListWorkFiles());
    firstBytes.push_back(test::ReadWhole(kFolder + "Morvo_00001.tmp").substr(0, 4));
    freeAtCacheWait.push_back(FreeOf(kDrive));
  };
  const std::uint64_t freeBefore = FreeOf(kDrive);
  RunBounded(ui, Options(2, ""));

  // Every pass fills what was free when it started (less the log's page) in files of six
  // blocks, numbered from Morvo_00001.tmp again.
  Listing expected;
  for (std::uint64_t left = freeBefore - 4096; left > 0; left -= std::min(left, 6 * B)) {
    char name[32];
    std::snprintf(name, sizeof name, "Morvo_%05d.tmp", static_cast<int>(expected.size() + 1));
    expected.emplace_back(name, std::min(left, 6 * B));
  }
  ASSERT_GE(expected.size(), 2u);
  EXPECT_EQ(listings, std::vector<Listing>(3, expected));
  ASSERT_EQ(firstBytes.size(), 3u);
  EXPECT_EQ(firstBytes[0], std::string(4, '\0'));
  EXPECT_EQ(firstBytes[1], std::string(4, '\xFF'));
  EXPECT_EQ(freeAtCacheWait, (std::vector<std::uint64_t>{0, 0, 0}));

  std::vector<std::string> passLines;
  for (const std::string& p : ui.Texts("pass"))
    if (p.rfind("Pass # ", 0) == 0) passLines.push_back(p);
  EXPECT_EQ(passLines, (std::vector<std::string>{"Pass # 1 of 3  Pattern = All Zeros",
                                                 "Pass # 2 of 3  Pattern = All Ones",
                                                 "Pass # 3 of 3  Pattern = Random Pattern"}));
  EXPECT_EQ(ui.Count("cachewait"), 3);
  EXPECT_EQ(ui.Count("done"), 1);

  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 11u);
  EXPECT_EQ(log[1].substr(0, 23), "Heavy morvo started at ");
  EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.begin() + 8),
            (std::vector<std::string>{"Pass # 1 of 3(All Zeros) beginning.", "Pass # 1 of 3(All Zeros) completed.",
                                      "Pass # 2 of 3(All Ones) beginning.", "Pass # 2 of 3(All Ones) completed.",
                                      "Pass # 3 of 3(Random Pattern) beginning.",
                                      "Pass # 3 of 3(Random Pattern) completed."}));
  EXPECT_EQ(log[8].substr(log[8].size() - 18), "  No Verify Errors");
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
}

TEST_F(FreeSpaceWipe, VerifiedPassReadsEveryWorkFileBackWithoutErrors) {
  WorkFileBlocks = 6;
  WipeRecorder ui;
  std::vector<int> pausedWhileVerifying;
  ui.onPass = [&](const std::string& t) {
    if (t.rfind("++", 0) == 0) pausedWhileVerifying.push_back(EstimatePaused);
  };
  std::size_t files = 0;
  ui.onCacheWait = [&] { files = ListWorkFiles().size(); };
  RunBounded(ui, Options(5, "11"));

  ASSERT_GE(files, 2u);
  std::vector<std::string> expected;
  expected.push_back("Pass # 1 of 1  Pattern = All Zeros");
  for (std::size_t i = 0; i < files; ++i) {
    expected.push_back("++ Verification Pass ++   Pattern = All Zeros");
    expected.push_back("Pass # 1 of 1  Pattern = All Zeros");
  }
  EXPECT_EQ(ui.Texts("pass"), expected);
  EXPECT_EQ(pausedWhileVerifying, std::vector<int>(files, 1));
  EXPECT_EQ(VerifyErrorCount, 0u);
  EXPECT_EQ(ui.Count("ask"), 0);
  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[1].substr(0, 24), "Custom morvo started at ");
  EXPECT_EQ(log[2], "Pass # 1 of 1(All Zeros) beginning.");
  EXPECT_EQ(log[4].substr(log[4].size() - 19), ",  No Verify Errors");
}

// Writes a changed copy of the third block, as a failing disk would.
BOOL CorruptThirdBlock(HANDLE file, const void* data, DWORD size, DWORD* written) {
  static int calls = 0;
  static std::vector<unsigned char> changed;
  if (++calls == 3 && size == B) {
    changed.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    changed[12345] ^= 0x01;
    return WriteFile(file, changed.data(), size, written, nullptr);
  }
  return WriteFile(file, data, size, written, nullptr);
}

TEST_F(FreeSpaceWipe, VerifyErrorsAreCountedAndReportedAtTheEnd) {
  WriteBlock = CorruptThirdBlock;
  WipeRecorder ui;
  RunBounded(ui, Options(5, "12"));

  std::vector<Event> asks;
  for (const Event& e : ui.Events())
    if (e.kind == "ask") asks.push_back(e);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "Errors During Verification Process = 1 verify error(s)");
  EXPECT_EQ(asks[0].caption, "Verify Errors!");
  EXPECT_EQ(asks[0].flags, kBoxOk | kIconExclamation);
  EXPECT_EQ(VerifyErrorCount, 1u);
  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[4].substr(0, 26), "Process Ended Normally at ");
  EXPECT_EQ(log[4].substr(48), ",  Verify Error Count = 1");
  // The box comes before the result is logged and before the idle display.
  std::vector<std::string> flat = ui.Flat();
  EXPECT_EQ(flat.back(), "state 0");
  EXPECT_EQ(flat[flat.size() - 2], "ask Errors During Verification Process = 1 verify error(s)");
}

TEST_F(FreeSpaceWipe, StopEndsThePassWithoutVerifyWaitOrShutdown) {
  WipeRecorder ui;
  std::uint64_t writtenAtStop = 0;
  ui.onStatus = [&](const std::string& t) {
    if (t.find(" written), ") != std::string::npos && StopRequested == 0) {
      StopRequested = 1;  // what the stop button does
      writtenAtStop = BytesWritten;
    }
  };
  ui.shutdownTicked = true;
  RunBounded(ui, Options(5, "11,2"));

  EXPECT_EQ(writtenAtStop, 5 * B);
  EXPECT_EQ(ui.Texts("pass"), std::vector<std::string>{"Pass # 1 of 2  Pattern = All Zeros"});
  EXPECT_EQ(ui.Count("cachewait"), 0);
  EXPECT_EQ(ui.Count("done"), 0);  // the stop button already released the worker
  EXPECT_EQ(ui.Count("shutdown"), 0);
  EXPECT_EQ(ui.Flat().back(), "state 0");
  EXPECT_EQ(StopRequested, 0);
  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[2], "Pass # 1 of 2(All Zeros) beginning.");
  EXPECT_EQ(log[3], "Pass # 1 of 2(All Zeros) interrupted by user.");
  EXPECT_EQ(log[4].substr(0, 27), "Process Stopped By User at ");
  EXPECT_EQ(log[4].substr(49), ",  No Verify Errors");
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
}

TEST_F(FreeSpaceWipe, WorkFileCreationErrorHaltsTheJob) {
  // The first work file fills up; the second cannot be created where a folder stands.
  WorkFileBlocks = 4;
  ASSERT_TRUE(CreateDirectoryA("U:\\ZEZIZODO", nullptr));
  ASSERT_TRUE(CreateDirectoryA("U:\\ZEZIZODO\\Morvo_00002.tmp", nullptr));
  WipeRecorder ui;
  RunBounded(ui, Options(2));

  std::vector<Event> asks;
  for (const Event& e : ui.Events())
    if (e.kind == "ask") asks.push_back(e);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "Error Writing to Drive U:");
  EXPECT_EQ(asks[0].caption, "Cannot Continue!");
  EXPECT_EQ(asks[0].flags, kBoxOk | kIconStop);
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_EQ(ui.Count("cachewait"), 0);
  EXPECT_EQ(ui.FromPassStart(), (std::vector<std::string>{
                                    "progress 0",
                                    "status 0% Complete, " + kEstimate,
                                    "pass Pass # 1 of 3  Pattern = All Zeros",
                                    "ask Error Writing to Drive U:",
                                    "done",
                                    "state 0",
                                }));
  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[2], "Pass # 1 of 3(All Zeros) beginning.");
  EXPECT_EQ(log[3], "Error #5 encountered on morvo file creation!");  // access denied
  EXPECT_EQ(log[4].substr(0, 27), "Process Stopped By User at ");
  EXPECT_EQ(log[4].substr(49), ",  No Verify Errors");
  EXPECT_EQ(log[5], kEnd);
  // The work file went; the folder stays, since it is not empty.
  EXPECT_EQ(test::ListNames(kFolder + "*"), std::vector<std::string>{"Morvo_00002.tmp"});
}

TEST_F(FreeSpaceWipe, LoggingOffNeitherCreatesNorTouchesTheLog) {
  ASSERT_TRUE(test::FillTo(kDrive, 3 * B));
  MainWindowMinimized = 1;
  WipeRecorder first;
  RunBounded(first, Options(1, "1", false));
  EXPECT_FALSE(test::Exists(kLog));
  EXPECT_EQ(first.Count("cachewait"), 0);  // minimised: the wait has no window
  EXPECT_EQ(first.Count("done"), 1);

  const std::string old = "261205140322: an earlier run\r\n";
  ASSERT_TRUE(test::WriteWhole(kLog, old));
  WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
  ASSERT_TRUE(GetFileAttributesExA(kLog.c_str(), GetFileExInfoStandard, &before));
  Sleep(20);
  WipeRecorder second;
  RunBounded(second, Options(1, "1", false));
  ASSERT_TRUE(GetFileAttributesExA(kLog.c_str(), GetFileExInfoStandard, &after));
  EXPECT_EQ(test::ReadWhole(kLog), old);
  EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
}

// Drive habits around a full drive. Free space that reads above what can be written (blocks
// the file system keeps back) or 0 while space is left (Wine's figure inside a reserve).
std::uint64_t gReserve = 0;
std::uint64_t (*gRealFree)(const std::string&) = nullptr;
std::uint64_t ReadsAbove(const std::string& drive) { return gRealFree(drive) + gReserve; }
std::uint64_t ReadsBelow(const std::string& drive) {
  const std::uint64_t free = gRealFree(drive);
  return free > gReserve ? free - gReserve : 0;
}

// Each request's size and the bytes it stored.
std::vector<std::pair<DWORD, DWORD>> gWrites;
BOOL (*gInnerWrite)(HANDLE, const void*, DWORD, DWORD*) = nullptr;
BOOL NotedWrite(HANDLE file, const void* data, DWORD size, DWORD* written) {
  BOOL ok = gInnerWrite(file, data, size, written);
  DWORD error = GetLastError();
  gWrites.emplace_back(size, *written);
  SetLastError(error);
  return ok;
}
// Plain writes: partial when the drive fills, as on Linux.
BOOL PartialWrite(HANDLE file, const void* data, DWORD size, DWORD* written) {
  return WriteFile(file, data, size, written, nullptr);
}

constexpr DWORD K = 1024;
constexpr DWORD BD = static_cast<DWORD>(B);

struct FullDriveCase {
  const char* name;
  BOOL (*write)(HANDLE, const void*, DWORD, DWORD*);
  std::uint64_t (*free)(const std::string&);
  std::uint64_t reserve;
  std::uint64_t freeForJob;  // free space once the log has taken its page
  int workFileBlocks;
  std::vector<std::pair<DWORD, DWORD>> writes;  // size asked, bytes stored
  std::size_t files;
};

TEST_F(FreeSpaceWipe, FullDriveIsFilledToTheLastPageAndEndsThePass) {
  const FullDriveCase cases[] = {
      // Refused whole when it does not fit, reading 0 for the last 400 KiB: 296 KiB after
      // three blocks are still filled, each tail size kept while it fits, down to the drive's
      // 4 KiB unit; a refused 512-byte write shows the drive has no smaller units left.
      {"refused whole, reads 0 before full", WholeOrNothing, ReadsBelow, 400 * K,
       3 * B + 296 * K, kWorkFileBlocks,
       {{BD, BD}, {BD, BD}, {BD, BD}, {BD, 0}, {256 * K, 256 * K}, {256 * K, 0}, {128 * K, 0},
        {64 * K, 0}, {32 * K, 32 * K}, {32 * K, 0}, {16 * K, 0}, {8 * K, 8 * K}, {8 * K, 0},
        {4 * K, 0}, {512, 0}},
       1},
      // Partial writes, reading above what fits: the short block starts the tail, which
      // finds nothing and ends the pass although the reading is not 0.
      {"partial, reads above full", PartialWrite, ReadsAbove, 100 * K, 3 * B - 4 * K,
       kWorkFileBlocks,
       {{BD, BD}, {BD, BD}, {BD, BD - 4 * K}, {256 * K, 0}, {128 * K, 0}, {64 * K, 0},
        {32 * K, 0}, {16 * K, 0}, {8 * K, 0}, {4 * K, 0}, {512, 0}},
       1},
      // One-block work files, three blocks more reading free than fit: the pass ends in the
      // file that filled the drive, without further empty files.
      {"one-block files, reads 3 blocks above", PartialWrite, ReadsAbove, 3 * B, 3 * B - 4 * K,
       1,
       {{BD, BD}, {BD, BD}, {BD, BD - 4 * K}, {256 * K, 0}, {128 * K, 0}, {64 * K, 0},
        {32 * K, 0}, {16 * K, 0}, {8 * K, 0}, {4 * K, 0}, {512, 0}},
       3},
  };
  for (const FullDriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::EmptyFolder("U:\\");
    ResetRunValues();
    ASSERT_TRUE(test::FillTo(kDrive, c.freeForJob + 4 * K));  // the log takes a page
    gRealFree = savedFree_;
    gReserve = c.reserve;
    FreeBytesOf = c.free;
    gInnerWrite = c.write;
    WriteBlock = NotedWrite;
    WorkFileBlocks = c.workFileBlocks;
    gWrites.clear();
    WipeRecorder ui;
    Listing files;
    std::uint64_t freeAtCacheWait = 1, writtenAtCacheWait = 0;
    ui.onCacheWait = [&] {
      files = ListWorkFiles();
      freeAtCacheWait = FreeOf(kDrive);
      writtenAtCacheWait = BytesWritten;
    };
    RunBounded(ui, Options(1, "1"), 15000);

    EXPECT_EQ(gWrites, c.writes);
    EXPECT_EQ(freeAtCacheWait, 0u);
    std::uint64_t stored = 0;
    for (const auto& f : files) stored += f.second;
    EXPECT_EQ(stored, c.freeForJob);
    EXPECT_EQ(files.size(), c.files);
    // The blocks count as designed, the refused one too; the tail writes add nothing.
    std::uint64_t blocks = 0;
    for (const auto& w : c.writes) blocks += w.first == BD ? 1 : 0;
    EXPECT_EQ(writtenAtCacheWait, blocks * B);
    std::vector<std::string> flat = ui.Flat();
    auto full = std::find(flat.begin(), flat.end(), "status 100% Complete");
    ASSERT_NE(full, flat.end());
    EXPECT_EQ(*(full - 1), "progress 100");
    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[3], "Pass # 1 of 1(All Zeros) completed.");
    EXPECT_EQ(log[4].substr(0, 26), "Process Ended Normally at ");
  }
}

// Free space that grows by 4 MiB after the pass has taken its starting reading, as when
// another program deletes files.
int gFreeCalls = 0;
std::uint64_t GrowingFree(const std::string& drive) {
  return gRealFree(drive) + (++gFreeCalls > 2 ? 4 * 1024 * 1024 : 0);
}

TEST_F(FreeSpaceWipe, FreeSpaceGrowingDuringAPassRaisesTheBase) {
  gRealFree = FreeBytesOf;
  gFreeCalls = 0;
  FreeBytesOf = GrowingFree;
  const std::uint64_t freeBefore = FreeOf(kDrive);
  WipeRecorder ui;
  RunBounded(ui, Options(1, "1", false), 15000);
  std::vector<std::string> writing;
  for (const std::string& s : ui.Texts("status"))
    if (s.find(" written), ") != std::string::npos) writing.push_back(s);
  ASSERT_GE(writing.size(), 2u);
  // Block 5: the reading is above the start, which becomes the base: nothing used yet.
  EXPECT_EQ(writing[0], "0% Complete (0 Bytes written), " + kEstimate);
  // Block 10: five more blocks used against the raised base.
  const std::uint64_t base = freeBefore - 5 * B + 4 * 1024 * 1024;
  EXPECT_EQ(writing[1], std::to_string(5 * B * 100 / base) + "% Complete (2,621,440 Bytes written), " + kEstimate);
  for (const std::string& p : ui.Texts("progress")) EXPECT_LE(std::stoi(p), 100);
}

// A drive that turns read-only (or fails) under an open work file: from the third block on,
// every write fails with "write protected". Ending on such an error is the only way out, since
// nothing written means free space that never shrinks.
int gWriteCalls = 0;
BOOL TurnsReadOnly(HANDLE file, const void* data, DWORD size, DWORD* written) {
  if (++gWriteCalls >= 3) {
    *written = 0;
    SetLastError(ERROR_WRITE_PROTECT);
    return FALSE;
  }
  return WriteFile(file, data, size, written, nullptr);
}

// Free-space readings that fail from the given call on (1: the estimate's plan, 2: the pass's
// start, 3: the reading at the fifth block), the drive "not ready".
int gFailFromCall = 0;
std::uint64_t FailingFree(const std::string& drive) {
  if (++gFreeCalls >= gFailFromCall) {
    SetLastError(ERROR_NOT_READY);
    return kFreeBytesUnreadable;
  }
  return gRealFree(drive);
}

// What every drive error that ends the pass leaves: the box, the log line with the error's
// number and no interrupted line, a stopped job's result, no cache wait, no work files.
void ExpectHaltedOnDriveError(const WipeRecorder& ui, const std::vector<std::string>& log, DWORD error) {
  std::vector<Event> asks;
  for (const Event& e : ui.Events())
    if (e.kind == "ask") asks.push_back(e);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "Error Writing to Drive U:");
  EXPECT_EQ(asks[0].caption, "Cannot Continue!");
  EXPECT_EQ(asks[0].flags, kBoxOk | kIconStop);
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_EQ(ui.Count("cachewait"), 0);
  EXPECT_EQ(ui.Count("shutdown"), 0);
  for (const std::string& s : ui.Texts("status")) EXPECT_NE(s, "100% Complete");
  std::vector<std::string> flat = ui.Flat();
  ASSERT_GE(flat.size(), 3u);
  EXPECT_EQ(flat[flat.size() - 3], "ask Error Writing to Drive U:");
  EXPECT_EQ(flat[flat.size() - 2], "done");
  EXPECT_EQ(flat.back(), "state 0");
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[2], "Pass # 1 of 1(All Zeros) beginning.");
  EXPECT_EQ(log[3], "Error #" + std::to_string(error) + " encountered on morvo file creation!");
  EXPECT_EQ(log[4].substr(0, 27), "Process Stopped By User at ");
  EXPECT_EQ(log[4].substr(49), ",  No Verify Errors");
  EXPECT_EQ(log[5], kEnd);
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
  EXPECT_EQ(JobState, 0);
  EXPECT_EQ(StopRequested, 0);
}

TEST_F(FreeSpaceWipe, WriteErrorOtherThanDiskFullEndsThePassLikeACreationError) {
  gWriteCalls = 0;
  WriteBlock = TurnsReadOnly;
  WorkFileBlocks = 6;
  WipeRecorder ui;
  ui.shutdownTicked = true;  // a halted job never shuts down
  RunBounded(ui, Options(5, "1"), 15000);
  EXPECT_EQ(gWriteCalls, 3) << "the job went on writing after the error";
  ExpectHaltedOnDriveError(ui, Log(), ERROR_WRITE_PROTECT);
}

TEST_F(FreeSpaceWipe, FreeSpaceReadingThatFailsIsAnErrorNotAFullDrive) {
  for (int failFrom : {2, 3}) {
    SCOPED_TRACE("readings fail from call " + std::to_string(failFrom));
    test::EmptyFolder("U:\\");
    ResetRunValues();
    gRealFree = savedFree_;
    gFreeCalls = 0;
    gFailFromCall = failFrom;
    FreeBytesOf = FailingFree;
    gInnerWrite = PartialWrite;
    WriteBlock = NotedWrite;
    gWrites.clear();
    WipeRecorder ui;
    RunBounded(ui, Options(5, "1"), 15000);
    FreeBytesOf = savedFree_;
    ExpectHaltedOnDriveError(ui, Log(), ERROR_NOT_READY);
    // Failing at the start, the pass writes nothing; failing at the fifth block, it stops there.
    EXPECT_EQ(gWrites.size(), failFrom == 2 ? 0u : 5u);
  }
}

TEST_F(FreeSpaceWipe, RealReadingOfAMissingDriveFailsInsteadOfReadingZero) {
  ASSERT_EQ(GetDriveTypeA("Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR)) << "drive Q: must not exist here";
  SetLastError(0);
  EXPECT_EQ(FreeBytesOf("Q:"), kFreeBytesUnreadable);
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_EQ(FreeBytes("Q:"), 0u);  // the drive check's view: nothing free, no job
  EXPECT_NE(FreeBytesOf(kDrive), kFreeBytesUnreadable);
}

// A drive whose free space never shrinks, as a compressing file system reports it while it
// stores blocks of zeros in next to nothing: the reading stays at two blocks.
std::uint64_t NeverShrinks(const std::string&) { return 2 * B; }

TEST_F(FreeSpaceWipe, PassThatHasWrittenTwiceItsStartingFreeSpaceEndsAsFull) {
  FreeBytesOf = NeverShrinks;
  WorkFileBlocks = 2;
  WipeRecorder ui;
  Listing atCacheWait;
  ui.onCacheWait = [&] { atCacheWait = ListWorkFiles(); };
  RunBounded(ui, Options(5, "1"), 15000);

  // Four blocks are twice the start; the fifth is past it and ends the pass.
  EXPECT_EQ(atCacheWait, (Listing{{"Morvo_00001.tmp", 2 * B}, {"Morvo_00002.tmp", 2 * B}, {"Morvo_00003.tmp", B}}));
  std::vector<std::string> flat = ui.Flat();
  auto full = std::find(flat.begin(), flat.end(), "status 100% Complete");
  ASSERT_NE(full, flat.end());
  EXPECT_EQ(*(full - 1), "progress 100");
  EXPECT_EQ(ui.Count("ask"), 0);
  std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[3], "Pass # 1 of 1(All Zeros) completed.");
  EXPECT_EQ(log[4].substr(0, 26), "Process Ended Normally at ");
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
}

// The shutdown box is read when the job ends, not when it starts: changed during the job, the
// box as it is at the end decides.
TEST_F(FreeSpaceWipe, ShutdownFollowsTheBoxAsItIsAtTheEnd) {
  for (bool atEnd : {false, true}) {
    SCOPED_TRACE(atEnd ? "ticked during the job" : "unticked during the job");
    test::EmptyFolder("U:\\");
    ResetRunValues();
    WipeRecorder ui;
    ui.shutdownTicked = !atEnd;
    ui.onCacheWait = [&] { ui.shutdownTicked = atEnd; };
    RunBounded(ui, Options(5, "1", false), 15000);
    EXPECT_EQ(ui.Count("shutdown"), atEnd ? 1 : 0);
    EXPECT_EQ(ui.Count("done"), 1);
  }
}

TEST_F(FreeSpaceWipe, SecondJobWhileOneRunsReturnsAtOnce) {
  JobState = 2;
  WipeRecorder ui;
  RunBounded(ui, Options(1));
  EXPECT_TRUE(ui.Events().empty());
  EXPECT_EQ(JobState, 2);
  EXPECT_FALSE(test::Exists(kLog));
  JobState = 0;
}

}  // namespace
}  // namespace zz
