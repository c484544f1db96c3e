// The real program, start-up to end, run in this process on a thread of its own and worked from
// the test's thread: a stop click in a job's last moments, and closes right after jobs end.
#include <windows.h>

#include <tlhelp32.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "drive_files.h"
#include "engine/free_space_wipe.h"
#include "jobs/job_control.h"
#include "jobs/run_values.h"
#include "settings/ini_rules.h"
#include "settings/morvo_ini.h"
#include "shredder/file_list_model.h"

namespace zz {
namespace {

const std::string kLog = "U:\\Veru Ziva Diridede Log.txt";
const std::string kBegin = "---------------------------- [Begin Morvo Drive U:] ----------------------------";

template <typename F>
bool WaitFor(F condition, DWORD ms = 20000) {
  ULONGLONG until = GetTickCount64() + ms;
  while (!condition()) {
    if (GetTickCount64() > until) return false;
    Sleep(5);
  }
  return true;
}

// The main thread's values, read from other threads as they are.
HWND Main() { return *static_cast<HWND volatile*>(&MainWindow); }
HANDLE HeldWorker() { return *static_cast<HANDLE volatile*>(&WorkerThread); }

std::string Text(int id) {
  char text[256] = "";
  GetDlgItemTextA(Main(), id, text, sizeof text);
  return text;
}

void Click(int id) { SendMessageA(GetDlgItem(Main(), id), BM_CLICK, 0, 0); }

// The threads of this process, less those given.
std::set<DWORD> ThreadsNotIn(const std::set<DWORD>& known) {
  std::set<DWORD> found;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return found;
  THREADENTRY32 t{};
  t.dwSize = sizeof t;
  for (BOOL ok = Thread32First(snap, &t); ok; ok = Thread32Next(snap, &t))
    if (t.th32OwnerProcessID == GetCurrentProcessId() && !known.count(t.th32ThreadID)) found.insert(t.th32ThreadID);
  CloseHandle(snap);
  return found;
}

// RunProgram on a thread of its own, as the process entry runs it.
class ProgramRun {
 public:
  explicit ProgramRun(const std::string& ini)
      : thread_([this, ini] {
          settled_ = RunProgram(ini);
          ended_ = GetTickCount64();
        }) {}
  ~ProgramRun() {
    if (!thread_.joinable()) return;
    if (Main()) PostMessageA(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    thread_.join();
  }
  // The window stands and has handled its start-up notice (the estimate thread has spoken).
  bool WaitReady() {
    return WaitFor([] { return Main() && IsWindowVisible(Main()) && !GetEstimateText().empty(); });
  }
  bool Join(DWORD ms) {
    if (!WaitFor([this] { return ended_ != 0; }, ms)) return false;
    thread_.join();
    return true;
  }
  bool settled() const { return settled_; }
  ULONGLONG ended() const { return ended_; }

 private:
  std::atomic<bool> settled_{false};
  std::atomic<ULONGLONG> ended_{0};
  std::thread thread_;
};

class MainWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunValues();
    FileList.Clear();
    test::EmptyFolder("U:\\");
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    ini_ = std::string(temp) + "zz_main_window_test.ini";
    SettingsValues v;
    v.diskDrive = "U:\\";
    v.wipeType = 2;  // zeros first: no random block to build
    v.writeToLog = 1;
    ASSERT_TRUE(test::WriteWhole(ini_, ComposeSettingsFile(v)));
    CacheWaitMs = 0;
    WorkFileWaitMs = 0;
  }
  void TearDown() override {
    IdleDisplayHook = nullptr;
    PriorityDelayMs = 300;
    CacheWaitMs = 10000;
    WorkFileWaitMs = 100;
    FileList.Clear();
    DeleteFileA(ini_.c_str());
    test::EmptyFolder("U:\\");
    ResetRunValues();
  }
  std::string ini_;
};

// What the worker found and did in its last moments.
std::atomic<int> gJobStateThere{-1};
std::atomic<bool> gReleasedThere{false}, gSecondJob{false};
std::string gButtonThere;

// The user clicks "Stop Morvo" when the job has just cleared its state and the window has let
// go of the worker, but the idle display has not come back yet.
void ClickStopAsTheJobEnds() {
  gJobStateThere = JobState.load();
  gReleasedThere = WaitFor([] { return HeldWorker() == nullptr; }, 5000);
  gButtonThere = Text(ID_DRIVE_BUTTON);
  Click(ID_DRIVE_BUTTON);  // handled on the window's thread before this returns
  gSecondJob = HeldWorker() != nullptr || JobState != 0;
}

TEST_F(MainWindowRun, StopClickInTheLastMomentsOfAJobStartsNothing) {
  ProgramRun run(ini_);
  ASSERT_TRUE(run.WaitReady());
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(Main(), ID_DRIVE_BUTTON)));
  IdleDisplayHook = ClickStopAsTheJobEnds;
  Click(ID_DRIVE_BUTTON);
  ASSERT_TRUE(WaitFor([] { return gJobStateThere != -1; }, 60000)) << "the job did not end";
  IdleDisplayHook = nullptr;
  ASSERT_TRUE(WaitFor([] { return Text(ID_DRIVE_BUTTON) == "Morvo Drive" && IsWindowEnabled(GetDlgItem(Main(), ID_FILES_BUTTON)); }));

  EXPECT_EQ(gJobStateThere, 0);
  EXPECT_TRUE(gReleasedThere);
  EXPECT_EQ(gButtonThere, "Stop Morvo");
  EXPECT_FALSE(gSecondJob) << "a click on \"Stop Morvo\" started a job";
  Sleep(500);  // a job started late would show by now
  EXPECT_EQ(JobState, 0);
  EXPECT_EQ(HeldWorker(), nullptr);
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
  std::string log = test::ReadWhole(kLog);
  std::size_t begins = 0;
  for (std::size_t at = log.find(kBegin); at != std::string::npos; at = log.find(kBegin, at + 1)) ++begins;
  EXPECT_EQ(begins, 1u);
  EXPECT_NE(log.find("Process Ended Normally at "), std::string::npos);

  // The idle button starts the next job as ever.
  Click(ID_DRIVE_BUTTON);
  ASSERT_TRUE(WaitFor([] { return Text(ID_DRIVE_BUTTON) == "Stop Morvo"; }));
  Click(ID_DRIVE_BUTTON);
  EXPECT_EQ(Text(ID_DRIVE_BUTTON), "Stopping...");
  ASSERT_TRUE(WaitFor([] { return Text(ID_DRIVE_BUTTON) == "Morvo Drive"; }));
  PostMessageA(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(run.Join(20000));
  EXPECT_TRUE(run.settled());
}

// The close comes as the job has cleared its state, before its idle display; the worker goes
// on only once the window is gone, and a moment later, when a program that did not wait for
// it would already have released its settings.
std::atomic<HANDLE> gEndingWorker{nullptr};
void CloseAsTheJobEnds() {
  HANDLE own = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0);
  gEndingWorker = own;
  HWND window = Main();
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  WaitFor([window] { return !IsWindow(window); }, 5000);
  Sleep(20);
}

TEST_F(MainWindowRun, ClosingAsJobsEndWaitsForTheirThreadsAndReleasesTheSettingsAfterThem) {
  // Each round runs the program whole; the drive and file jobs take turns.
  constexpr int kRounds = 80;  // about half a second each under Wine
  PriorityDelayMs = 0;
  const std::string folder = "U:\\closing\\";
  ULONGLONG started = GetTickCount64();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool fileJob = round % 2 == 1;
    ResetRunValues();
    gEndingWorker = nullptr;
    if (fileJob) {
      CreateDirectoryA(folder.c_str(), nullptr);
      ASSERT_TRUE(test::WriteWhole(folder + "a.txt", "secret"));
      FileList.Clear();
      FileList.Add("a.txt", folder);
    }
    const std::set<DWORD> before = ThreadsNotIn({});
    ProgramRun run(ini_);
    ASSERT_TRUE(run.WaitReady());
    IdleDisplayHook = CloseAsTheJobEnds;
    Click(fileJob ? ID_FILES_BUTTON : ID_DRIVE_BUTTON);
    if (!fileJob) Click(ID_DRIVE_BUTTON);  // and stop it at once
    ASSERT_TRUE(run.Join(30000)) << "the program did not end";
    IdleDisplayHook = nullptr;
    ASSERT_NE(gEndingWorker.load(), nullptr) << "the job never reached its end";
    // By the time the program returns its worker has ended, and only then were the settings released.
    EXPECT_EQ(WaitForSingleObject(gEndingWorker, 0), WAIT_OBJECT_0);
    CloseHandle(gEndingWorker);
    EXPECT_TRUE(run.settled());
    EXPECT_EQ(Settings(), nullptr);
    if (fileJob) {
      EXPECT_FALSE(test::Exists(folder + "a.txt"));
    }
    EXPECT_EQ(ThreadsNotIn(before), std::set<DWORD>{}) << "threads of the program outlived it";
    if (HasFailure()) break;
  }
  std::printf("%d rounds in %llu ms\n", kRounds, GetTickCount64() - started);
}

}  // namespace
}  // namespace zz
