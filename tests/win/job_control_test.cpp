// Starting, stopping and prioritising the worker, and the estimate thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <string>

#include "drive_files.h"
#include "engine/estimate_thread.h"
#include "engine/free_space_wipe.h"
#include "jobs/job_control.h"
#include "jobs/run_values.h"
#include "recorder.h"
#include "shredder/file_list_model.h"
#include "shredder/file_shred.h"

namespace zz {
namespace {

using test::Event;

// Waits for a condition, at most `ms`; true when it came.
template <typename F>
bool WaitFor(F condition, DWORD ms = 10000) {
  ULONGLONG until = GetTickCount64() + ms;
  while (!condition()) {
    if (GetTickCount64() > until) return false;
    Sleep(10);
  }
  return true;
}

// A file job that runs until released or stopped, following the worker contract.
std::atomic<int> gBodies{0};
std::atomic<int> gRelease{0};
std::atomic<int> gBodyRename{0};
void HeldFileJob(JobUi& ui, const FileJobOptions& options) {
  int idle = 0;
  if (!JobState.compare_exchange_strong(idle, 2)) return;
  ++gBodies;
  gBodyRename = options.rename ? 1 : 0;
  ui.ShowJobState(2);
  for (int i = 0; i < 1000 && !gRelease && !StopRequested; ++i) Sleep(10);
  if (!StopRequested) ui.PostWorkerDone();
  JobState = 0;
  StopRequested = 0;
  ui.ShowJobState(0);
}

class JobControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunValues();
    gBodies = 0;
    gRelease = 0;
    CacheWaitMs = 0;
    WorkFileWaitMs = 0;
    test::EmptyFolder("U:\\");
  }
  void TearDown() override {
    gRelease = 1;
    WaitFor([] { return JobState == 0; });
    OnWorkerDone();
    CacheWaitMs = 10000;
    WorkFileWaitMs = 100;
    test::EmptyFolder("U:\\");
    ResetRunValues();
  }
  // A file job with a listed file, run by `body` with the window's "Rename Files" ticked.
  static JobRequest FileRequest(int item, void (*body)(JobUi&, const FileJobOptions&) = HeldFileJob) {
    JobRequest r;
    r.kind = 2;
    r.priorityItem = item;
    r.filesListed = true;
    FileJobOptions options;
    options.rename = true;
    r.body = [body, options](JobUi& ui) { body(ui, options); };
    return r;
  }
};

TEST_F(JobControl, FileJobWithEmptyListSaysNothingToDo) {
  JobRequest r = FileRequest(3);
  r.filesListed = false;
  VerifyErrorCount = 9;
  test::Recorder ui;
  StartJob(r, ui);
  ASSERT_EQ(ui.Events().size(), 1u);
  Event e = ui.Events()[0];
  EXPECT_EQ(e.kind, "ask");
  EXPECT_EQ(e.text, "You must first add files to the list!");
  EXPECT_EQ(e.caption, "Nothing to do!");
  EXPECT_EQ(e.flags, kBoxOk | kIconExclamation);
  EXPECT_EQ(WorkerThread, nullptr);
  EXPECT_EQ(VerifyErrorCount, 0u);
}

TEST_F(JobControl, WorkerRunsAtTheChosenPriorityWhichCanChange) {
  test::Recorder ui;
  StartJob(FileRequest(5), ui);
  ASSERT_NE(WorkerThread, nullptr);
  ASSERT_TRUE(WaitFor([] { return gBodies == 1; }));
  EXPECT_EQ(gBodyRename, 1);
  EXPECT_EQ(GetThreadPriority(WorkerThread), THREAD_PRIORITY_HIGHEST);

  int granted = 0;
  ApplyPriority(1, &granted);
  EXPECT_EQ(GetThreadPriority(WorkerThread), THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(granted, 1);

  gRelease = 1;
  ASSERT_TRUE(WaitFor([&] { return ui.Count("done") == 1 && JobState == 0; }));
  OnWorkerDone();
  EXPECT_EQ(WorkerThread, nullptr);
  // Without a worker a new choice only waits for the next start.
  ApplyPriority(4, &granted);
  EXPECT_EQ(granted, 4);
}

TEST_F(JobControl, StopReleasesTheWorkerWhichWindsDown) {
  test::Recorder ui;
  StartJob(FileRequest(3), ui);
  ASSERT_TRUE(WaitFor([] { return JobState == 2; }));
  RequestStop();
  EXPECT_EQ(WorkerThread, nullptr);
  EXPECT_EQ(StopRequested, 1);
  RequestStop();  // already stopping: nothing
  ASSERT_TRUE(WaitFor([&] { return JobState == 0 && ui.Count("state") == 2; }));
  EXPECT_EQ(ui.Count("done"), 0);
  EXPECT_EQ(StopRequested, 0);
  EXPECT_EQ(gBodies, 1);
}

// The job ends on its own just after RequestStop found it running: the stop comes too late to
// matter and must not stay set, or every later start is refused.
HANDLE gEndingWorker = nullptr;
void EndTheJobNow() {
  gRelease = 1;
  WaitForSingleObject(gEndingWorker, 10000);  // the worker's whole end sequence has run
}

TEST_F(JobControl, StopArrivingAsTheJobEndsDoesNotBlockTheNextStart) {
  test::Recorder ui;
  StartJob(FileRequest(3), ui);
  ASSERT_TRUE(WaitFor([] { return JobState == 2; }));
  gEndingWorker = WorkerThread;
  StopCheckedHook = EndTheJobNow;
  RequestStop();
  StopCheckedHook = nullptr;
  EXPECT_EQ(JobState, 0);
  EXPECT_EQ(StopRequested, 0);
  EXPECT_EQ(WorkerThread, nullptr);
  EXPECT_EQ(ui.Count("done"), 1);  // the job ended normally, not stopped

  gRelease = 0;
  StartJob(FileRequest(3), ui);
  ASSERT_TRUE(WaitFor([] { return JobState == 2; }));
  EXPECT_EQ(gBodies, 2);
  gRelease = 1;  // the worker uses the recorder until its very end
  EXPECT_EQ(WaitForSingleObject(WorkerThread, 10000), WAIT_OBJECT_0);
  OnWorkerDone();
}

TEST_F(JobControl, StopWithoutAJobDoesNothing) {
  RequestStop();
  EXPECT_EQ(StopRequested, 0);
}

TEST_F(JobControl, SecondStartWhileTheFirstIsHeldStartsNothing) {
  test::Recorder ui;
  StartJob(FileRequest(3), ui);
  HANDLE first = WorkerThread;
  StartJob(FileRequest(3), ui);
  EXPECT_EQ(WorkerThread, first);
  gRelease = 1;
  ASSERT_TRUE(WaitFor([&] { return ui.Count("done") == 1 && JobState == 0; }));
  OnWorkerDone();
  EXPECT_EQ(gBodies, 1);
}

TEST_F(JobControl, DriveJobStartedTwiceRunsOnce) {
  DriveJobOptions drive;
  drive.drive = "U:";
  drive.wipeType = 1;
  drive.patternList = "1";
  JobRequest r;
  r.kind = 1;
  r.body = [drive](JobUi& ui) { RunFreeSpaceWipe(ui, drive); };
  test::Recorder ui;
  StartJob(r, ui);
  StartJob(r, ui);  // the double click
  ASSERT_TRUE(WaitFor([&] { return ui.Count("done") == 1 && ui.Count("state") == 2; }, 60000));
  OnWorkerDone();
  EXPECT_EQ(ui.Texts("state"), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(WorkerThread, nullptr);
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
}

TEST_F(JobControl, FileJobWithoutBodyReleasesTheWorker) {
  JobRequest r = FileRequest(3);
  r.body = nullptr;
  test::Recorder ui;
  StartJob(r, ui);
  ASSERT_TRUE(WaitFor([&] { return ui.Count("done") == 1; }));
  OnWorkerDone();
  EXPECT_EQ(WorkerThread, nullptr);
  EXPECT_EQ(JobState, 0);
}

// A file job that fails after it has already announced its normal end.
void FailingAfterDoneFileJob(JobUi& ui, const FileJobOptions&) {
  int idle = 0;
  if (!JobState.compare_exchange_strong(idle, 2)) return;
  ui.ShowJobState(2);
  ui.PostWorkerDone();
  JobState = 0;
  throw std::runtime_error("failed while ending");
}

TEST_F(JobControl, JobFailingAfterItsEndNoticeIsNotAnnouncedTwice) {
  // A second notice could release the handle of a job started meanwhile, leaving it unstoppable.
  test::Recorder ui;
  StartJob(FileRequest(3, FailingAfterDoneFileJob), ui);
  ASSERT_TRUE(WaitFor([&] { return ui.Count("state") == 2; }));
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(WaitFor([&] { return GetExitCodeThread(WorkerThread, &code) && code != STILL_ACTIVE; }));
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_EQ(ui.Texts("state"), (std::vector<std::string>{"2", "0"}));
  EXPECT_EQ(JobState, 0);
  OnWorkerDone();
}

// A job that throws once it runs.
void ThrowingFileJob(JobUi& ui, const FileJobOptions&) {
  int idle = 0;
  if (!JobState.compare_exchange_strong(idle, 2)) return;
  ++gBodies;
  ui.ShowJobState(2);
  throw std::runtime_error("failed");
}

bool WorkerEnded() {
  DWORD code = STILL_ACTIVE;
  return WorkerThread && GetExitCodeThread(WorkerThread, &code) && code != STILL_ACTIVE;
}

// "kind text" of every event, the boxes with their caption and flags.
std::vector<std::string> Flat(const test::Recorder& ui) {
  std::vector<std::string> out;
  for (const Event& e : ui.Events()) {
    std::string line = e.text.empty() ? e.kind : e.kind + " " + e.text;
    if (e.kind == "ask") line += " | " + e.caption + " | " + std::to_string(e.flags);
    out.push_back(line);
  }
  return out;
}

const std::string kFailedBox =
    "ask Process Failed Unexpectedly!\r\rThe job has been ended. | Job Failed! | " + std::to_string(kBoxOk | kIconStop);

TEST_F(JobControl, AJobThatThrowsEndsIdleWithItsBoxAndTheNextJobStarts) {
  test::Recorder ui;
  StartJob(FileRequest(3, ThrowingFileJob), ui);
  ASSERT_TRUE(WaitFor(WorkerEnded));
  // Released, told, and idle last.
  EXPECT_EQ(Flat(ui), (std::vector<std::string>{"state 2", "done", kFailedBox, "state 0"}));
  EXPECT_EQ(JobState, 0);
  EXPECT_EQ(StopRequested, 0);
  OnWorkerDone();
  EXPECT_EQ(WorkerThread, nullptr);

  StartJob(FileRequest(3, HeldFileJob), ui);
  ASSERT_TRUE(WaitFor([] { return JobState == 2; }));
  EXPECT_EQ(gBodies, 2);
  gRelease = 1;
  ASSERT_TRUE(WaitFor(WorkerEnded));
  OnWorkerDone();
}

// The file job with a seam that fails in one of its calls: before its stages (the job's own
// handler let it through) or inside them (the job ends as stopped, its files kept).
class FailingRecorder : public test::Recorder {
 public:
  explicit FailingRecorder(std::string failOn) : failOn_(std::move(failOn)) {}
  void ShowJobState(int s) override {
    Recorder::ShowJobState(s);
    if (failOn_ == "state" && s == 2) throw std::runtime_error("state");
  }
  void SetPassLine(const std::string& t) override {
    Recorder::SetPassLine(t);
    if (failOn_ == "pass") {
      failOn_.clear();
      throw std::bad_alloc();
    }
  }

 private:
  std::string failOn_;
};

TEST_F(JobControl, FileJobFailingEndsIdleWithItsBoxAndCanRunAgain) {
  const std::string folder = "U:\\failing\\";
  for (const char* failOn : {"state", "pass"}) {
    SCOPED_TRACE(failOn);
    test::EmptyFolder("U:\\");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(test::WriteWhole(folder + "a.txt", "secret"));
    FileList.Clear();
    FileList.Add("a.txt", folder);
    FailingRecorder ui(failOn);
    StartJob(FileRequest(3, FileShred), ui);
    ASSERT_TRUE(WaitFor(WorkerEnded));
    std::vector<std::string> flat = Flat(ui);
    ASSERT_GE(flat.size(), 4u);
    EXPECT_EQ(flat.front(), "state 2");
    EXPECT_EQ(std::count(flat.begin(), flat.end(), kFailedBox), 1);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), "done"), 1);
    EXPECT_EQ(flat.back(), "state 0");
    EXPECT_EQ(test::ReadWhole(folder + "a.txt"), "secret") << "a failed job must keep the file as it was";
    EXPECT_EQ(JobState, 0);
    EXPECT_EQ(StopRequested, 0);
    OnWorkerDone();
    ASSERT_EQ(WorkerThread, nullptr);

    // The program is free again: the same list runs to its end.
    test::Recorder again;
    StartJob(FileRequest(3, FileShred), again);
    ASSERT_TRUE(WaitFor(WorkerEnded, 30000));
    OnWorkerDone();
    EXPECT_FALSE(test::Exists(folder + "a.txt"));
    EXPECT_EQ(again.Count("done"), 1);
    EXPECT_EQ(again.Texts("state"), (std::vector<std::string>{"2", "0"}));
  }
  FileList.Clear();
}

TEST_F(JobControl, ShutdownPrivilegeCanBeEnabled) { EXPECT_NE(EnableShutdownPrivilege(), 0); }

DWORD WINAPI EstimateThread(LPVOID window) {
  RunEstimateThread(static_cast<HWND>(window));
  return 0;
}

TEST_F(JobControl, EstimateThreadFollowsThePlanUntilTheWindowGoes) {
  HWND window = CreateWindowExA(0, "STATIC", "main", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, EstimateThread, window, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Nothing planned, nothing written: no rate.
  EXPECT_TRUE(WaitFor([] { return GetEstimateText() == "Est. Time Remain: a few seconds"; }, 5000));
  BytesPlanned = 1000000;
  EXPECT_TRUE(WaitFor([] { return GetEstimateText() == "Est. Time Remain: *Unknown*"; }, 5000));
  DestroyWindow(window);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST_F(JobControl, StartEstimateThreadRunsTheEstimator) {
  HWND window = CreateWindowExA(0, "STATIC", "main", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  StartEstimateThread([window](HANDLE quit) { RunEstimateThread(window, quit); });
  EXPECT_TRUE(WaitFor([] { return GetEstimateText() == "Est. Time Remain: a few seconds"; }, 5000));
  DestroyWindow(window);
  Sleep(2100);  // let it notice, so it does not outlive this test's values
}

}  // namespace
}  // namespace zz
