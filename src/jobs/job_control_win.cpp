// Worker threads, stop requests, priorities, the estimate thread and the shutdown request.
#include <windows.h>

#include <memory>

#include "engine/estimate_thread.h"
#include "engine/free_space_wipe.h"
#include "jobs/job_control.h"
#include "jobs/run_values.h"

namespace zz {

HANDLE WorkerThread = nullptr;
void (*FileJobBody)(JobUi& ui, const FileJobOptions& options) = nullptr;
bool (*FileListIsEmpty)() = nullptr;
void (*StopCheckedHook)() = nullptr;

namespace {

constexpr SIZE_T kStackSize = 1024 * 1024;
constexpr DWORD kPriorityDelayMs = 300;  // lets the worker start before its priority is set
constexpr DWORD kPriorityReadBackMs = 200;
constexpr DWORD kEstimateStartMs = 50;
constexpr const char* kNoFilesText = "You must first add files to the list!";
constexpr const char* kNoFilesCaption = "Nothing to do!";
constexpr DWORD kShutdownFlags = EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF;
constexpr DWORD kShutdownReason = 0xFFFFFFFF;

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
  void ShowJobState(int state) override { ui_.ShowJobState(state); }
  void SetDriveButtonEnabled(bool enabled) override { ui_.SetDriveButtonEnabled(enabled); }
  void OpenFolder(const std::string& folder) override { ui_.OpenFolder(folder); }
  void RequestShutdown() override { ui_.RequestShutdown(); }
  void FileListChanged(bool rowsChanged) override { ui_.FileListChanged(rowsChanged); }

 private:
  JobUi& ui_;
  bool donePosted_ = false;
};

// A job that failed unexpectedly still leaves the program idle and its handle released.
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
  ui.ShowJobState(0);
}

DWORD WINAPI WorkerEntry(LPVOID param) {
  std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(param));
  WorkerSeam ui(*start->ui);
  try {
    if (start->request.kind == 1)
      RunFreeSpaceWipe(ui, start->request.drive);
    else if (FileJobBody)
      FileJobBody(ui, start->request.file);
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
  try {
    RunEstimateThread(static_cast<HWND>(param));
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
  if (request.kind == 2 && (!FileListIsEmpty || FileListIsEmpty())) {
    ui.Ask(kNoFilesText, kNoFilesCaption, kBoxOk | kIconExclamation);
    return;
  }
  auto start = std::make_unique<WorkerStart>(WorkerStart{request, &ui});
  WorkerThread = CreateThread(nullptr, kStackSize, WorkerEntry, start.get(),
                              STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!WorkerThread) return;
  start.release();  // the worker owns it now
  Sleep(kPriorityDelayMs);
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

void StartEstimateThread(HWND mainWindow) {
  HANDLE thread = CreateThread(nullptr, kStackSize, EstimateEntry, mainWindow,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return;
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

}  // namespace zz
