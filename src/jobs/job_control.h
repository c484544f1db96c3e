// Worker threads, stop requests, priorities, the estimate thread and the shutdown request.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>

#include "jobs/job_ui.h"

namespace zz {

inline constexpr UINT MSG_MAINNOTIFY = WM_USER + 100;
inline constexpr WPARAM NOTIFY_WORKER_DONE = 123;
inline constexpr WPARAM NOTIFY_STARTUP = 888;

// What the free-space wipe takes at its start.
struct DriveJobOptions {
  std::string drive;        // two characters, e.g. "D:"
  int wipeType = 1;         // 1 Normal .. 5 Custom
  std::string patternList;  // preset list, or CustomPat for Custom
  std::string customText;   // CustomTxt for Custom, else empty
  bool writeLog = false;    // check box 300; 310 is read at the job's end (JobUi::ShutdownTicked)
};

// What the file wipe takes at its start.
struct FileJobOptions {
  int wipeType = 1;
  std::string patternList;
  std::string customText;
  bool rename = false;         // 170
  bool haltOnError = false;    // 180
  bool overwriteOnly = false;  // 190
};

// Everything StartJob needs from the window, read on the main thread when a start is asked.
struct JobRequest {
  int kind = 1;          // 1 drive job, 2 file job
  int priorityItem = 3;  // selected item of the priority list, 1..5
  DriveJobOptions drive;
  FileJobOptions file;
};

extern HANDLE WorkerThread;  // main thread only; 0 when no worker is held

// The file job and the file list's emptiness, set by the shredder at start-up; a null
// FileListIsEmpty counts as an empty list, a null FileJobBody ends the worker at once.
extern void (*FileJobBody)(JobUi& ui, const FileJobOptions& options);
extern bool (*FileListIsEmpty)();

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
void StartEstimateThread(HWND mainWindow);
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
