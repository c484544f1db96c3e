// Worker threads, stop requests, priorities, the estimate thread and the shutdown request.
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "jobs/job_control.h"
#include "jobs/run_values.h"

namespace zz {

HANDLE WorkerThread = nullptr;
void (*StopCheckedHook)() = nullptr;
void (*IdleDisplayHook)() = nullptr;
std::atomic<int> PriorityDelayMs{300};  // lets the worker start before its priority is set

namespace {

constexpr SIZE_T kStackSize = 1024 * 1024;
constexpr DWORD kPriorityReadBackMs = 200;
constexpr DWORD kEstimateStartMs = 50;
constexpr const char* kNoFilesText = "You must first add files to the list!";
constexpr const char* kNoFilesCaption = "Nothing to do!";
constexpr DWORD kShutdownFlags = EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF;
constexpr DWORD kShutdownReason = 0xFFFFFFFF;
constexpr const char* kJobFailedText = "Process Failed Unexpectedly!\r\rThe job has been ended.";
constexpr const char* kJobFailedCaption = "Job Failed!";

// Every thread started that may still use the shared values, the window or the settings: the
// workers (a stopped one runs on after its handle in WorkerThread is released) and the
// estimate thread. Main thread only.
std::vector<HANDLE> LiveThreads;
HANDLE EstimateQuit = nullptr;  // set when the estimate thread is to end

// Keeps a handle of its own to the thread, and lets go of those that have ended.
void TrackThread(HANDLE thread) {
  for (auto it = LiveThreads.begin(); it != LiveThreads.end();) {
    if (WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
      CloseHandle(*it);
      it = LiveThreads.erase(it);
    } else {
      ++it;
    }
  }
  HANDLE own = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0))
    LiveThreads.push_back(own);
}

struct EstimateStart {
  EstimateBody body;
  HANDLE quit;
};

struct WorkerStart {
  JobRequest request;
  JobUi* ui;
};

int ClampItem(int item) { return item < 1 ? 1 : item > 5 ? 5 : item; }

// Passes every call on and remembers whether the job has already announced its end, so a
// job failing afterwards is not announced twice: a second notice would release the handle
// of a job started in between.
class WorkerSeam : public JobUi {
 public:
  explicit WorkerSeam(JobUi& ui) : ui_(ui) {}
  bool DonePosted() const { return donePosted_; }

  void SetProgress(int percent) override { ui_.SetProgress(percent); }
  void SetStatusLine(const std::string& text) override { ui_.SetStatusLine(text); }
  void SetPassLine(const std::string& text) override { ui_.SetPassLine(text); }
  int Ask(const std::string& text, const std::string& caption, unsigned flags) override {
    return ui_.Ask(text, caption, flags);
  }
  void ShowCacheWait() override { ui_.ShowCacheWait(); }
  void CloseCacheWait() override { ui_.CloseCacheWait(); }
  void PostWorkerDone() override {
    donePosted_ = true;
    ui_.PostWorkerDone();
  }
  void ShowJobState(int state) override {
    if (state == 0 && IdleDisplayHook) IdleDisplayHook();
    ui_.ShowJobState(state);
  }
  void SetDriveButtonEnabled(bool enabled) override { ui_.SetDriveButtonEnabled(enabled); }
  void OpenFolder(const std::string& folder) override { ui_.OpenFolder(folder); }
  void RequestShutdown() override { ui_.RequestShutdown(); }
  bool ShutdownTicked() override { return ui_.ShutdownTicked(); }
  void FileListChanged(bool rowsChanged) override { ui_.FileListChanged(rowsChanged); }

 private:
  JobUi& ui_;
  bool donePosted_ = false;
};

// A job that failed unexpectedly still leaves the program idle and its handle released, and
// says so: the user would otherwise take a half-done job for a finished one.
void EndFailedJob(WorkerSeam& ui) {
  if (StopRequested == 0 && !ui.DonePosted()) ui.PostWorkerDone();
  SetLogPath("");
  BytesWritten = 0;
  BytesPlanned = 0;
  EstimatePaused = 0;
  CurrentPercent = 0;
  // JobState first: RequestStop, seeing it 0 after setting the stop flag, clears the flag again.
  JobState = 0;
  StopRequested = 0;
  try {
    ReportJobFailure(ui);
  } catch (...) {
  }
  ui.ShowJobState(0);  // the last step, as in every job: only then may a new job start
}

DWORD WINAPI WorkerEntry(LPVOID param) {
  std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(param));
  WorkerSeam ui(*start->ui);
  try {
    if (start->request.body)
      start->request.body(ui);
    else
      ui.PostWorkerDone();
  } catch (...) {
    try {
      EndFailedJob(ui);
    } catch (...) {
    }
  }
  return 0;
}

DWORD WINAPI EstimateEntry(LPVOID param) {
  std::unique_ptr<EstimateStart> start(static_cast<EstimateStart*>(param));
  try {
    if (start->body) start->body(start->quit);
  } catch (...) {
  }
  return 0;
}

}  // namespace

void StartJob(const JobRequest& request, JobUi& ui) {
  if (JobState != 0 || StopRequested == 1 || WorkerThread) return;
  if (request.kind != 1 && request.kind != 2) return;
  int item = ClampItem(request.priorityItem);
  VerifyErrorCount = 0;
  if (request.kind == 2 && !request.filesListed) {
    ui.Ask(kNoFilesText, kNoFilesCaption, kBoxOk | kIconExclamation);
    return;
  }
  auto start = std::make_unique<WorkerStart>(WorkerStart{request, &ui});
  WorkerThread = CreateThread(nullptr, kStackSize, WorkerEntry, start.get(),
                              STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!WorkerThread) return;
  start.release();  // the worker owns it now
  TrackThread(WorkerThread);
  const int delay = PriorityDelayMs;
  if (delay > 0) Sleep(static_cast<DWORD>(delay));
  SetThreadPriority(WorkerThread, item - 3);
}

void RequestStop() {
  if (JobState == 0 || StopRequested == 1 || !WorkerThread) return;
  if (StopCheckedHook) StopCheckedHook();
  StopRequested = 1;
  // The job may have ended between the check and the store; its end has already cleared the
  // flag and decided how it ended, so a flag left set would only refuse every later start.
  if (JobState == 0) StopRequested = 0;
  CloseHandle(WorkerThread);  // the worker keeps running and winds down by itself
  WorkerThread = nullptr;
}

void ApplyPriority(int priorityItem, int* grantedItem) {
  int item = ClampItem(priorityItem);
  if (grantedItem) *grantedItem = item;
  if (!WorkerThread) return;
  int wanted = item - 3;
  SetThreadPriority(WorkerThread, wanted);
  Sleep(kPriorityReadBackMs);
  int got = GetThreadPriority(WorkerThread);
  if (got != wanted && got != THREAD_PRIORITY_ERROR_RETURN && got >= -2 && got <= 2 && grantedItem)
    *grantedItem = got + 3;
}

void StartEstimateThread(EstimateBody body) {
  if (!EstimateQuit) EstimateQuit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (EstimateQuit) ResetEvent(EstimateQuit);
  auto start = std::make_unique<EstimateStart>(EstimateStart{std::move(body), EstimateQuit});
  HANDLE thread = CreateThread(nullptr, kStackSize, EstimateEntry, start.get(),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return;
  start.release();  // the thread owns it now
  TrackThread(thread);
  Sleep(kEstimateStartMs);
  SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  Sleep(kEstimateStartMs);
  CloseHandle(thread);
}

void OnWorkerDone() {
  if (!WorkerThread) return;
  CloseHandle(WorkerThread);
  WorkerThread = nullptr;
}

BOOL EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 0;
  TOKEN_PRIVILEGES privileges{};
  if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    CloseHandle(token);
    return 0;
  }
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  BOOL adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  CloseHandle(token);
  return adjusted;
}

void RequestShutdown() {
  EnableShutdownPrivilege();
  ExitWindowsEx(kShutdownFlags, kShutdownReason);
}

void ReportJobFailure(JobUi& ui) { ui.Ask(kJobFailedText, kJobFailedCaption, kBoxOk | kIconStop); }

bool EndJobThreads(DWORD ms) {
  if (EstimateQuit) SetEvent(EstimateQuit);
  const ULONGLONG end = GetTickCount64() + ms;
  while (!LiveThreads.empty()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // A worker may still be sending to this thread's (destroyed) windows: answer it meanwhile.
    DWORD got = MsgWaitForMultipleObjects(1, &LiveThreads.back(), FALSE, static_cast<DWORD>(end - now),
                                          QS_SENDMESSAGE);
    if (got == WAIT_OBJECT_0) {
      CloseHandle(LiveThreads.back());
      LiveThreads.pop_back();
    } else if (got == WAIT_OBJECT_0 + 1) {
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } else if (got != WAIT_TIMEOUT) {
      return false;
    }
  }
  return true;
}

}  // namespace zz
