// The one narrow seam through which a job talks to the user. The main window implements it
// with its controls and message boxes; tests implement it with a recorder that scripts the
// answers. A job receives everything else it needs (drive, patterns, options) at its start.
#pragma once
#include <string>

#include "jobs/fill_progress.h"

namespace zz {

// Message box flags and answers, with the platform's values.
inline constexpr unsigned kBoxOk = 0x0;
inline constexpr unsigned kBoxOkCancel = 0x1;
inline constexpr unsigned kBoxYesNo = 0x4;
inline constexpr unsigned kIconStop = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconExclamation = 0x30;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// SetProgress (bar 100), SetStatusLine (status line 110) and SetPassLine (pass line 120) come
// from FillProgress, so a job hands its seam straight to the random block build.
class JobUi : public FillProgress {
 public:

  // A message box owned by the main window; returns the button pressed (kAnswer...).
  virtual int Ask(const std::string& text, const std::string& caption, unsigned flags) = 0;

  virtual void ShowCacheWait() = 0;   // the "System Busy" window while the write cache drains
  virtual void CloseCacheWait() = 0;

  virtual void PostWorkerDone() = 0;  // MSG_MAINNOTIFY with NOTIFY_WORKER_DONE
  virtual void ShowJobState(int state) = 0;  // 0 idle, 1 drive job, 2 file job

  virtual void SetDriveButtonEnabled(bool enabled) = 0;       // button 150
  virtual void OpenFolder(const std::string& folder) = 0;     // shows a folder in the shell
  virtual void RequestShutdown() = 0;                         // powers the computer off
  // Check box 310 as the user has it now: read when a drive job ends normally, so that a
  // change of mind during the job counts.
  virtual bool ShutdownTicked() = 0;

  // The file list changed: its row count (rowsChanged) or only its texts.
  virtual void FileListChanged(bool rowsChanged) = 0;
};

}  // namespace zz
