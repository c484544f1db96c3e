// Worker threads, stop requests, priorities, the estimate thread and the shutdown request.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>

#include "jobs/job_ui.h"

namespace zz {

inline constexpr UINT MSG_MAINNOTIFY = WM_USER + 100;
inline constexpr WPARAM NOTIFY_WORKER_DONE = 123;
inline constexpr WPARAM NOTIFY_STARTUP = 888;

// The body of a job, run on the worker thread with the seam StartJob was given.
using JobBody = std::function<void(JobUi& ui)>;

// The body of the estimate thread; it ends at the latest when the event `quit` is set.
using EstimateBody = std::function<void(HANDLE quit)>;

// Everything StartJob needs from the window, read on the main thread when a start is asked.
struct JobRequest {
  int kind = 1;              // 1 drive job, 2 file job
  int priorityItem = 3;      // selected item of the priority list, 1..5
  bool filesListed = false;  // file job: the list has a row; without one the job is refused
  JobBody body;              // an empty body ends the worker at once
};

extern HANDLE WorkerThread;  // main thread only; 0 when no worker is held

// Called by RequestStop between its check of the job and its setting of StopRequested; null
// except in tests, which use it to end the job exactly there.
extern void (*StopCheckedHook)();

// Called by a worker just before it shows the idle display, its last step, when JobState is
// already 0; null except in tests, which act on the window exactly there.
extern void (*IdleDisplayHook)();

// The pause between a worker's start and the setting of its priority, 300 ms; tests shorten it.
extern std::atomic<int> PriorityDelayMs;

void StartJob(const JobRequest& request, JobUi& ui);
void RequestStop();
void ApplyPriority(int priorityItem, int* grantedItem);  // grantedItem: what the system gave
void StartEstimateThread(EstimateBody body);
void OnWorkerDone();  // the main window's handling of NOTIFY_WORKER_DONE
BOOL EnableShutdownPrivilege();
void RequestShutdown();

// Tells the user that a job failed and was ended (a box owned by the main window).
void ReportJobFailure(JobUi& ui);

// Asks the estimate thread to end and waits, at most ms, for it and every worker started so
// far; true when none is left. Called once the main window is gone: the settings object and
// the shared values may be released only after every thread that uses them has ended.
bool EndJobThreads(DWORD ms);

}  // namespace zz
